#include "TamveloCore/EngagementAnalytics.h"

#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <functional>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

const QString kFlag = QString::fromLatin1(EngagementAnalytics::kFirstRemoteControlCompletionLoggedKey);

QStringList engagementLines(const LogCapture& capture) {
    QStringList lines;
    for (const LogRecord& r : capture.records()) {
        if (r.subsystem != "com.tamvelo" || r.category != "Engagement") continue;
        EXPECT_EQ(r.level, LogLevel::Info);
        lines << r.message;
    }
    return lines;
}

class EngagementAnalyticsTest : public testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().remove(kFlag); }
    void TearDown() override {
        QLoggingCategory::setFilterRules(QString());
        UserDefaults::standard().remove(kFlag);
    }
};

struct SignInCase {
    const char* name;
    std::function<void(EngagementSignInProvider, EngagementPlatform)> call;
    EngagementSignInProvider provider;
    EngagementPlatform platform;
    const char* line;
};
TAMVELO_PRINT_CASE_BY_NAME(SignInCase)

class SignInLineTest : public testing::TestWithParam<SignInCase> {};

TEST_P(SignInLineTest, WritesOneMetricLine) {
    const SignInCase& c = GetParam();
    LogCapture capture;
    c.call(c.provider, c.platform);
    EXPECT_EQ(engagementLines(capture), QStringList{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Funnel, SignInLineTest,
    testing::Values(
        SignInCase{"started", EngagementAnalytics::signInStarted, EngagementSignInProvider::google,
                   EngagementPlatform::macos, "metric=auth.sign_in.started provider=google platform=macos"},
        SignInCase{"succeeded", EngagementAnalytics::signInSucceeded, EngagementSignInProvider::google,
                   EngagementPlatform::macos, "metric=auth.sign_in.succeeded provider=google platform=macos"},
        SignInCase{"cancelled", EngagementAnalytics::signInCancelled, EngagementSignInProvider::google,
                   EngagementPlatform::macos, "metric=auth.sign_in.cancelled provider=google platform=macos"},
        SignInCase{"failed", EngagementAnalytics::signInFailed, EngagementSignInProvider::google,
                   EngagementPlatform::macos, "metric=auth.sign_in.failed provider=google platform=macos"},
        SignInCase{"apple_on_ios", EngagementAnalytics::signInStarted, EngagementSignInProvider::apple,
                   EngagementPlatform::ios, "metric=auth.sign_in.started provider=apple platform=ios"},
        SignInCase{"email_on_watchos", EngagementAnalytics::signInFailed, EngagementSignInProvider::email,
                   EngagementPlatform::watchos, "metric=auth.sign_in.failed provider=email platform=watchos"},
        SignInCase{"web", EngagementAnalytics::signInSucceeded, EngagementSignInProvider::email,
                   EngagementPlatform::web, "metric=auth.sign_in.succeeded provider=email platform=web"}),
    [](const testing::TestParamInfo<SignInCase>& info) { return std::string(info.param.name); });

TEST_F(EngagementAnalyticsTest, FirstCompletionIsMarkedOnce) {
    LogCapture capture;
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::macos);
    EXPECT_EQ(engagementLines(capture), (QStringList{"metric=remote_control.completed platform=macos",
                                                     "metric=remote_control.first_completion platform=macos"}));
    EXPECT_TRUE(UserDefaults::standard().boolValue(kFlag));

    capture.clear();
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::macos);
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::macos);
    EXPECT_EQ(engagementLines(capture), (QStringList{"metric=remote_control.completed platform=macos",
                                                     "metric=remote_control.completed platform=macos"}));
}

TEST_F(EngagementAnalyticsTest, FlagIsSetEvenWhenInfoIsOff) {
    LogCapture capture;
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.Engagement.info=false"));
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::macos);
    EXPECT_TRUE(engagementLines(capture).isEmpty());
    EXPECT_TRUE(UserDefaults::standard().boolValue(kFlag));

    QLoggingCategory::setFilterRules(QString());
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::macos);
    EXPECT_EQ(engagementLines(capture), QStringList{"metric=remote_control.completed platform=macos"});
}

TEST_F(EngagementAnalyticsTest, FlagStoredByAnEarlierRunSuppressesTheFirstLine) {
    UserDefaults::standard().set(kFlag, true);
    LogCapture capture;
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::web);
    EXPECT_EQ(engagementLines(capture), QStringList{"metric=remote_control.completed platform=web"});
}

struct RawValueCase {
    const char* name;
    QString raw;
    std::optional<EngagementSignInProvider> provider;
    std::optional<EngagementPlatform> platform;
};
TAMVELO_PRINT_CASE_BY_NAME(RawValueCase)

class RawValueTest : public testing::TestWithParam<RawValueCase> {};

TEST_P(RawValueTest, ParsesExactRawValuesOnly) {
    const RawValueCase& c = GetParam();
    EXPECT_EQ(engagementSignInProviderFromRawValue(c.raw), c.provider);
    EXPECT_EQ(engagementPlatformFromRawValue(c.raw), c.platform);
    if (c.provider) {
        EXPECT_EQ(rawValue(*c.provider), c.raw);
    }
    if (c.platform) {
        EXPECT_EQ(rawValue(*c.platform), c.raw);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RawValueTest,
    testing::Values(RawValueCase{"apple", "apple", EngagementSignInProvider::apple, std::nullopt},
                    RawValueCase{"google", "google", EngagementSignInProvider::google, std::nullopt},
                    RawValueCase{"email", "email", EngagementSignInProvider::email, std::nullopt},
                    RawValueCase{"ios", "ios", std::nullopt, EngagementPlatform::ios},
                    RawValueCase{"macos", "macos", std::nullopt, EngagementPlatform::macos},
                    RawValueCase{"watchos", "watchos", std::nullopt, EngagementPlatform::watchos},
                    RawValueCase{"web", "web", std::nullopt, EngagementPlatform::web},
                    RawValueCase{"capitalised_provider", "Google", std::nullopt, std::nullopt},
                    RawValueCase{"capitalised_platform", "macOS", std::nullopt, std::nullopt},
                    RawValueCase{"padded", " macos", std::nullopt, std::nullopt},
                    RawValueCase{"empty", "", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<RawValueCase>& info) { return std::string(info.param.name); });

}  // namespace
