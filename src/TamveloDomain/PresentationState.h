#pragma once
// The coarse connection and presentation state of the remote side.
#include "Platform/JSONFields.h"

#include <QString>
#include <variant>

namespace tamvelo {

struct PresentationState {
    struct Idle { TAMVELO_JSON_CASE(Idle, "idle") };
    struct Connecting { TAMVELO_JSON_CASE(Connecting, "connecting") };
    struct Connected { TAMVELO_JSON_CASE(Connected, "connected") };
    struct Presenting { TAMVELO_JSON_CASE(Presenting, "presenting") };
    struct Paused { TAMVELO_JSON_CASE(Paused, "paused") };
    struct Ended { TAMVELO_JSON_CASE(Ended, "ended") };
    struct Error {
        QString message;
        TAMVELO_JSON_KEYED_CASE(Error, "error", (message, "_0"))
    };
    std::variant<Idle, Connecting, Connected, Presenting, Paused, Ended, Error> value;

    bool isActive() const {
        return std::holds_alternative<Presenting>(value) || std::holds_alternative<Paused>(value);
    }
    TAMVELO_JSON_TAGGED_UNION(PresentationState)
};

}  // namespace tamvelo
