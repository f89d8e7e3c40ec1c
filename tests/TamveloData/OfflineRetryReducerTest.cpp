#include "TamveloData/OfflineRetryReducer.h"

#include "support/TestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace tamvelo;

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

struct DecideCase {
    const char* name;
    OfflineRetryConfig config;
    OfflineAttemptOutcome outcome;
    int attempt;
    double ageSeconds;
    int queueDepth;
    OfflineRetryDecision expected;
};
TAMVELO_PRINT_CASE_BY_NAME(DecideCase)

class DecideTest : public testing::TestWithParam<DecideCase> {};

TEST_P(DecideTest, FirstApplicableRuleWins) {
    const DecideCase& c = GetParam();
    const OfflineRetryReducer reducer{c.config};
    const OfflineOperationSnapshot snapshot{c.attempt, kNow.addMSecs(qint64(-c.ageSeconds * 1000)), c.queueDepth};
    EXPECT_EQ(reducer.decide(c.outcome, snapshot, kNow, [] { return 0.0; }), c.expected);
}

const OfflineRetryConfig kDefault;
using O = OfflineAttemptOutcome;
using D = OfflineRetryDecision;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecideTest,
    testing::Values(
        DecideCase{"SuccessCompletesEvenWhenExpiredAndOverfull", kDefault, O::success, 9, 1e9, 10'000, D::complete()},
        DecideCase{"DepthAtLimitIsKept", kDefault, O::transient, 0, 0, 500, D::retry(1.0)},
        DecideCase{"DepthOverLimitIsExpired", kDefault, O::transient, 0, 0, 501, D::dropExpired()},
        DecideCase{"AgeEqualToLifetimeIsExpired", kDefault, O::transient, 0, 86400, 1, D::dropExpired()},
        DecideCase{"AgeJustBelowLifetimeRetries", kDefault, O::transient, 0, 86399.9, 1, D::retry(1.0)},
        DecideCase{"ZeroLifetimeExpiresAtOnce", OfflineRetryConfig(5, 1, 60, 2, 0.2, 0), O::transient, 0, 0, 1,
                   D::dropExpired()},
        DecideCase{"PermanentOfExpiredIsExpired", kDefault, O::permanent, 0, 90000, 1, D::dropExpired()},
        DecideCase{"PermanentIsTerminal", kDefault, O::permanent, 0, 0, 1, D::dropTerminal()},
        DecideCase{"FourthTryStillRetries", kDefault, O::transient, 3, 0, 1, D::retry(8.0)},
        DecideCase{"FifthTryIsTerminal", kDefault, O::transient, 4, 0, 1, D::dropTerminal()},
        DecideCase{"OneAttemptAllowedDropsAtOnce", OfflineRetryConfig(1), O::transient, 0, 0, 1, D::dropTerminal()},
        DecideCase{"HugeAttemptNumberDoesNotOverflow", kDefault, O::transient, std::numeric_limits<int>::max(), 0, 1,
                   D::dropTerminal()}));

TEST(OfflineRetryDelayTest, BackoffDoublesUpToTheCapAndJitterOnlyLengthens) {
    const OfflineRetryReducer reducer;
    EXPECT_EQ(reducer.backoffDelay(0), 1.0);
    EXPECT_EQ(reducer.backoffDelay(3), 8.0);
    EXPECT_EQ(reducer.backoffDelay(6), 60.0);
    EXPECT_DOUBLE_EQ(reducer.retryDelay(0, [] { return 1.0; }), 1.2);
    EXPECT_DOUBLE_EQ(reducer.retryDelay(3, [] { return 1.0; }), 9.6);
    EXPECT_DOUBLE_EQ(reducer.retryDelay(1, [] { return 1.5; }), 2.4);  // clamped to 1
    EXPECT_DOUBLE_EQ(reducer.retryDelay(1, [] { return -0.3; }), 2.0);  // clamped to 0
    EXPECT_DOUBLE_EQ(reducer.retryDelay(1, [] { return std::nan(""); }), 2.0);
    EXPECT_EQ(reducer.retryDelay(10, [] { return 1.0; }), 60.0);  // never beyond the cap
}

TEST(OfflineRetryDelayTest, NoJitterNeverCallsRandom) {
    const OfflineRetryReducer reducer{OfflineRetryConfig(5, 1, 60, 2, 0)};
    int calls = 0;
    EXPECT_EQ(reducer.retryDelay(2, [&] { ++calls; return 1.0; }), 4.0);
    EXPECT_EQ(reducer.retryDelay(2, [&] { ++calls; return 0.0; }), 4.0);
    EXPECT_EQ(calls, 0);
}

TEST(OfflineRetryDelayTest, NegativeAttemptGivesTheBaseUncappedUnlessJitterApplies) {
    EXPECT_EQ((OfflineRetryReducer{OfflineRetryConfig(5, 10, 5, 2, 0)}).retryDelay(-1, [] { return 1.0; }), 10.0);
    EXPECT_EQ((OfflineRetryReducer{OfflineRetryConfig(5, 10, 5, 2, 0.5)}).retryDelay(-1, [] { return 1.0; }), 5.0);
}

TEST(OfflineRetryDelayTest, ZeroBaseStaysZeroForHugeAttempts) {
    EXPECT_EQ((OfflineRetryReducer{OfflineRetryConfig(5, 0)}).backoffDelay(100000), 0.0);
}

TEST(OfflineRetryConfigTest, ValuesAreBroughtIntoRange) {
    const OfflineRetryConfig config(-3, -1, std::nan(""), 0.5, 3, -5, 0);
    EXPECT_EQ(config.maxAttempts(), 1);
    EXPECT_EQ(config.baseDelay(), 0.0);
    EXPECT_EQ(config.maxDelay(), 0.0);
    EXPECT_EQ(config.multiplier(), 1.0);
    EXPECT_EQ(config.jitterFraction(), 1.0);
    EXPECT_EQ(config.timeToLive(), 0.0);
    EXPECT_EQ(config.maxQueueDepth(), 1);
    EXPECT_EQ(OfflineRetryConfig(5, 1, 60, std::nan("")).multiplier(), 1.0);
    EXPECT_EQ(OfflineRetryConfig::defaultConfig(), OfflineRetryConfig(5, 1.0, 60.0, 2.0, 0.2, 86400.0, 500));
    EXPECT_EQ(&OfflineRetryConfig::defaultConfig(), &OfflineRetryConfig::defaultConfig());
}

TEST(OfflineRetryDecisionTest, OnlyTheTwoDropsAreDrops) {
    EXPECT_FALSE(D::retry(1).isDrop());
    EXPECT_FALSE(D::complete().isDrop());
    EXPECT_TRUE(D::dropTerminal().isDrop());
    EXPECT_TRUE(D::dropExpired().isDrop());
    EXPECT_NE(D::retry(1), D::retry(2));
}

}  // namespace
