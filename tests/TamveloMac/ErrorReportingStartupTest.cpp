// Error reporting starts only with a configured endpoint; its options follow the environment.
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloDomain/ErrorReporter.h"
#include "TamveloMac/ErrorReportingStartup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tamvelo {
namespace {

using Environment = SecureConfiguration::Environment;

struct OptionsCase {
    const char* name;
    Environment environment;
    bool debug;
    const char* environmentName;
    double sampleRate;
};
TAMVELO_PRINT_CASE_BY_NAME(OptionsCase)

class ErrorReportingOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ErrorReportingOptionsTest, FollowTheEnvironment) {
    const OptionsCase& c = GetParam();
    const ErrorReportingOptions options =
        ErrorReportingStartup::configureErrorReportingOptions("https://key@errors.example/1", c.environment);
    EXPECT_EQ(options.dsn, "https://key@errors.example/1");
    EXPECT_EQ(options.debug, c.debug);
    EXPECT_EQ(options.environment, c.environmentName);
    EXPECT_DOUBLE_EQ(options.tracesSampleRate, c.sampleRate);
    EXPECT_TRUE(options.enableHangTracking);
    EXPECT_DOUBLE_EQ(options.hangThresholdSeconds, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorReportingOptionsTest,
                         testing::Values(OptionsCase{"debug", Environment::Debug, true, "debug", 1.0},
                                         OptionsCase{"release", Environment::Release, false, "release", 0.2},
                                         OptionsCase{"staging", Environment::Staging, false, "staging", 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountingReporter final : ErrorReporting {
    using ErrorReporting::report;
    int reports = 0;
    ErrorTags lastTags;
    void report(const std::exception&, const ErrorTags& tags) override {
        ++reports;
        lastTags = tags;
    }
};

class ErrorReportingStartupTest : public testing::Test {
protected:
    void TearDown() override {
        ErrorReporter::setShared(nullptr);
        PrivacyLogger::installErrorForwarder({});
    }
};

TEST_F(ErrorReportingStartupTest, WithoutEndpointNothingStartsOrIsForwarded) {
    int starts = 0;
    const bool on = ErrorReportingStartup::start(std::nullopt, Environment::Debug, [&](const auto&) {
        ++starts;
        return std::make_shared<CountingReporter>();
    });
    EXPECT_FALSE(on);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(PrivacyLogger::currentErrorForwarder());
    EXPECT_NE(dynamic_cast<NoOpErrorReporter*>(ErrorReporter::shared().get()), nullptr);
}

TEST_F(ErrorReportingStartupTest, WithEndpointLoggedErrorsReachTheCurrentReporter) {
    ErrorReportingOptions seen;
    auto started = std::make_shared<CountingReporter>();
    ASSERT_TRUE(ErrorReportingStartup::start(QString("https://key@errors.example/1"), Environment::Staging,
                                             [&](const ErrorReportingOptions& options) {
                                                 seen = options;
                                                 return started;
                                             }));
    EXPECT_EQ(seen.environment, "staging");
    EXPECT_EQ(ErrorReporter::shared(), started);

    PrivacyLogger logger("com.tamvelo", "Test");
    logger.error("failed", std::runtime_error("boom"), {{"feature", "shell"}});
    EXPECT_EQ(started->reports, 1);
    EXPECT_EQ(started->lastTags.value("feature"), "shell");

    // The forwarder reads the slot at each error: a reporter installed later receives them.
    auto later = std::make_shared<CountingReporter>();
    ErrorReporter::setShared(later);
    logger.error("failed again", std::runtime_error("boom"), {});
    EXPECT_EQ(started->reports, 1);
    EXPECT_EQ(later->reports, 1);
}

}  // namespace
}  // namespace tamvelo
