#include "SignInThrottle.h"

#include <algorithm>

namespace tamvelo::backend {

void SignInThrottle::forgetLapsed(qint64 now) {
    while (!m_byLapse.empty() && m_byLapse.begin()->first < now) {
        m_entries.remove(m_byLapse.begin()->second);
        m_byLapse.erase(m_byLapse.begin());
    }
}

void SignInThrottle::unlist(Entries::iterator it) { m_byLapse.erase({it->lapsesAtMs, it.key()}); }

void SignInThrottle::relist(Entries::iterator it) {
    if (it->underWay > 0) return;
    // A long quiet spell after the back-off forgives old failures.
    it->lapsesAtMs = std::max(it->notBeforeMs, it->lastMs + kMaxDelayMs);
    m_byLapse.insert({it->lapsesAtMs, it.key()});
}

qint64 SignInThrottle::begin(const QByteArray& key) {
    std::lock_guard lock(m_mutex);
    const qint64 now = m_nowMs();
    forgetLapsed(now);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        if (m_entries.size() >= m_maxKeys)
            return m_byLapse.empty() ? kBusyDelayMs : std::max<qint64>(1, m_byLapse.begin()->first - now + 1);
        it = m_entries.insert(key, Entry{});
    }
    Entry& entry = *it;
    if (entry.notBeforeMs > now) return entry.notBeforeMs - now;
    // Attempts under way count as failures until they end: only as many run at once as may
    // still fail freely, and one at a time once the back-off has begun.
    if (entry.underWay >= std::max(1, m_freeFailures - entry.failures)) return kBusyDelayMs;
    unlist(it);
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
    if (entry.failures == 0 && entry.underWay == 0) {
        m_entries.erase(it);
        return;
    }
    relist(it);
}

qsizetype SignInThrottle::keys() {
    std::lock_guard lock(m_mutex);
    forgetLapsed(m_nowMs());
    return m_entries.size();
}

}  // namespace tamvelo::backend
