#include "SignInThrottle.h"

#include <algorithm>

namespace tamvelo::backend {

qint64 SignInThrottle::waitMs(const QByteArray& key) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) return 0;
    return std::max<qint64>(0, it->notBeforeMs - m_nowMs());
}

void SignInThrottle::failed(const QByteArray& key) {
    std::lock_guard lock(m_mutex);
    const qint64 now = m_nowMs();
    if (m_entries.size() >= kMaxKeys) {
        // Keep the table bounded: drop keys whose back-off is over.
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->notBeforeMs <= now && now - it->lastMs > kMaxDelayMs) it = m_entries.erase(it);
            else ++it;
        }
    }
    Entry& entry = m_entries[key];
    // A long quiet spell forgives old failures.
    if (entry.failures > 0 && now - entry.lastMs > kMaxDelayMs) entry.failures = 0;
    ++entry.failures;
    entry.lastMs = now;
    if (entry.failures >= m_freeFailures) {
        const int doublings = std::min(entry.failures - m_freeFailures, 20);
        entry.notBeforeMs = now + std::min(kMaxDelayMs, kFirstDelayMs << doublings);
    }
}

void SignInThrottle::succeeded(const QByteArray& key) {
    std::lock_guard lock(m_mutex);
    m_entries.remove(key);
}

}  // namespace tamvelo::backend
