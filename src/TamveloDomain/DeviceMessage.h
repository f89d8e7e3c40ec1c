#pragma once
// The message envelope of the Bluetooth link: a command, a state update, the notes of one
// slide, an error or a heartbeat. Each payload sits under "_0" of its case.
#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/StateUpdate.h"

namespace tamvelo {

struct DeviceMessage {
    struct NotesDataMessage {
        qint64 slideNumber = 0;
        QString notes;
        TAMVELO_JSON_FIELDS(NotesDataMessage, slideNumber, notes)
    };
    struct ErrorMessage {
        qint64 code = 0;
        QString message;
        TAMVELO_JSON_FIELDS(ErrorMessage, code, message)
    };

    struct Command {
        PresentationCommand command;
        TAMVELO_JSON_KEYED_CASE(Command, "command", (command, "_0"))
    };
    struct StateUpdateCase {
        StateUpdate update;
        TAMVELO_JSON_KEYED_CASE(StateUpdateCase, "stateUpdate", (update, "_0"))
    };
    struct NotesData {
        NotesDataMessage notes;
        TAMVELO_JSON_KEYED_CASE(NotesData, "notesData", (notes, "_0"))
    };
    struct Error {
        ErrorMessage error;
        TAMVELO_JSON_KEYED_CASE(Error, "error", (error, "_0"))
    };
    struct Heartbeat { TAMVELO_JSON_CASE(Heartbeat, "heartbeat") };

    std::variant<Command, StateUpdateCase, NotesData, Error, Heartbeat> value;

    TAMVELO_JSON_TAGGED_UNION(DeviceMessage)
};

}  // namespace tamvelo
