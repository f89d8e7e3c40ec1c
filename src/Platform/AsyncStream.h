#pragma once
// An unbounded single-consumer stream of values. The producer side (Continuation) buffers
// every value until the consumer takes it, never blocking and never dropping; finish() ends
// the stream after the buffered values. The termination handler runs once, when the stream
// ends for any reason: finish(), the last Continuation going away, or the consumer stopping
// (cancel(), a cancelled next(), or the AsyncStream destroyed).
#include "Platform/CancellationToken.h"
#include "Platform/Error.h"
#include "Platform/MainThread.h"

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tamvelo {

template <typename T>
class AsyncStream {
    struct State {
        std::deque<T> buffer;
        bool finished = false;         // the producer ended it: buffered values still arrive
        bool consumerStopped = false;  // the consumer left: nothing more arrives
        bool terminated = false;
        std::function<void()> onTermination;
        std::coroutine_handle<> waiter;

        void terminate() {
            if (terminated) return;
            terminated = true;
            if (auto handler = std::exchange(onTermination, nullptr)) handler();
        }
        // The consumer resumes from the event loop, never inside the producer's call.
        void wake() {
            if (waiter) detail::resumeLater(std::exchange(waiter, nullptr));
        }
        void finish() {
            if (finished || consumerStopped) return;
            finished = true;
            wake();
            terminate();
        }
        void stopConsumer() {
            if (consumerStopped) return;
            consumerStopped = true;
            buffer.clear();
            wake();
            terminate();
        }
    };

    // Finishes the stream when the last Continuation copy goes away.
    struct ProducerLink {
        explicit ProducerLink(std::shared_ptr<State> s) : state(std::move(s)) {}
        ~ProducerLink() { state->finish(); }
        ProducerLink(const ProducerLink&) = delete;
        ProducerLink& operator=(const ProducerLink&) = delete;
        std::shared_ptr<State> state;
    };

public:
    class Continuation {
    public:
        // Buffers a value for the consumer; false (and the value dropped) once it has ended.
        bool yield(T value) const {
            State& state = *m_link->state;
            if (state.finished || state.consumerStopped) return false;
            state.buffer.push_back(std::move(value));
            state.wake();
            return true;
        }
        void finish() const { m_link->state->finish(); }
        // Set before the stream can end; set after it ended, the handler runs at once.
        void setOnTermination(std::function<void()> handler) const {
            State& state = *m_link->state;
            if (state.terminated) {
                if (handler) handler();
                return;
            }
            state.onTermination = std::move(handler);
        }
        bool isTerminated() const { return m_link->state->terminated; }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<State> state) : m_link(std::make_shared<ProducerLink>(std::move(state))) {}
        std::shared_ptr<ProducerLink> m_link;
    };

    class NextAwaiter {
    public:
        NextAwaiter(std::shared_ptr<State> state, CancellationToken token)
            : m_state(std::move(state)), m_token(std::move(token)) {}
        bool await_ready() const {
            return m_token.isCancelled() || !m_state->buffer.empty() || m_state->finished || m_state->consumerStopped;
        }
        void await_suspend(std::coroutine_handle<> coroutine) {
            Q_ASSERT(!m_state->waiter);  // one consumer at a time
            m_state->waiter = coroutine;
            m_callback = m_token.onCancel([state = m_state] { state->wake(); });
        }
        std::optional<T> await_resume() {
            if (m_callback != 0) m_token.removeCallback(m_callback);
            if (m_token.isCancelled()) {
                m_state->stopConsumer();
                throw CancellationError();
            }
            if (m_state->buffer.empty()) return std::nullopt;
            std::optional<T> value(std::move(m_state->buffer.front()));
            m_state->buffer.pop_front();
            return value;
        }

    private:
        std::shared_ptr<State> m_state;
        CancellationToken m_token;
        CancellationToken::CallbackId m_callback = 0;
    };

    // A new stream and the producer side that feeds it.
    static std::pair<AsyncStream, Continuation> make() {
        auto state = std::make_shared<State>();
        return {AsyncStream(state), Continuation(state)};
    }

    AsyncStream(AsyncStream&& other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}
    AsyncStream& operator=(AsyncStream&& other) noexcept {
        if (this != &other) {
            cancel();
            m_state = std::exchange(other.m_state, nullptr);
        }
        return *this;
    }
    ~AsyncStream() { cancel(); }

    // The next value, or none once the stream has ended and its buffer is drained. When
    // `token` is cancelled the consumer stops and CancellationError is thrown.
    NextAwaiter next(CancellationToken token = CancellationToken()) { return NextAwaiter(m_state, std::move(token)); }

    // The consumer stops: buffered values are dropped and the stream terminates.
    void cancel() {
        if (m_state) m_state->stopConsumer();
    }

private:
    explicit AsyncStream(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
