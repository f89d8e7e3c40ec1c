#include "SignInThrottle.h"

#include <algorithm>

namespace tamvelo::backend {

qint64 SignInThrottle::begin(const QByteArray& key) {
    std::lock_guard lock(m_mutex);
    const qint64 now = m_nowMs();
    if (m_entries.size() >= kMaxKeys) prune(now);
    Entry& entry = m_entries[key];
    // A long quiet spell forgives old failures.
    if (entry.failures > 0 && entry.underWay == 0 && now - entry.lastMs > kMaxDelayMs) entry.failures = 0;
    if (entry.notBeforeMs > now) return entry.notBeforeMs - now;
    // Attempts under way count as failures until they end: only as many run at once as may
    // still fail freely, and one at a time once the back-off has begun.
    if (entry.underWay >= std::max(1, m_freeFailures - entry.failures)) return kBusyDelayMs;
    ++entry.underWay;
    entry.lastMs = now;
    return 0;
}

void SignInThrottle::end(const QByteArray& key, Outcome outcome) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    Entry& entry = *it;
    entry.underWay = std::max(0, entry.underWay - 1);
    if (outcome == Outcome::Succeeded) {
        entry.failures = 0;
        entry.notBeforeMs = 0;
    } else if (outcome == Outcome::Failed) {
        const qint64 now = m_nowMs();
        ++entry.failures;
        entry.lastMs = now;
        if (entry.failures >= m_freeFailures) {
            const int doublings = std::min(entry.failures - m_freeFailures, 20);
            entry.notBeforeMs = now + std::min(kMaxDelayMs, kFirstDelayMs << doublings);
        }
    }
    if (entry.failures == 0 && entry.underWay == 0) m_entries.erase(it);
}

void SignInThrottle::prune(qint64 now) {
    // Keep the table bounded: drop keys whose back-off is over and that nothing uses.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->underWay == 0 && it->notBeforeMs <= now && now - it->lastMs > kMaxDelayMs) it = m_entries.erase(it);
        else ++it;
    }
}

}  // namespace tamvelo::backend
