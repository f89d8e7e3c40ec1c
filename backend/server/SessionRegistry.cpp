#include "SessionRegistry.h"

#include "PgConnection.h"

#include <QUuid>

namespace tamvelo::backend {

bool SessionRegistry::isLive(PgConnection& admin, const QString& sessionId, const QString& userId) {
    if (QUuid(sessionId).isNull() || userId.isEmpty()) return false;
    const qint64 now = m_nowMs();
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = m_generation;
        auto it = m_live.constFind(sessionId);
        if (it != m_live.constEnd() && it->userId == userId && now - it->checkedMs < kCacheMs && now >= it->checkedMs)
            return true;
    }
    const bool live = admin.exec("SELECT 1 FROM auth.sessions WHERE id = $1::uuid AND user_id = $2::uuid AND revoked_at IS NULL",
                                 {sessionId.toUtf8(), userId.toUtf8()})
                          .rows() == 1;
    std::lock_guard lock(m_mutex);
    if (!live) {
        m_live.remove(sessionId);
        return false;
    }
    // A session ended while we asked must not be cached as live.
    if (generation != m_generation) return true;
    if (m_live.size() >= kMaxEntries) m_live.clear();
    m_live.insert(sessionId, Entry{userId, now});
    return true;
}

void SessionRegistry::forgetSession(const QString& sessionId) {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_live.remove(sessionId);
}

void SessionRegistry::forgetUser(const QString& userId) {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it->userId == userId) it = m_live.erase(it);
        else ++it;
    }
}

void SessionRegistry::forgetAll() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_live.clear();
}

}  // namespace tamvelo::backend
