#pragma once
// One lifetime per deck for the work an owner does for it (its import, the replay of its
// queued work, its copy's uploads, its downloads): each such task runs under the deck's token,
// which ends with the owner's lifetime and when the deck is deleted. A deleted deck's token
// stays ended, so nothing of that deck starts again. GUI thread.
#include "Platform/CancellationToken.h"

#include <QUuid>
#include <map>

namespace tamvelo {

class DeckLifetimes {
public:
    explicit DeckLifetimes(CancellationToken owner) : m_owner(std::move(owner)) {}

    // The token of deck `id`'s work.
    CancellationToken of(const QUuid& id) {
        auto found = m_decks.find(id);
        if (found == m_decks.end()) found = m_decks.emplace(id, m_owner.child()).first;
        return found->second;
    }
    // The deck is deleted: every task of its work ends at once.
    void end(const QUuid& id) { of(id).cancel(); }
    bool hasEnded(const QUuid& id) const {
        const auto found = m_decks.find(id);
        return found != m_decks.end() && found->second.isCancelled();
    }

private:
    CancellationToken m_owner;
    std::map<QUuid, CancellationToken> m_decks;
};

}  // namespace tamvelo
