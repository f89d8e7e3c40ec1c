#include "Platform/Log.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

struct FormatCase {
    const char* name;
    const char* format;
    std::vector<LogValue> args;
    const char* expected;
};

TAMVELO_PRINT_CASE_BY_NAME(FormatCase)

class LogFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(LogFormatTest, RendersWithPrivacy) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatLogMessage(QString::fromUtf8(c.format), c.args).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LogFormatTest,
    testing::Values(
        FormatCase{"public_text", "%{public}s: %{public}s", {QString("Update failed"), QString("UpdaterError")},
                   "Update failed: UpdaterError"},
        FormatCase{"bare_text_is_private", "Removed contact %s", {QString("alice@example.com")},
                   "Removed contact <private>"},
        FormatCase{"object_text_is_private", "value %@", {QString("secret")}, "value <private>"},
        FormatCase{"scalars_are_shown", "Slide %ld notes, %u bytes", {std::int64_t(7), std::uint64_t(42)},
                   "Slide 7 notes, 42 bytes"},
        FormatCase{"bool_marker", "playing: %{bool}d", {true}, "playing: true"},
        FormatCase{"private_scalar", "count %{private}ld", {std::int64_t(3)}, "count <private>"},
        FormatCase{"precision", "took %.2f s", {1.23456}, "took 1.23 s"},
        FormatCase{"percent", "100%% done", {}, "100% done"},
        FormatCase{"missing_argument_is_not_read", "%{public}s and %{public}s", {QString("one")},
                   "one and <missing>"},
        FormatCase{"argument_text_is_not_a_format", "%{public}s", {QString("%s %d %@")}, "%s %d %@"},
        FormatCase{"trailing_percent", "50%", {}, "50%"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(LoggerTest, CaptureSeesSubsystemCategoryAndLevel) {
    LogCapture capture;
    Logger logger("com.tamvelo", "Configuration");
    logger.error(u"EVEN_GLASSES_APP_URL is malformed (%s); using fallback", QString("ftp://x"));
    ASSERT_EQ(capture.records().size(), 1u);
    const LogRecord r = capture.records().front();
    EXPECT_EQ(r.subsystem, "com.tamvelo");
    EXPECT_EQ(r.category, "Configuration");
    EXPECT_EQ(r.level, LogLevel::Error);
    EXPECT_EQ(r.message, "EVEN_GLASSES_APP_URL is malformed (<private>); using fallback");
}

TEST(LoggerTest, DisabledLevelWritesNothing) {
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.Quiet.info=false"));
    LogCapture capture;
    Logger logger("com.tamvelo", "Quiet");
    EXPECT_FALSE(logger.isEnabled(LogLevel::Info));
    logger.info(u"not written");
    logger.error(u"written");
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(capture.messages(), QStringList{"written"});
}

}  // namespace
