#pragma once
// A value that arrives once, awaited by one task. The waiting task resumes from the event
// loop, never inside the call that delivered the value. Main thread only.
#include "Platform/MainThread.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace tamvelo {

template <typename T>
class OneShot {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    OneShot() : m_state(std::make_shared<State>()) {}

    // The first value wins; later ones are ignored.
    void deliver(T value) const {
        if (m_state->value) return;
        m_state->value = std::move(value);
        if (m_state->waiter) detail::resumeLater(std::exchange(m_state->waiter, nullptr));
    }
    bool isDelivered() const { return m_state->value.has_value(); }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        T await_resume() const { return *state->value; }
    };
    // Await a named awaiter (`auto a = shot.awaiter(); co_await a;`): this compiler destroys a
    // temporary awaiter with a non-trivial member twice.
    Awaiter awaiter() const { return Awaiter{m_state}; }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
