#pragma once
// One result that several tasks wait for while one task makes it. The maker holds the
// SharedResult; waiters co_await a Future of it and resume from the event loop once it is
// set. When the maker goes without setting it (its task was cancelled or destroyed), the
// waiters resume with CancellationError instead of waiting forever. Main thread only.
#include "Platform/Error.h"
#include "Platform/MainThread.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tamvelo {

template <typename T>
class SharedResult {
    struct State {
        std::optional<T> value;
        bool abandoned = false;
        std::vector<std::coroutine_handle<>> waiters;

        void wake() {
            for (std::coroutine_handle<> waiter : std::exchange(waiters, {})) detail::resumeLater(waiter);
        }
    };

public:
    class Future {
    public:
        bool await_ready() const noexcept { return m_state->value || m_state->abandoned; }
        void await_suspend(std::coroutine_handle<> waiter) { m_state->waiters.push_back(waiter); }
        T await_resume() const {
            if (!m_state->value) throw CancellationError();
            return *m_state->value;
        }

    private:
        friend class SharedResult;
        explicit Future(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    SharedResult() : m_state(std::make_shared<State>()) {}
    ~SharedResult() {
        if (!m_state || m_state->value) return;
        m_state->abandoned = true;
        m_state->wake();
    }
    SharedResult(const SharedResult&) = delete;
    SharedResult& operator=(const SharedResult&) = delete;

    Future future() const { return Future(m_state); }
    // The first value counts; waiters get a copy each.
    void set(T value) {
        if (m_state->value || m_state->abandoned) return;
        m_state->value = std::move(value);
        m_state->wake();
    }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
