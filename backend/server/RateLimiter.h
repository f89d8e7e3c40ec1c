#pragma once
// A token bucket per key: `burst` tokens at most, refilled at `perSecond`; a request takes as
// many as it costs or waits. Keys that are full again are forgotten when the table grows.
// Shared by all worker threads.
#include <QByteArray>
#include <QHash>
#include <functional>
#include <mutex>

namespace tamvelo::backend {

class RateLimiter {
public:
    static constexpr qsizetype kMaxKeys = 100000;

    RateLimiter(std::function<qint64()> nowMs, double perSecond, double burst)
        : m_nowMs(std::move(nowMs)), m_perSecond(perSecond), m_burst(burst) {}

    // 0 when `cost` tokens were taken; otherwise the milliseconds until they could be, and
    // nothing is taken. A cost above the burst never passes.
    qint64 take(const QByteArray& key, double cost);
    // Returns `cost` tokens that take() gave for something that did not happen after all.
    void giveBack(const QByteArray& key, double cost);

private:
    struct Bucket {
        double tokens = 0;
        qint64 atMs = 0;
    };
    std::function<qint64()> m_nowMs;
    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    QHash<QByteArray, Bucket> m_buckets;
};

}  // namespace tamvelo::backend
