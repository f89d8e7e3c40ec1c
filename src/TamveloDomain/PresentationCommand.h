#pragma once
// What a Bluetooth remote asks the presenting computer to do, in its JSON form and in its
// compact byte form (an opcode byte, plus a little-endian 16-bit number for the two commands
// that carry one).
#include "Platform/JSONFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <variant>

namespace tamvelo {

struct PresentationCommand {
    struct NextSlide { TAMVELO_JSON_CASE(NextSlide, "nextSlide") };
    struct PreviousSlide { TAMVELO_JSON_CASE(PreviousSlide, "previousSlide") };
    struct JumpToSlide {
        qint64 slide = 0;
        TAMVELO_JSON_KEYED_CASE(JumpToSlide, "jumpToSlide", (slide, "_0"))
    };
    struct StartPresentation { TAMVELO_JSON_CASE(StartPresentation, "startPresentation") };
    struct EndPresentation { TAMVELO_JSON_CASE(EndPresentation, "endPresentation") };
    struct PausePresentation { TAMVELO_JSON_CASE(PausePresentation, "pausePresentation") };
    struct ResumePresentation { TAMVELO_JSON_CASE(ResumePresentation, "resumePresentation") };
    struct BlackScreen { TAMVELO_JSON_CASE(BlackScreen, "blackScreen") };
    struct WhiteScreen { TAMVELO_JSON_CASE(WhiteScreen, "whiteScreen") };
    struct NormalScreen { TAMVELO_JSON_CASE(NormalScreen, "normalScreen") };
    struct RequestState { TAMVELO_JSON_CASE(RequestState, "requestState") };
    struct RequestNotes {
        qint64 slideNumber = 0;
        TAMVELO_JSON_CASE(RequestNotes, "requestNotes", slideNumber)
    };
    struct StartLiveControlSession { TAMVELO_JSON_CASE(StartLiveControlSession, "startLiveControlSession") };
    struct EndLiveControlSession { TAMVELO_JSON_CASE(EndLiveControlSession, "endLiveControlSession") };

    std::variant<NextSlide, PreviousSlide, JumpToSlide, StartPresentation, EndPresentation, PausePresentation,
                 ResumePresentation, BlackScreen, WhiteScreen, NormalScreen, RequestState, RequestNotes,
                 StartLiveControlSession, EndLiveControlSession>
        value;

    quint8 opcode() const;
    // The compact form; none for a slide number outside 0...65535, which it cannot carry.
    std::optional<QByteArray> compactData() const;
    // None when the bytes form no command; bytes past the command are ignored.
    static std::optional<PresentationCommand> fromCompactData(QByteArrayView bytes);

    TAMVELO_JSON_TAGGED_UNION(PresentationCommand)
};

}  // namespace tamvelo
