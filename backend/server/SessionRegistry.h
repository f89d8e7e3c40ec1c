#pragma once
// Which sign-in sessions are still live, for the check every signed-in request makes. An
// answer from the database is kept for a few seconds; sessions the gateway itself ends are
// dropped at once. Shared by all worker threads.
#include <QHash>
#include <QString>
#include <functional>
#include <mutex>

namespace tamvelo::backend {

class PgConnection;

class SessionRegistry {
public:
    static constexpr qint64 kCacheMs = 5000;
    static constexpr qsizetype kMaxEntries = 10000;

    explicit SessionRegistry(std::function<qint64()> nowMs) : m_nowMs(std::move(nowMs)) {}

    // Whether the session exists for that user and was not ended; asks `admin` when the
    // cached answer is missing or old.
    bool isLive(PgConnection& admin, const QString& sessionId, const QString& userId);
    void forgetSession(const QString& sessionId);
    void forgetUser(const QString& userId);
    // Every cached answer: the notices of ended sessions may have been missed.
    void forgetAll();

private:
    struct Entry {
        QString userId;
        qint64 checkedMs = 0;
    };
    std::function<qint64()> m_nowMs;
    std::mutex m_mutex;
    QHash<QString, Entry> m_live;
    quint64 m_generation = 0;
};

}  // namespace tamvelo::backend
