#pragma once
// Hops to the main thread's event loop. Wake-ups of suspended tasks go through here, so a
// task never runs in the middle of the code that cancelled or fed it.
#include <coroutine>
#include <functional>

namespace tamvelo {

// Runs `work` on the main thread's event loop, after the events already queued; dropped
// when there is no application object (any more).
void postToMainThread(std::function<void()> work);

// For after the event loop has ended, once the objects whose tasks must end have gone: runs the
// work they posted here meanwhile (the wake-ups of the tasks they cancelled) and the deletions
// they asked for, a few rounds since that work may post more, so those tasks end and free
// what they hold before the application object goes; no event loop runs them any more.
void runPostedWorkLeft();

namespace detail {
// Resumes a suspended coroutine from the main thread's event loop.
void resumeLater(std::coroutine_handle<> coroutine);
}  // namespace detail

}  // namespace tamvelo
