#include "TamveloDomain/LiveSessionSnapshot.h"
#include "TamveloDomain/WatchCommand.h"
#include "TamveloDomain/WatchStatusBanner.h"
#include "TamveloDomain/WatchSyncChannelPolicy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "WireTestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

struct SnapshotCodingCase {
    const char* name;
    LiveSessionSnapshot snapshot;
    const char* json;
};
TAMVELO_PRINT_CASE_BY_NAME(SnapshotCodingCase)

class LiveSessionSnapshotCodingTest : public testing::TestWithParam<SnapshotCodingCase> {};

TEST_P(LiveSessionSnapshotCodingTest, EncodesExactlyAndReadsBack) {
    EXPECT_EQ(encodeWire(GetParam().snapshot), QString::fromUtf8(GetParam().json));
    EXPECT_EQ(decodeWire<LiveSessionSnapshot>(GetParam().json), GetParam().snapshot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveSessionSnapshotCodingTest,
    testing::Values(
        SnapshotCodingCase{"Preview", LiveSessionSnapshot::preview(),
                           R"({"currentSlide":3,"totalSlides":12,"isPlaying":true,"elapsedSeconds":95,)"
                           R"("isSpeechMode":false,"capturedAt":0})"},
        SnapshotCodingCase{"EveryField",
                           LiveSessionSnapshot{7, 30, false, 61.5, reference.addSecs(40), QStringLiteral("Talk"), true,
                                               reference.addSecs(101)},
                           R"({"currentSlide":7,"totalSlides":30,"isPlaying":false,"elapsedSeconds":61.5,)"
                           R"("startDate":40,"presentationName":"Talk","isSpeechMode":true,"capturedAt":101})"}),
    testing::PrintToStringParamName());

TEST(LiveSessionSnapshotModel, RequiredKeys) {
    EXPECT_EQ(decodeWire<LiveSessionSnapshot>(R"({"currentSlide":0,"totalSlides":0,"isPlaying":false,)"
                                              R"("elapsedSeconds":0,"isSpeechMode":false,"capturedAt":0})"),
              LiveSessionSnapshot::empty());
    const auto missing = decodeFailure<LiveSessionSnapshot>(
        R"({"currentSlide":0,"totalSlides":0,"isPlaying":false,"elapsedSeconds":0,"isSpeechMode":false})");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), json::DecodingError::Kind::KeyNotFound);
    EXPECT_TRUE(decodeFailure<LiveSessionSnapshot>(
        R"({"currentSlide":1.5,"totalSlides":0,"isPlaying":false,"elapsedSeconds":0,"isSpeechMode":false,"capturedAt":0})"));
}

struct SnapshotValueCase {
    const char* name;
    qint64 currentSlide;
    qint64 totalSlides;
    double elapsedSeconds;
    double slideProgress;
    const char* elapsedText;
    const char* counterText;
};
TAMVELO_PRINT_CASE_BY_NAME(SnapshotValueCase)

class LiveSessionSnapshotValueTest : public testing::TestWithParam<SnapshotValueCase> {};

TEST_P(LiveSessionSnapshotValueTest, DerivesTexts) {
    const SnapshotValueCase& c = GetParam();
    const LiveSessionSnapshot s{c.currentSlide, c.totalSlides, false, c.elapsedSeconds, {}, {}, false, reference};
    EXPECT_DOUBLE_EQ(s.slideProgress(), c.slideProgress);
    EXPECT_EQ(s.formattedElapsedTime(), QString::fromUtf8(c.elapsedText));
    EXPECT_EQ(s.slideCounterText(), QString::fromUtf8(c.counterText));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveSessionSnapshotValueTest,
    testing::Values(SnapshotValueCase{"Preview", 3, 12, 95.0, 0.25, "1:35", "3/12"},
                    SnapshotValueCase{"PastTheLastSlide", 15, 12, 59.9, 1.0, "0:59", "15/12"},
                    SnapshotValueCase{"NoCount", 4, 0, -5.0, 0.0, "0:00", "4/0"},
                    SnapshotValueCase{"NegativeSlide", -2, 10, 3600.0, 0.0, "60:00", "-2/10"},
                    SnapshotValueCase{"NotANumber", 1, 4, std::nan(""), 0.25, "0:00", "1/4"},
                    SnapshotValueCase{"Infinite", 1, 4, INFINITY, 0.25, "153722867280912913:04", "1/4"}),
    testing::PrintToStringParamName());

