#pragma once
// Children started together and awaited together. Each child starts at once and receives
// the group's token (a child of the token given to the group). The first child that throws
// cancels the others; once every child has ended, results()/waitAll() rethrow that error,
// otherwise they return the results in the order the children were added. A real failure
// wins over a CancellationError that came first. Dropping the group cancels its children.
#include "Platform/CancellationToken.h"
#include "Platform/Error.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace tamvelo {

template <typename T>
class TaskGroup {
public:
    using Child = std::function<QCoro::Task<T>(CancellationToken)>;

    explicit TaskGroup(const CancellationToken& parent = CancellationToken())
        : m_state(std::make_shared<State>(parent.child())) {}
    ~TaskGroup() {
        if (m_state) m_state->token.cancel();
    }
    TaskGroup(TaskGroup&&) noexcept = default;
    TaskGroup& operator=(TaskGroup&&) noexcept = default;

    const CancellationToken& token() const { return m_state->token; }
    void cancelAll() const { m_state->token.cancel(); }

    // Starts a child at once, up to its first suspension.
    void add(Child child) {
        const std::size_t index = m_state->results.size();
        m_state->results.emplace_back();
        m_state->children.push_back(runChild(m_state, index, std::move(child)));
    }

    // Awaits every child in order; rethrows the group's first failure once all have ended.
    QCoro::Task<> waitAll() {
        auto state = m_state;
        for (std::size_t i = 0; i < state->children.size(); ++i) co_await state->children[i];
        if (state->failure) std::rethrow_exception(state->failure);
    }

    // The children's results in the order they were added.
    QCoro::Task<std::vector<T>> results()
        requires(!std::is_void_v<T>)
    {
        auto state = m_state;
        co_await waitAll();
        std::vector<T> values;
        values.reserve(state->results.size());
        for (auto& value : state->results) values.push_back(std::move(*value));
        co_return values;
    }

private:
    using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        explicit State(CancellationToken groupToken) : token(std::move(groupToken)) {}
        CancellationToken token;
        std::vector<QCoro::Task<>> children;
        std::vector<std::optional<Slot>> results;
        std::exception_ptr failure;
        bool failureIsCancellation = false;

        void fail(std::exception_ptr error, bool isCancellation) {
            if (!failure || (failureIsCancellation && !isCancellation)) {
                failure = std::move(error);
                failureIsCancellation = isCancellation;
            }
            token.cancel();
        }
    };

    static QCoro::Task<> runChild(std::shared_ptr<State> stateArg, std::size_t index, Child childArg) {
        auto state = std::move(stateArg);
        auto child = std::move(childArg);
        try {
            if constexpr (std::is_void_v<T>) {
                co_await child(state->token);
                state->results[index].emplace();
            } else {
                state->results[index].emplace(co_await child(state->token));
            }
        } catch (const CancellationError&) {
            state->fail(std::current_exception(), true);
        } catch (...) {
            state->fail(std::current_exception(), false);
        }
    }

    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
