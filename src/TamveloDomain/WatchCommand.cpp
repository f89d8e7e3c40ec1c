#include "TamveloDomain/WatchCommand.h"

#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/WatchSyncChannelPolicy.h"

namespace tamvelo {

std::optional<PresentationCommand> presentationCommand(WatchCommand command) {
    using C = PresentationCommand;
    switch (command) {
    case WatchCommand::next: return C{C::NextSlide{}};
    case WatchCommand::previous: return C{C::PreviousSlide{}};
    case WatchCommand::startStop:
    case WatchCommand::start: return C{C::StartPresentation{}};
    case WatchCommand::pause: return C{C::PausePresentation{}};
    case WatchCommand::end: return C{C::EndPresentation{}};
    case WatchCommand::blackScreen: return C{C::BlackScreen{}};
    case WatchCommand::whiteScreen: return C{C::WhiteScreen{}};
    case WatchCommand::normalScreen: return C{C::NormalScreen{}};
    case WatchCommand::raiseHand:
    case WatchCommand::lowerHand: break;
    }
    return std::nullopt;
}

WatchMessageKind messageKind(WatchCommand command) {
    switch (command) {
    case WatchCommand::start:
    case WatchCommand::pause:
    case WatchCommand::end:
    case WatchCommand::raiseHand:
    case WatchCommand::lowerHand: return WatchMessageKind::durableControl;
    case WatchCommand::next:
    case WatchCommand::previous:
    case WatchCommand::startStop:
    case WatchCommand::blackScreen:
    case WatchCommand::whiteScreen:
    case WatchCommand::normalScreen: break;
    }
    return WatchMessageKind::transientControl;
}

}  // namespace tamvelo
