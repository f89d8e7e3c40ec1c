#pragma once
// The successful answers to remote-control requests, so that a request a remote sends again
// is answered with its first answer instead of running twice. An answer belongs to the
// control session and grant it was given under: the same client request id from another
// session or grant is a new request. Least recently used answers are forgotten first. One owner, main thread.
#include "TamveloDomain/TVLJsonRpc.h"

#include <QHash>
#include <QUuid>
#include <vector>

namespace tamvelo {

struct RemoteControlRequestKey {
    QUuid controlSessionId;
    QUuid controlGrantId;
    QString clientRequestId;
    friend bool operator==(const RemoteControlRequestKey&, const RemoteControlRequestKey&) = default;
};
size_t qHash(const RemoteControlRequestKey& key, size_t seed = 0) noexcept;

class RemoteControlIdempotencyCache {
public:
    // `capacity` must be at least 1; anything less stops the program.
    explicit RemoteControlIdempotencyCache(qsizetype capacity);

    // The remembered answer, which becomes the most recently used; none leaves the order as it was.
    std::optional<TVLJsonRpcResponse> response(const QUuid& controlSessionId, const QUuid& controlGrantId,
                                               const QString& clientRequestId);
    // Remembers `response` unless it carries an error, so a failed request is judged again.
    void store(const TVLJsonRpcResponse& response, const QUuid& controlSessionId, const QUuid& controlGrantId,
               const QString& clientRequestId);
    // Forgets everything; the reserved room stays.
    void removeAll();

    qsizetype capacity() const { return m_capacity; }
    qsizetype count() const { return m_responses.size(); }

private:
    void markMostRecentlyUsed(const RemoteControlRequestKey& key);

    qsizetype m_capacity;
    QHash<RemoteControlRequestKey, TVLJsonRpcResponse> m_responses;
    std::vector<RemoteControlRequestKey> m_order;  // least recently used first
};

}  // namespace tamvelo
