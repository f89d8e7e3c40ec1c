#pragma once
// Back-off for password sign-in, per key (one e-mail from one client address, or one device
// that proved the account before): after a few failures in a row each further attempt must
// wait, twice as long after every failure (up to a ceiling); a success clears the key. An
// attempt is checked and counted in one step, so parallel attempts cannot all pass the check
// before any of them has failed. Keys are forgotten in the order their failures lapse, so each
// attempt does work in the logarithm of the keys held; at most `maxKeys` are held, and past that
// a new key waits until the first one lapses. Shared by all worker threads.
#include <QByteArray>
#include <QHash>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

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
    SignInThrottle(std::function<qint64()> nowMs, int freeFailures, qsizetype maxKeys = kMaxKeys)
        : m_nowMs(std::move(nowMs)), m_freeFailures(freeFailures), m_maxKeys(maxKeys) {}

    // 0 when `key` may try now: the attempt is then under way until end() reports it.
    // Otherwise the milliseconds until it may try again.
    qint64 begin(const QByteArray& key);
    void end(const QByteArray& key, Outcome outcome);
    // How many keys are held now.
    qsizetype keys();

private:
    struct Entry {
        int failures = 0;
        int underWay = 0;
        qint64 notBeforeMs = 0;
        qint64 lastMs = 0;
        qint64 lapsesAtMs = 0;  // when it can be forgotten, once nothing is under way
    };
    using Entries = QHash<QByteArray, Entry>;
    // Under the lock: forgets the keys whose failures have lapsed by `now`.
    void forgetLapsed(qint64 now);
    // Under the lock: takes the key out of the lapse order, and back in when nothing is under way.
    void unlist(Entries::iterator it);
    void relist(Entries::iterator it);

    std::function<qint64()> m_nowMs;
    int m_freeFailures;
    qsizetype m_maxKeys;
    std::mutex m_mutex;
    Entries m_entries;
    std::set<std::pair<qint64, QByteArray>> m_byLapse;
};

}  // namespace tamvelo::backend
