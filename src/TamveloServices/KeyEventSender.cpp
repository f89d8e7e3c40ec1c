#include "TamveloServices/KeyEventSender.h"

#include "Platform/Clock.h"
#include "Platform/KeyEventPoster.h"

namespace tamvelo {

QCoro::Task<bool> sendKeyEvent(KeyEventPoster& poster, Clock& clock, VirtualKeyCode keyCode,
                               KeyEventFlags flags, Logger logger) {
    if (!poster.isTrusted()) {
        logger.error(u"CGEvent blocked, Accessibility not granted");
        co_return false;
    }
    if (!poster.canPost(keyCode)) {
        logger.error(u"Failed to create CGEvent");
        co_return false;
    }
    const bool down = poster.post(keyCode, flags, KeyDirection::down);
    // Not cancellable: the key-up must follow whatever happens to the caller.
    co_await clock.sleep(std::chrono::milliseconds(50));
    const bool up = poster.post(keyCode, flags, KeyDirection::up);
    co_return down && up;
}

}  // namespace tamvelo
