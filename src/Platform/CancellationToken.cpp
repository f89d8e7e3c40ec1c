#include "Platform/CancellationToken.h"

#include "Platform/Error.h"

#include <utility>
#include <vector>

namespace tamvelo {

struct CancellationToken::State {
    ~State() {
        for (const auto& detach : detachFromParents) detach();
    }
    bool cancelled = false;
    CallbackId nextId = 1;
    std::vector<std::pair<CallbackId, std::function<void()>>> callbacks;
    std::vector<std::function<void()>> detachFromParents;
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) {}

void CancellationToken::cancel() const {
    if (m_state->cancelled) return;
    m_state->cancelled = true;
    // One at a time, so that a callback may remove another one that has not run yet.
    while (!m_state->callbacks.empty()) {
        auto callback = std::move(m_state->callbacks.front().second);
        m_state->callbacks.erase(m_state->callbacks.begin());
        callback();
    }
}

bool CancellationToken::isCancelled() const { return m_state->cancelled; }

void CancellationToken::throwIfCancelled() const {
    if (m_state->cancelled) throw CancellationError();
}

CancellationToken CancellationToken::child() const {
    CancellationToken token;
    token.follow(*this);
    return token;
}

CancellationToken CancellationToken::joined(const CancellationToken& other) const {
    CancellationToken token = child();
    if (other.m_state != m_state) token.follow(other);
    return token;
}

void CancellationToken::follow(const CancellationToken& parent) const {
    // The parent holds the child weakly and forgets it when the child's state goes away, so
    // a long-lived parent does not collect entries of finished children.
    std::weak_ptr<State> weakChild = m_state;
    const CallbackId id = parent.onCancel([weakChild] {
        if (auto state = weakChild.lock()) {
            CancellationToken alive;
            alive.m_state = std::move(state);
            alive.cancel();
        }
    });
    if (id == 0) return;
    std::weak_ptr<State> weakParent = parent.m_state;
    m_state->detachFromParents.push_back([weakParent, id] {
        if (auto state = weakParent.lock()) {
            std::erase_if(state->callbacks, [id](const auto& entry) { return entry.first == id; });
        }
    });
}

CancellationToken::CallbackId CancellationToken::onCancel(std::function<void()> callback) const {
    if (m_state->cancelled) {
        callback();
        return 0;
    }
    const CallbackId id = m_state->nextId++;
    m_state->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancellationToken::removeCallback(CallbackId id) const {
    std::erase_if(m_state->callbacks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace tamvelo
