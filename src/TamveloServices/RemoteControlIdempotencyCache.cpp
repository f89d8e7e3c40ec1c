#include "TamveloServices/RemoteControlIdempotencyCache.h"

#include <algorithm>

namespace tamvelo {

size_t qHash(const RemoteControlRequestKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.controlSessionId, key.controlGrantId, key.clientRequestId);
}

RemoteControlIdempotencyCache::RemoteControlIdempotencyCache(qsizetype capacity) : m_capacity(capacity) {
    if (capacity < 1)
        qFatal("RemoteControlIdempotencyCache needs a capacity of at least 1, got %lld", qlonglong(capacity));
    m_responses.reserve(capacity);
    m_order.reserve(std::size_t(capacity));
}

std::optional<TVLJsonRpcResponse> RemoteControlIdempotencyCache::response(const QUuid& controlSessionId,
                                                                          const QUuid& controlGrantId,
                                                                          const QString& clientRequestId) {
    const RemoteControlRequestKey key{controlSessionId, controlGrantId, clientRequestId};
    const auto it = m_responses.constFind(key);
    if (it == m_responses.constEnd()) return std::nullopt;
    TVLJsonRpcResponse copy = *it;
    markMostRecentlyUsed(key);
    return copy;
}

void RemoteControlIdempotencyCache::store(const TVLJsonRpcResponse& response, const QUuid& controlSessionId,
                                          const QUuid& controlGrantId, const QString& clientRequestId) {
    if (response.error) return;
    const RemoteControlRequestKey key{controlSessionId, controlGrantId, clientRequestId};
    if (const auto it = m_responses.find(key); it != m_responses.end()) {
        *it = response;
        markMostRecentlyUsed(key);
        return;
    }
    m_responses.insert(key, response);
    m_order.push_back(key);
    if (qsizetype(m_order.size()) > m_capacity) {
        m_responses.remove(m_order.front());
        m_order.erase(m_order.begin());
    }
}

void RemoteControlIdempotencyCache::removeAll() {
    // clear() on a QHash would drop its reserved buckets; erasing keeps them.
    m_responses.removeIf([](const auto&) { return true; });
    m_order.clear();
}

void RemoteControlIdempotencyCache::markMostRecentlyUsed(const RemoteControlRequestKey& key) {
    const auto it = std::find(m_order.begin(), m_order.end(), key);
    if (it == m_order.end()) return;
    std::rotate(it, it + 1, m_order.end());
}

}  // namespace tamvelo
