#pragma once
// A token bucket per key: `burst` tokens at most, refilled at `perSecond`; a request takes as
// many as it costs or waits. A bucket that is full again is the same as none and is forgotten,
// in the order the buckets fill, so each request does work in the logarithm of the keys held.
// At most `maxKeys` keys are held: past that a new key waits until the first bucket is full
// again, and the keys already held go on as before. Shared by all worker threads.
#include <QByteArray>
#include <QHash>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

namespace tamvelo::backend {

class RateLimiter {
public:
    static constexpr qsizetype kMaxKeys = 100000;

    RateLimiter(std::function<qint64()> nowMs, double perSecond, double burst, qsizetype maxKeys = kMaxKeys)
        : m_nowMs(std::move(nowMs)), m_perSecond(perSecond), m_burst(burst), m_maxKeys(maxKeys) {}

    // 0 when `cost` tokens were taken and at least `keep` are left; otherwise the milliseconds
    // until that could be, and nothing is taken. A cost above the burst never passes.
    qint64 take(const QByteArray& key, double cost, double keep = 0);
    // Returns `cost` tokens that take() gave for something that did not happen after all.
    void giveBack(const QByteArray& key, double cost);
    // How many keys are held now.
    qsizetype keys();

private:
    struct Bucket {
        double tokens = 0;
        qint64 atMs = 0;
        qint64 fullAtMs = 0;
    };
    using Buckets = QHash<QByteArray, Bucket>;
    // Under the lock: forgets the buckets that are full again by `now`.
    void forgetFull(qint64 now);
    // Under the lock: stores the bucket's tokens as of `now`, or forgets it when it is full.
    void store(Buckets::iterator it, double tokens, qint64 now);
    double refilled(const Bucket& bucket, qint64 now) const;

    std::function<qint64()> m_nowMs;
    double m_perSecond;
    double m_burst;
    qsizetype m_maxKeys;
    std::mutex m_mutex;
    Buckets m_buckets;
    std::set<std::pair<qint64, QByteArray>> m_byFullAt;
};

}  // namespace tamvelo::backend
