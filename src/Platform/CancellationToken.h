#pragma once
// Cooperative cancellation shared by a task and whoever may cancel it. Copies share one
// state; cancelling is final and runs the registered callbacks once, in registration order.
#include <cstdint>
#include <functional>
#include <memory>

namespace tamvelo {

class CancellationToken {
public:
    using CallbackId = std::uint64_t;

    // A fresh token that nobody has cancelled yet.
    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    // Throws CancellationError when cancelled: the check a task makes between steps.
    void throwIfCancelled() const;

    // A token that is cancelled with this one, but can also be cancelled on its own.
    CancellationToken child() const;
    // A token that is cancelled with this one or with `other`, whichever comes first (a task's
    // own token joined with its owner's lifetime).
    CancellationToken joined(const CancellationToken& other) const;

    // Runs `callback` when the token is cancelled (at once when it already is). Callbacks
    // must not resume coroutines directly; they post the wake-up (see MainThread.h).
    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

private:
    // Cancels this token with `parent`; the parent forgets it when this token's state goes.
    void follow(const CancellationToken& parent) const;

    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
