#pragma once
// The answer to one realtime request (a join, an acknowledged broadcast, a leave), which
// the socket side settles once and any number of tasks await. Awaiting throws what it was
// settled with (RealtimeError), or CancellationError when the awaiting task's token is
// cancelled first; cancelling one waiter leaves the request and the other waiters alone.
// Main thread only.
#include "Platform/CancellationToken.h"
#include "Platform/Error.h"
#include "Platform/MainThread.h"

#include <QJsonObject>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class RealtimeReply {
    struct State {
        std::optional<QJsonObject> response;
        std::exception_ptr error;
        std::vector<std::shared_ptr<std::coroutine_handle<>>> waiters;
        bool settled() const { return response || error; }
    };

public:
    class Awaiter {
    public:
        Awaiter(std::shared_ptr<State> state, CancellationToken token) : m_state(std::move(state)), m_token(std::move(token)) {}
        bool await_ready() const { return m_state->settled() || m_token.isCancelled(); }
        void await_suspend(std::coroutine_handle<> coroutine) {
            auto handle = std::make_shared<std::coroutine_handle<>>(coroutine);
            m_state->waiters.push_back(handle);
            m_callback = m_token.onCancel([handle] {
                if (*handle) detail::resumeLater(std::exchange(*handle, {}));
            });
        }
        QJsonObject await_resume() {
            if (m_callback != 0) m_token.removeCallback(m_callback);
            if (m_token.isCancelled()) throw CancellationError();
            if (m_state->error) std::rethrow_exception(m_state->error);
            return *m_state->response;
        }

    private:
        std::shared_ptr<State> m_state;
        CancellationToken m_token;
        CancellationToken::CallbackId m_callback = 0;
    };

    RealtimeReply() : m_state(std::make_shared<State>()) {}

    bool isSettled() const { return m_state->settled(); }
    Awaiter wait(CancellationToken token = {}) const { return Awaiter(m_state, std::move(token)); }

    // The first outcome counts; waiters resume from the event loop.
    void succeed(QJsonObject response) {
        if (m_state->settled()) return;
        m_state->response = std::move(response);
        wake();
    }
    template <typename E>
    void fail(E error) {
        if (m_state->settled()) return;
        m_state->error = std::make_exception_ptr(std::move(error));
        wake();
    }

private:
    void wake() {
        for (auto& waiter : std::exchange(m_state->waiters, {}))
            if (*waiter) detail::resumeLater(std::exchange(*waiter, {}));
    }
    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
