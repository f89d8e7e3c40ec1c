#include "RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvelo::backend {

double RateLimiter::refilled(const Bucket& bucket, qint64 now) const {
    return std::min(m_burst, bucket.tokens + double(std::max<qint64>(0, now - bucket.atMs)) * m_perSecond / 1000.0);
}

void RateLimiter::forgetFull(qint64 now) {
    while (!m_byFullAt.empty() && m_byFullAt.begin()->first <= now) {
        m_buckets.remove(m_byFullAt.begin()->second);
        m_byFullAt.erase(m_byFullAt.begin());
    }
}

void RateLimiter::store(Buckets::iterator it, double tokens, qint64 now) {
    m_byFullAt.erase({it->fullAtMs, it.key()});
    if (tokens >= m_burst) {
        m_buckets.erase(it);
        return;
    }
    it->tokens = tokens;
    it->atMs = now;
    // A bucket that never refills is kept until the table is dropped.
    const double fillMs = m_perSecond > 0 ? std::ceil((m_burst - tokens) * 1000.0 / m_perSecond) : 1e15;
    it->fullAtMs = now + qint64(std::min(fillMs, 1e15));
    m_byFullAt.insert({it->fullAtMs, it.key()});
}

qint64 RateLimiter::take(const QByteArray& key, double cost, double keep) {
    if (cost + keep > m_burst) return std::numeric_limits<qint64>::max();
    std::lock_guard lock(m_mutex);
    const qint64 now = m_nowMs();
    forgetFull(now);
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxKeys)
            return m_byFullAt.empty() ? 1000 : std::max<qint64>(1, m_byFullAt.begin()->first - now);
        it = m_buckets.insert(key, Bucket{m_burst, now, now});
    }
    const double tokens = refilled(*it, now);
    if (tokens - cost < keep) {
        const double missing = keep + cost - tokens;
        const qint64 waitMs =
            m_perSecond > 0 ? std::max<qint64>(1, qint64(std::min(1e15, std::ceil(missing * 1000.0 / m_perSecond)))) : qint64(1e15);
        store(it, tokens, now);
        return waitMs;
    }
    store(it, tokens - cost, now);
    return 0;
}

void RateLimiter::giveBack(const QByteArray& key, double cost) {
    std::lock_guard lock(m_mutex);
    const qint64 now = m_nowMs();
    const auto it = m_buckets.find(key);
    if (it != m_buckets.end()) store(it, refilled(*it, now) + cost, now);
}

qsizetype RateLimiter::keys() {
    std::lock_guard lock(m_mutex);
    forgetFull(m_nowMs());
    return m_buckets.size();
}

}  // namespace tamvelo::backend
