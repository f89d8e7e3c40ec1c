// The sign-in limiters' tables at their bound: with every key still in use, a new key waits
// instead of the table growing, the keys held go on as before, and the first key to lapse makes
// room again.
#include "RateLimiter.h"
#include "SignInThrottle.h"

#include <gtest/gtest.h>

#include <memory>

using tamvelo::backend::RateLimiter;
using tamvelo::backend::SignInThrottle;

namespace {

QByteArray keyNumber(int n) { return "127.0.0.2 user-" + QByteArray::number(n) + "@example.com"; }

}  // namespace

TEST(SignInLimitersTest, ABucketTableAtItsBoundMakesNewKeysWait) {
    qint64 nowMs = 1'000'000;
    RateLimiter limiter([&nowMs] { return nowMs; }, 0.1, 3);  // full again 10 s after a take
    for (int n = 0; n < RateLimiter::kMaxKeys; ++n) ASSERT_EQ(limiter.take(keyNumber(n), 1), 0) << n;
    nowMs += 1000;  // the first key is now the first to be full again
    ASSERT_EQ(limiter.take(keyNumber(0), 1), 0);
    const qint64 waitMs = limiter.take("newcomer", 1);
    EXPECT_GT(waitMs, 0);
    EXPECT_LE(waitMs, 9000);
    EXPECT_EQ(limiter.take(keyNumber(7), 1), 0);  // a key held goes on
    nowMs += 9000;  // key 1 and the others taken at the start are full again: they make room
    EXPECT_EQ(limiter.take("newcomer", 1), 0);
}

TEST(SignInLimitersTest, AThrottleTableAtItsBoundMakesNewKeysWait) {
    qint64 nowMs = 1'000'000;
    SignInThrottle throttle([&nowMs] { return nowMs; }, 5);
    for (int n = 0; n < SignInThrottle::kMaxKeys; ++n) {
        ASSERT_EQ(throttle.begin(keyNumber(n)), 0) << n;
        throttle.end(keyNumber(n), SignInThrottle::Outcome::Failed);
    }
    nowMs += 1000;
    const qint64 waitMs = throttle.begin("newcomer");
    EXPECT_GT(waitMs, 0);
    EXPECT_LE(waitMs, SignInThrottle::kMaxDelayMs);
    ASSERT_EQ(throttle.begin(keyNumber(7)), 0);  // a key held goes on
    throttle.end(keyNumber(7), SignInThrottle::Outcome::Failed);
    nowMs += SignInThrottle::kMaxDelayMs;  // the failures of the first keys have lapsed
    EXPECT_EQ(throttle.begin("newcomer"), 0);
}
