#include "TamveloServices/RemoteControlIdempotencyCache.h"

#include "TamveloServices/RemoteControlErrorCode.h"

#include <gtest/gtest.h>
#include <vector>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

const QUuid kGrantA = QUuid::fromString(QStringLiteral("6F2C1D0A-3B4E-4C5D-8E9F-0A1B2C3D4E5F"));
const QUuid kGrantB = QUuid::fromString(QStringLiteral("0B9A8C7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D"));
const QUuid kSession = QUuid::fromString(QStringLiteral("1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D"));
const QUuid kOtherSession = QUuid::fromString(QStringLiteral("9F8E7D6C-5B4A-4392-A1B0-C9D8E7F6A5B4"));

// One step on the cache. A response is told apart by its id (`tag`).
struct Step {
    enum Kind { store, storeError, lookup, removeAll } kind;
    QUuid grant;
    const char* requestId = "";
    qint64 tag = 0;                     // store: the response's id
    std::optional<qint64> expected = {};  // lookup: the id of the response found, none for a miss
};
Step store(const char* id, qint64 tag, QUuid grant = kGrantA) { return {Step::store, grant, id, tag}; }
Step storeError(const char* id, qint64 tag, QUuid grant = kGrantA) { return {Step::storeError, grant, id, tag}; }
Step hit(const char* id, qint64 tag, QUuid grant = kGrantA) { return {Step::lookup, grant, id, 0, tag}; }
Step miss(const char* id, QUuid grant = kGrantA) { return {Step::lookup, grant, id, 0, std::nullopt}; }
Step clear() { return {Step::removeAll, {}}; }

struct CacheCase {
    const char* name;
    qsizetype capacity;
    std::vector<Step> steps;
    qsizetype finalCount;
};
TAMVELO_PRINT_CASE_BY_NAME(CacheCase)

class IdempotencyCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P(IdempotencyCache, RemembersSuccessfulAnswersPerGrantAndRequest) {
    const auto& c = GetParam();
    RemoteControlIdempotencyCache cache(c.capacity);
    int index = 0;
    for (const Step& step : c.steps) {
        const QString id = QString::fromUtf8(step.requestId);
        switch (step.kind) {
        case Step::store:
            cache.store(TVLJsonRpcResponse::success(step.tag, AnyCodableValue::boolean(true)), kSession, step.grant, id);
            break;
        case Step::storeError: {
            const auto rejected = TVLJsonRpcError::make(RemoteControlErrorCode::notSupported, QStringLiteral("no"));
            cache.store(TVLJsonRpcResponse::failure(step.tag, rejected), kSession, step.grant, id);
            break;
        }
        case Step::lookup: {
            const auto found = cache.response(kSession, step.grant, id);
            EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, step.expected)
                << "step " << index << ": " << step.requestId;
            if (found) {
                EXPECT_FALSE(found->error);
            }
            break;
        }
        case Step::removeAll: cache.removeAll(); break;
        }
        EXPECT_LE(cache.count(), c.capacity);
        ++index;
    }
    EXPECT_EQ(cache.count(), c.finalCount);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdempotencyCache,
    ::testing::Values(
        CacheCase{"hit", 4, {store("r1", 1), hit("r1", 1), hit("r1", 1)}, 1},
        CacheCase{"miss", 4, {store("r1", 1), miss("r2")}, 1},
        CacheCase{"sameIdOtherGrantIsNotAnswered", 4,
                  {store("r1", 1, kGrantA), miss("r1", kGrantB), store("r1", 2, kGrantB), hit("r1", 1, kGrantA),
                   hit("r1", 2, kGrantB)},
                  2},
        CacheCase{"lookupProtectsFromEviction", 2,
                  {store("a", 1), store("b", 2), hit("a", 1), store("c", 3), miss("b"), hit("a", 1), hit("c", 3)}, 2},
        CacheCase{"newestIsMostRecentlyUsed", 2,
                  {store("a", 1), store("b", 2), hit("a", 1), store("c", 3), store("d", 4), miss("a"), hit("c", 3),
                   hit("d", 4)},
                  2},
        CacheCase{"replacingWhenFullEvictsNothing", 2,
                  {store("a", 1), store("b", 2), store("a", 5), store("c", 3), miss("b"), hit("a", 5), hit("c", 3)},
                  2},
        CacheCase{"errorUnderNewIdIsNotKept", 4, {storeError("x", 9), miss("x")}, 0},
        CacheCase{"errorKeepsEarlierSuccess", 4, {store("a", 1), storeError("a", 9), hit("a", 1)}, 1},
        CacheCase{"errorEvictsNothing", 1, {store("a", 1), storeError("b", 9), hit("a", 1), miss("b")}, 1},
        CacheCase{"missLeavesOrder", 2,
                  {store("a", 1), store("b", 2), miss("z"), miss("a", kGrantB), store("c", 3), miss("a"), hit("b", 2),
                   hit("c", 3)},
                  2},
        CacheCase{"capacityOne", 1, {store("a", 1), store("b", 2), miss("a"), hit("b", 2)}, 1},
        CacheCase{"evictionCountsGrantsApart", 2,
                  {store("r", 1, kGrantA), store("r", 2, kGrantB), store("s", 3, kGrantA), miss("r", kGrantA),
                   hit("r", 2, kGrantB), hit("s", 3, kGrantA)},
                  2},
        CacheCase{"removeAllThenFreshOrder", 2,
                  {store("a", 1), store("b", 2), clear(), miss("a"), miss("b"), store("c", 3), store("d", 4),
                   store("e", 5), miss("c"), hit("d", 4), hit("e", 5)},
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdempotencyCacheCapacity, SixtyFourKeptThenTheOldestGoes) {
    RemoteControlIdempotencyCache cache(64);
    for (qint64 i = 0; i < 65; ++i)
        cache.store(TVLJsonRpcResponse::success(i, AnyCodableValue::null()), kSession, kGrantA, QString::number(i));
    EXPECT_EQ(cache.count(), 64);
    EXPECT_FALSE(cache.response(kSession, kGrantA, QStringLiteral("0")));
    ASSERT_TRUE(cache.response(kSession, kGrantA, QStringLiteral("1")));
    EXPECT_EQ(cache.response(kSession, kGrantA, QStringLiteral("64"))->id, 64);
}

TEST(IdempotencyCacheCapacity, SameGrantAndIdInAnotherSessionIsANewRequest) {
    RemoteControlIdempotencyCache cache(4);
    cache.store(TVLJsonRpcResponse::success(1, AnyCodableValue::null()), kSession, kGrantA, QStringLiteral("r"));
    EXPECT_FALSE(cache.response(kOtherSession, kGrantA, QStringLiteral("r")));
    ASSERT_TRUE(cache.response(kSession, kGrantA, QStringLiteral("r")));
}

TEST(IdempotencyCacheCapacity, RemembersTheWholeResponse) {
    RemoteControlIdempotencyCache cache(4);
    const auto response = TVLJsonRpcResponse::success(
        3, AnyCodableValue::object({{QStringLiteral("slide"), AnyCodableValue::integer(2)},
                                    {QStringLiteral("notes"), AnyCodableValue::string(QStringLiteral("Intro"))}}));
    cache.store(response, kSession, kGrantA, QStringLiteral("req-1"));
    EXPECT_EQ(cache.response(kSession, kGrantA, QStringLiteral("req-1")), response);
}

TEST(IdempotencyCacheCapacityDeathTest, BelowOneStopsTheProgram) {
    EXPECT_DEATH(RemoteControlIdempotencyCache(0), "capacity of at least 1");
}

}  // namespace
