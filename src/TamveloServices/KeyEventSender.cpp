#include "TamveloServices/KeyEventSender.h"

#include "Platform/Clock.h"
#include "Platform/KeyEventPoster.h"

#include <memory>
#include <optional>

namespace tamvelo {

QCoro::Task<bool> sendKeyEvent(KeyEventPoster& poster, Clock& clock, VirtualKeyCode keyCode,
                               KeyEventFlags flags, Logger logger, CancellationToken token) {
    token.throwIfCancelled();
    if (!poster.isTrusted()) {
        logger.error(u"CGEvent blocked, Accessibility not granted");
        co_return false;
    }
    if (!poster.canPost(keyCode)) {
        logger.error(u"Failed to create CGEvent");
        co_return false;
    }
    const bool down = poster.post(keyCode, flags, KeyDirection::down);
    // The key-up must follow whatever happens to the caller. A cancelled caller may be gone,
    // with its poster, by the time this task resumes, so the key-up goes out from the cancel
    // itself; the shared answer keeps it from going out twice.
    auto released = std::make_shared<std::optional<bool>>();
    const auto releaseOnCancel = token.onCancel([&poster, keyCode, flags, released] {
        if (!*released) *released = poster.post(keyCode, flags, KeyDirection::up);
    });
    try {
        co_await clock.sleep(std::chrono::milliseconds(50), token);
    } catch (...) {
        token.removeCallback(releaseOnCancel);
        throw;
    }
    token.removeCallback(releaseOnCancel);
    if (!*released) *released = poster.post(keyCode, flags, KeyDirection::up);
    co_return down && **released;
}

}  // namespace tamvelo
