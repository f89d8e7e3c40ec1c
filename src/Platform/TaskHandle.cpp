#include "Platform/TaskHandle.h"

#include "Platform/Error.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace tamvelo {

namespace {
std::atomic<int> liveTaskStates{0};
std::atomic<int> runningTaskBodies{0};

// Counts a body from its start to its end, whichever way it ends.
struct RunningBody {
    RunningBody() { ++runningTaskBodies; }
    ~RunningBody() { --runningTaskBodies; }
    RunningBody(const RunningBody&) = delete;
    RunningBody& operator=(const RunningBody&) = delete;
};
}  // namespace

// Owned by the task's handles alone. The running body holds it only weakly: were it to own the
// state that owns it, a body still waiting when its handles go would keep both alive for ever.
struct detail::TaskState {
    TaskState() { ++liveTaskStates; }
    ~TaskState() { --liveTaskStates; }
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;

    CancellationToken token;
    // Dropped with the state: the body then runs on detached and frees itself when it ends.
    QCoro::Task<> run;
    bool finished = false;
    bool endedByCancellation = false;
    std::exception_ptr failure;
};

namespace {

QCoro::Task<> runBody(std::weak_ptr<detail::TaskState> weakState, CancellationToken token, TaskBody bodyArg) {
    const RunningBody counted;
    // Kept in the frame, so a coroutine lambda's captures live until its body ends.
    auto body = std::move(bodyArg);
    bool cancelled = false;
    std::exception_ptr failure;
    try {
        co_await body(token);
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Nobody asks about a task whose handles are all gone.
    if (const auto state = weakState.lock()) {
        state->endedByCancellation = cancelled;
        state->failure = failure;
        state->finished = true;
    }
}

}  // namespace

void TaskHandle::cancel() const {
    if (m_state) m_state->token.cancel();
}

bool TaskHandle::isCancelled() const {
    return m_state && (m_state->token.isCancelled() || m_state->endedByCancellation);
}

bool TaskHandle::isFinished() const { return !m_state || m_state->finished; }

std::exception_ptr TaskHandle::failure() const { return m_state ? m_state->failure : nullptr; }

QCoro::Task<> TaskHandle::finished() const {
    auto state = m_state;
    if (!state || state->finished) co_return;
    co_await state->run;
}

int TaskHandle::liveStates() { return liveTaskStates.load(); }

int TaskHandle::runningBodies() { return runningTaskBodies.load(); }

TaskHandle startTask(TaskBody body) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    TaskHandle handle;
    handle.m_state = std::make_shared<detail::TaskState>();
    handle.m_state->run = runBody(handle.m_state, handle.m_state->token, std::move(body));
    return handle;
}

}  // namespace tamvelo
