#pragma once
// Back-off for password sign-in, per client address and per account: after a few failures in
// a row each further attempt must wait, twice as long after every failure (up to a ceiling);
// a success clears the key. Shared by all worker threads.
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
    static constexpr qsizetype kMaxKeys = 100000;

    // `freeFailures` failures in a row pass without delay.
    SignInThrottle(std::function<qint64()> nowMs, int freeFailures)
        : m_nowMs(std::move(nowMs)), m_freeFailures(freeFailures) {}

    // Milliseconds until `key` may try again; 0 when it may now.
    qint64 waitMs(const QByteArray& key);
    void failed(const QByteArray& key);
    void succeeded(const QByteArray& key);

private:
    struct Entry {
        int failures = 0;
        qint64 notBeforeMs = 0;
        qint64 lastMs = 0;
    };
    std::function<qint64()> m_nowMs;
    int m_freeFailures;
    std::mutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
};

}  // namespace tamvelo::backend
