#include "Platform/TaskHandle.h"

#include "Platform/Error.h"

#include <QCoreApplication>
#include <QThread>

namespace tamvelo {

struct detail::TaskState {
    CancellationToken token;
    QCoro::Task<> run;
    bool finished = false;
    bool endedByCancellation = false;
    std::exception_ptr failure;
};

namespace {

QCoro::Task<> runBody(std::shared_ptr<detail::TaskState> stateArg, TaskBody bodyArg) {
    // Moved into locals so that both are released when the body ends, not when the frame
    // goes: the state owns this coroutine's task object.
    auto state = std::move(stateArg);
    auto body = std::move(bodyArg);
    try {
        co_await body(state->token);
    } catch (const CancellationError&) {
        state->endedByCancellation = true;
    } catch (...) {
        state->failure = std::current_exception();
    }
    state->finished = true;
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

TaskHandle startTask(TaskBody body) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    TaskHandle handle;
    handle.m_state = std::make_shared<detail::TaskState>();
    handle.m_state->run = runBody(handle.m_state, std::move(body));
    return handle;
}

}  // namespace tamvelo
