#pragma once
// The lifetime of an object that starts asynchronous work (a service, a view model): it ends
// when the object stops, at the latest as it is destroyed. It is the object's one guard:
// - every request the object starts is tied to it (its repositories are made with token(),
//   and token() is given wherever a request or a wait takes a token), so those requests are
//   aborted when it ends and their awaits throw CancellationError from then on, even for an
//   answer that had already arrived;
// - every other await of the object's coroutines goes through guard() or attempt(), which
//   resume the awaiting coroutine with CancellationError once the lifetime has ended;
// - a callback that may run after the object has gone (a timer of a longer-lived clock, a
//   posted call), and code that goes on after a catch-all, capture a copy of token() and read
//   it (`if (lifetime.isCancelled()) return;`) before they touch the object.
// So a coroutine resumed after its owner has gone unwinds before control returns into the
// owner's code, and touches nothing of it. Cancellation is the one failure the owner's code
// never takes for another: a catch-all in it lets CancellationError through, uses attempt(),
// or reads the token's copy before it goes on.
// Main thread.
#include "Platform/CancellationToken.h"
#include "Platform/Error.h"

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tamvelo {

// How an awaited task ended: its value, or the error it threw.
template <typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr failure;
    bool succeeded() const { return !failure; }
};

template <>
struct TaskOutcome<void> {
    std::exception_ptr failure;
    bool succeeded() const { return !failure; }
};

namespace detail {

// Free functions, so the frame holds a copy of the token and nothing of the Lifetime, which may
// be gone by the time the task ends.
template <typename T>
QCoro::Task<T> awaitWhileAlive(CancellationToken lifetime, QCoro::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        std::exception_ptr failure;
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        lifetime.throwIfCancelled();
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            T result = co_await std::move(task);
            value.emplace(std::move(result));
        } catch (...) {
            failure = std::current_exception();
        }
        lifetime.throwIfCancelled();
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*value);
    }
}

template <typename T>
QCoro::Task<TaskOutcome<T>> settleWhileAlive(CancellationToken lifetime, QCoro::Task<T> task) {
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            T result = co_await std::move(task);
            outcome.value.emplace(std::move(result));
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    lifetime.throwIfCancelled();
    co_return outcome;
}

}  // namespace detail

class Lifetime {
public:
    Lifetime() = default;
    ~Lifetime() { end(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Final: aborts the requests tied to it and makes every guarded await throw.
    void end() const { m_token.cancel(); }
    bool hasEnded() const { return m_token.isCancelled(); }
    // What requests and cancellable waits are tied to.
    const CancellationToken& token() const { return m_token; }

    // The result of `task`, or what it threw; CancellationError once the lifetime has ended.
    template <typename T>
    QCoro::Task<T> guard(QCoro::Task<T> task) const {
        return detail::awaitWhileAlive<T>(m_token, std::move(task));
    }
    // For an owner that handles the failure itself: the task's outcome, whichever way it ended;
    // but CancellationError, thrown, once the lifetime has ended.
    template <typename T>
    QCoro::Task<TaskOutcome<T>> attempt(QCoro::Task<T> task) const {
        return detail::settleWhileAlive<T>(m_token, std::move(task));
    }

private:
    CancellationToken m_token;
};

}  // namespace tamvelo