TEST(LiveSessionSnapshotModel, StartDateRelevanceAndMeaningfulChange) {
    LiveSessionSnapshot s = LiveSessionSnapshot::preview();
    s.capturedAt = reference.addSecs(1000);
    EXPECT_EQ(s.effectiveStartDate(), reference.addSecs(905));
    s.startDate = reference.addSecs(7);
    EXPECT_EQ(s.effectiveStartDate(), reference.addSecs(7));
    EXPECT_EQ(LiveSessionSnapshot::preview().relevanceScore(), 90.0f);
    EXPECT_EQ(LiveSessionSnapshot::empty().relevanceScore(), 0.0f);

    LiveSessionSnapshot later = LiveSessionSnapshot::preview();
    later.elapsedSeconds = 120.0;
    later.capturedAt = reference.addSecs(25);
    later.startDate = reference;
    EXPECT_NE(later, LiveSessionSnapshot::preview());
    EXPECT_FALSE(later.differsMeaningfully(LiveSessionSnapshot::preview()));
    later.presentationName = QStringLiteral("");
    EXPECT_TRUE(later.differsMeaningfully(LiveSessionSnapshot::preview()));
    later = LiveSessionSnapshot::preview();
    later.isSpeechMode = true;
    EXPECT_TRUE(later.differsMeaningfully(LiveSessionSnapshot::preview()));
    EXPECT_TRUE(LiveSessionSnapshot::empty().differsMeaningfully(LiveSessionSnapshot::preview()));
}

TEST(WatchStatusBannerModel, Resolve) {
    const QDateTime now = reference.addSecs(500);
    using B = WatchStatusBanner;
    EXPECT_EQ(B::resolve(false, false, std::nullopt, now), B{B::Live{}});
    EXPECT_EQ(B::resolve(false, true, now.addSecs(-30), now), B{B::Live{}});
    EXPECT_EQ(B::resolve(true, false, std::nullopt, now), B{B::Loading{}});
    EXPECT_EQ(B::resolve(true, true, std::nullopt, now), B{B::LastSeen{std::nullopt}});
    EXPECT_EQ(B::resolve(true, false, now.addSecs(-30), now), B{B::LastSeen{30.0}});
    EXPECT_EQ(B::resolve(true, true, now.addSecs(60), now), B{B::LastSeen{0.0}});
    EXPECT_NE(B{B::LastSeen{std::nullopt}}, B{B::LastSeen{0.0}});
    EXPECT_FALSE(B{B::Live{}}.isNotLive());
    EXPECT_TRUE(B{B::Loading{}}.isNotLive());
    EXPECT_TRUE(B{B::LastSeen{}}.isNotLive());
}

using Channels = std::vector<WatchSyncChannel>;
constexpr auto context = WatchSyncChannel::applicationContext;
constexpr auto live = WatchSyncChannel::liveMessage;
constexpr auto guaranteed = WatchSyncChannel::guaranteedUserInfo;

struct PolicyCase {
    const char* name;
    WatchMessageKind kind;
    Channels reachable;
    Channels unreachable;
    bool guaranteed;
};
TAMVELO_PRINT_CASE_BY_NAME(PolicyCase)

class WatchSyncChannelPolicyTest : public testing::TestWithParam<PolicyCase> {};

TEST_P(WatchSyncChannelPolicyTest, ChoosesChannels) {
    const PolicyCase& c = GetParam();
    EXPECT_EQ(WatchSyncChannelPolicy::channels(c.kind, true), c.reachable);
    EXPECT_EQ(WatchSyncChannelPolicy::channels(c.kind, false), c.unreachable);
    EXPECT_EQ(WatchSyncChannelPolicy::requiresGuaranteedDelivery(c.kind), c.guaranteed);
    EXPECT_EQ(rawValue(c.kind), QString::fromUtf8(c.name));
    EXPECT_EQ(watchMessageKind(QString::fromUtf8(c.name)), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WatchSyncChannelPolicyTest,
    testing::Values(
        PolicyCase{"liveStateSnapshot", WatchMessageKind::liveStateSnapshot, {context, live}, {context}, false},
        PolicyCase{"sessionLifecycle", WatchMessageKind::sessionLifecycle, {guaranteed, context, live},
                   {guaranteed, context}, true},
        PolicyCase{"settingsMirror", WatchMessageKind::settingsMirror, {context, live}, {context}, false},
        PolicyCase{"transientControl", WatchMessageKind::transientControl, {live}, {context}, false},
        PolicyCase{"durableControl", WatchMessageKind::durableControl, {live, guaranteed}, {guaranteed}, true}),
    testing::PrintToStringParamName());

TEST(WatchSyncModel, RawValuesAndCommandKinds) {
    QStringList channels;
    for (const auto channel : allWatchSyncChannels) channels << rawValue(channel);
    EXPECT_EQ(channels, (QStringList{"applicationContext", "liveMessage", "guaranteedUserInfo"}));
    EXPECT_EQ(watchSyncChannel(QStringLiteral("liveMessage")), live);
    EXPECT_EQ(watchSyncChannel(QStringLiteral("LiveMessage")), std::nullopt);
    EXPECT_EQ(watchMessageKind(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(allWatchMessageKinds.size(), 5u);

    QStringList durable;
    for (const QString& name : QStringList{"next", "previous", "startStop", "start", "pause", "end", "blackScreen", "whiteScreen",
                                "normalScreen", "raiseHand", "lowerHand"}) {
        if (messageKind(*json::fromRawValue<WatchCommand>(name)) == WatchMessageKind::durableControl) durable << name;
        else EXPECT_EQ(messageKind(*json::fromRawValue<WatchCommand>(name)), WatchMessageKind::transientControl);
    }
    EXPECT_EQ(durable, (QStringList{"start", "pause", "end", "raiseHand", "lowerHand"}));
}

}  // namespace
