#include "RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvelo::backend {

qint64 RateLimiter::take(const QByteArray& key, double cost) {
    if (cost > m_burst) return std::numeric_limits<qint64>::max();
    std::lock_guard lock(m_mutex);
    const qint64 now = m_nowMs();
    const auto refilled = [&](const Bucket& bucket) {
        return std::min(m_burst, bucket.tokens + double(std::max<qint64>(0, now - bucket.atMs)) * m_perSecond / 1000.0);
    };
    if (m_buckets.size() >= kMaxKeys && !m_buckets.contains(key)) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            if (refilled(*it) >= m_burst) it = m_buckets.erase(it);
            else ++it;
        }
    }
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) it = m_buckets.insert(key, Bucket{m_burst, now});
    it->tokens = refilled(*it);
    it->atMs = now;
    if (it->tokens < cost) return qint64(std::ceil((cost - it->tokens) * 1000.0 / m_perSecond));
    it->tokens -= cost;
    return 0;
}

void RateLimiter::giveBack(const QByteArray& key, double cost) {
    std::lock_guard lock(m_mutex);
    const auto it = m_buckets.find(key);
    if (it != m_buckets.end()) it->tokens = std::min(m_burst, it->tokens + cost);
}

}  // namespace tamvelo::backend
