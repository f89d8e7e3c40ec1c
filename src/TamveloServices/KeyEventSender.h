#pragma once
// One synthesised key press (down, a 50 ms hold, up) into the desktop's input stream, after
// the permission check. It activates nothing and looks at no window: the caller brings its
// target to the front first.
#include "Platform/CancellationToken.h"
#include "Platform/Log.h"
#include "Platform/VirtualKeyCode.h"

#include <QCoroTask>

namespace tamvelo {

class Clock;
class KeyEventPoster;

// True when both events were posted. Without the permission, or when the key cannot be made,
// logs the reason through `logger` and posts nothing. Once the key-down is out the key-up
// always follows, so no key is ever left pressed: when `token` is cancelled during the hold,
// the key-up goes out at once, from the cancelling call (while the caller's poster still
// exists), and the task then ends with CancellationError without touching anything else.
// A token cancelled before the start sends nothing.
QCoro::Task<bool> sendKeyEvent(KeyEventPoster& poster, Clock& clock, VirtualKeyCode keyCode,
                               KeyEventFlags flags, Logger logger,
                               CancellationToken token = CancellationToken());

}  // namespace tamvelo
