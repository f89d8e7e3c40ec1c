#pragma once
// Main-thread tasks: a coroutine body started with startTask() runs on the Qt event loop of
// the main thread and is controlled through its TaskHandle. Cancellation is cooperative: the
// body receives a CancellationToken, cancellable awaits (Clock::sleep, AsyncStream::next)
// then throw CancellationError, and a task that ends that way counts as cancelled, never
// as failed.
#include "Platform/CancellationToken.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace tamvelo {

using TaskBody = std::function<QCoro::Task<>(CancellationToken)>;

namespace detail {
struct TaskState;
}

class TaskHandle {
public:
    TaskHandle() = default;  // no task: finished, nothing to cancel

    // Asks the task to stop; it ends at its next cancellable await or check.
    void cancel() const;
    // Cancellation was asked for, or the body ended with CancellationError.
    bool isCancelled() const;
    bool isFinished() const;
    // The error the body ended with; null while running, on success and on cancellation.
    std::exception_ptr failure() const;
    // Completes when the task has ended, however it ended; never throws.
    QCoro::Task<> finished() const;

    // Tasks whose handles are still held somewhere, and bodies that have not ended yet: the
    // counts a long run must not grow.
    static int liveStates();
    static int runningBodies();

private:
    friend TaskHandle startTask(TaskBody body);
    std::shared_ptr<detail::TaskState> m_state;
};

// Starts `body` at once, on the calling (main) thread, up to its first suspension. The body
// is kept alive until it ends, so a coroutine lambda may use its captures throughout. Dropping
// every handle neither cancels nor stops it; it only frees what the handles kept (the task's
// outcome), so an owner that goes cancels its tasks first.
TaskHandle startTask(TaskBody body);

}  // namespace tamvelo
