#pragma once
// Hops to the main thread's event loop. Wake-ups of suspended tasks go through here, so a
// task never runs in the middle of the code that cancelled or fed it.
#include <coroutine>
#include <functional>

namespace tamvelo {

// Runs `work` on the main thread's event loop, after the events already queued; dropped
// when there is no application object (any more).
void postToMainThread(std::function<void()> work);

namespace detail {
// Resumes a suspended coroutine from the main thread's event loop.
void resumeLater(std::coroutine_handle<> coroutine);
}  // namespace detail

}  // namespace tamvelo
