#pragma once
// The commands a watch sends, as their raw strings on the watch link.
#include "Platform/JSONFields.h"

#include <optional>

namespace tamvelo {

struct PresentationCommand;
enum class WatchMessageKind;

enum class WatchCommand {
    next,
    previous,
    startStop,
    start,
    pause,
    end,
    blackScreen,
    whiteScreen,
    normalScreen,
    raiseHand,
    lowerHand
};
TAMVELO_JSON_RAW_ENUM(WatchCommand, (next, "next"), (previous, "previous"), (startStop, "startStop"),
                      (start, "start"), (pause, "pause"), (end, "end"), (blackScreen, "blackScreen"),
                      (whiteScreen, "whiteScreen"), (normalScreen, "normalScreen"), (raiseHand, "raiseHand"),
                      (lowerHand, "lowerHand"))

// The slide command a watch command stands for; none for the hand-raising commands.
std::optional<PresentationCommand> presentationCommand(WatchCommand command);
// How the command travels from phone to watch.
WatchMessageKind messageKind(WatchCommand command);

}  // namespace tamvelo
