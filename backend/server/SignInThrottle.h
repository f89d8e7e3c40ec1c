#pragma once
// Back-off for password sign-in, per key (one e-mail from one client address): after a few
// failures in a row each further attempt must wait, twice as long after every failure (up to a
// ceiling); a success clears the key. An attempt is checked and counted in one step, so
// parallel attempts cannot all pass the check before any of them has failed. Shared by all
// worker threads.
#include <QByteArray>
#include <QHash>
#include <functional>
#include <mutex>

namespace tamvelo::backend {

class SignInThrottle {
public:
    // Long enough that the next attempt of a busy client still meets it.
    static constexpr qint64 kFirstDelayMs = 5000;
    static constexpr qint64 kMaxDelayMs = 15 * 60 * 1000;
    // What a client waits when as many attempts as it may still make are under way.
    static constexpr qint64 kBusyDelayMs = 1000;
    static constexpr qsizetype kMaxKeys = 100000;

    enum class Outcome { Failed, Succeeded, NotTried };

    // `freeFailures` failures in a row pass without delay.
    SignInThrottle(std::function<qint64()> nowMs, int freeFailures)
        : m_nowMs(std::move(nowMs)), m_freeFailures(freeFailures) {}

    // 0 when `key` may try now: the attempt is then under way until end() reports it.
    // Otherwise the milliseconds until it may try again.
    qint64 begin(const QByteArray& key);
    void end(const QByteArray& key, Outcome outcome);

private:
    struct Entry {
        int failures = 0;
        int underWay = 0;
        qint64 notBeforeMs = 0;
        qint64 lastMs = 0;
    };
    void prune(qint64 now);
    std::function<qint64()> m_nowMs;
    int m_freeFailures;
    std::mutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
};

}  // namespace tamvelo::backend
