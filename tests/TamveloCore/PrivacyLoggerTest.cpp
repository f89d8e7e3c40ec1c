#include "TamveloCore/PrivacyLogger.h"

#include "Platform/Error.h"
#include "TamveloCore/GraphemeText.h"

#include <QLoggingCategory>
#include <QMap>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

class UpdaterStartError final : public Error {
public:
    QString localizedDescription() const override {
        return QStringLiteral("Signature check failed for alice@example.com");
    }
};

// Restores Qt's logging rules after a test switches levels off.
struct LoggingRules {
    explicit LoggingRules(const QString& rules) { QLoggingCategory::setFilterRules(rules); }
    ~LoggingRules() { QLoggingCategory::setFilterRules(QString()); }
};

// ---- Redaction -------------------------------------------------------------------------

struct RedactCase {
    const char* name;
    QString input;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(RedactCase)

std::string caseName(const testing::TestParamInfo<RedactCase>& info) { return info.param.name; }

const QString kFamily = QString::fromUtf8("👨‍👩‍👧");  // one character of five code points

class RedactUserIdTest : public testing::TestWithParam<RedactCase> {};

TEST_P(RedactUserIdTest, HashesTheFirstEightCharacters) {
    EXPECT_EQ(PrivacyLogger::redactUserId(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    UserIds, RedactUserIdTest,
    testing::Values(
        RedactCase{"empty", "", "<empty>"},
        RedactCase{"short_is_hashed_whole", "abc", "<hash:193485963>"},
        RedactCase{"exactly_eight", "abcdefgh", "<hash:1722392489>"},
        RedactCase{"same_first_eight_same_hash", "abcdefgh-0b1c-4d2e", "<hash:1722392489>"},
        RedactCase{"multi_byte_cut_after_eight_characters", QString::fromUtf8("日本語のユーザー識別子"),
                   "<hash:3453157826>"},
        RedactCase{"emoji_clusters_count_as_one", kFamily.repeated(9), "<hash:3315683253>"},
        RedactCase{"combining_marks_stay_with_their_letter", QString::fromUtf8("e\u0301").repeated(10),
                   "<hash:1910834325>"}),
    caseName);

class RedactEmailTest : public testing::TestWithParam<RedactCase> {};

TEST_P(RedactEmailTest, MasksTheLocalPart) {
    EXPECT_EQ(PrivacyLogger::redactEmail(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Emails, RedactEmailTest,
    testing::Values(
        RedactCase{"no_at_sign", "alice.example.com", "<invalid-email>"},
        RedactCase{"empty", "", "<invalid-email>"},
        RedactCase{"starts_with_at", "@example.com", "**@example.com"},
        RedactCase{"one_character", "a@example.com", "**@example.com"},
        RedactCase{"two_characters", "ab@example.com", "**@example.com"},
        RedactCase{"three_characters", "abc@example.com", "a***c@example.com"},
        RedactCase{"five_letters", "alice@example.com", "a***e@example.com"},
        RedactCase{"long_local_part_still_three_stars", "alexander.hamilton@example.com",
                   "a***n@example.com"},
        RedactCase{"only_first_at_splits", "ab@c@example.com", "**@c@example.com"},
        RedactCase{"domain_copied_unchanged", "Alice@Example.COM", "A***e@Example.COM"},
        RedactCase{"two_clusters_are_two_characters", kFamily + kFamily + "@x.org", "**@x.org"},
        RedactCase{"clusters_kept_whole", kFamily + "bob" + kFamily + "@x.org", kFamily + "***" + kFamily + "@x.org"}),
    caseName);

class RedactUuidTest : public testing::TestWithParam<RedactCase> {};

TEST_P(RedactUuidTest, KeepsTheLastEightUpperCaseDigits) {
    const QString redacted = PrivacyLogger::redactUuid(QUuid::fromString(GetParam().input));
    EXPECT_EQ(redacted, GetParam().expected);
    EXPECT_EQ(redacted.size(), 11);
}

INSTANTIATE_TEST_SUITE_P(Uuids, RedactUuidTest,
                         testing::Values(RedactCase{"lower_case_input", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
                                                    "...7A3E6E5F"},
                                         RedactCase{"upper_case_input", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
                                                    "...7A3E6E5F"},
                                         RedactCase{"nil", "00000000-0000-0000-0000-000000000000", "...00000000"}),
                         caseName);

TEST(StableHashTest, EmptyTextIsTheSeed) { EXPECT_EQ(PrivacyLogger::stableHash(QString()), 5381u); }

TEST(GraphemeTextTest, CutsByCharacterNotCodeUnit) {
    EXPECT_EQ(lastGraphemes("ABCDEF123456", 4), "3456");
    EXPECT_EQ(lastGraphemes("AB", 4), "AB");
    EXPECT_EQ(lastGraphemes("xy" + kFamily, 1), kFamily);
    EXPECT_EQ(firstGraphemes(kFamily + "z", 1), kFamily);
    EXPECT_EQ(graphemeCount(kFamily + kFamily), 2);
}

// ---- Lines -----------------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::function<void(const PrivacyLogger&)> write;
    LogLevel level;
    QString format;
    QString message;
    QStringList neverShown;  // private values that must not reach any line
};
TAMVELO_PRINT_CASE_BY_NAME(LineCase)

class PrivacyLoggerLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(PrivacyLoggerLineTest, WritesExactlyOneLine) {
    const LineCase& c = GetParam();
    LogCapture capture;
    c.write(PrivacyLogger("com.tamvelo", "Lines"));
    const std::vector<LogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, "com.tamvelo");
    EXPECT_EQ(records[0].category, "Lines");
    EXPECT_EQ(records[0].level, c.level);
    EXPECT_EQ(records[0].format, c.format);
    EXPECT_EQ(records[0].message, c.message);
    for (const QString& secret : c.neverShown) EXPECT_FALSE(records[0].message.contains(secret)) << secret.toStdString();
}

LazyText text(const char* value) {
    return [value] { return QString::fromUtf8(value); };
}

INSTANTIATE_TEST_SUITE_P(
    Methods, PrivacyLoggerLineTest,
    testing::Values(
        LineCase{"error_writes_message_and_type",
                 [](const PrivacyLogger& l) {
                     l.error("Update check failed", UpdaterStartError(), {{"feature", "updates"}, {"code", "-1009"}});
                 },
                 LogLevel::Error, "%{public}s: %{public}s", "Update check failed: UpdaterStartError",
                 {"alice", "Signature", "-1009", "updates"}},
        LineCase{"debug_redacted", [](const PrivacyLogger& l) { l.debugRedacted(text("Token"), text("tok_SECRET")); },
                 LogLevel::Debug, "%s: <redacted>", "<private>: <redacted>", {"tok_SECRET"}},
        LineCase{"info_redacted", [](const PrivacyLogger& l) { l.infoRedacted(text("Token"), text("tok_SECRET")); },
                 LogLevel::Info, "%s: <redacted>", "<private>: <redacted>", {"tok_SECRET"}},
        LineCase{"error_redacted", [](const PrivacyLogger& l) { l.errorRedacted(text("Token"), text("tok_SECRET")); },
                 LogLevel::Error, "%s: <redacted>", "<private>: <redacted>", {"tok_SECRET"}},
        LineCase{"user_id_hash_of_first_eight",
                 [](const PrivacyLogger& l) { l.logUserId("user-123456789", "Signed in"); }, LogLevel::Debug,
                 "%s userId:<hash:%u>", "<private> userId:<hash:4260648103>", {"user-123", "Signed in"}},
        LineCase{"empty_user_id_hashes_empty_text", [](const PrivacyLogger& l) { l.logUserId("", "Signed in"); },
                 LogLevel::Debug, "%s userId:<hash:%u>", "<private> userId:<hash:5381>", {}},
        LineCase{"email", [](const PrivacyLogger& l) { l.logEmail("alice@example.com", "Invite sent"); },
                 LogLevel::Debug, "%s email:%s", "<private> email:<private>", {"alice", "example.com", "Invite"}},
        LineCase{"notes", [](const PrivacyLogger& l) { l.logNotes("Mention the secret merger", 7); },
                 LogLevel::Debug, "Slide %ld notes: <content-redacted>", "Slide 7 notes: <content-redacted>",
                 {"secret", "merger"}},
        LineCase{"transcript", [](const PrivacyLogger& l) { l.logTranscript(128, "Rehearsal"); }, LogLevel::Debug,
                 "%s transcript: %ld words <content-redacted>", "<private> transcript: 128 words <content-redacted>",
                 {"Rehearsal"}},
        LineCase{"ble_state_without_device", [](const PrivacyLogger& l) { l.logBLEState("connected", std::nullopt); },
                 LogLevel::Info, "BLE state: %s", "BLE state: <private>", {"connected"}},
        LineCase{"ble_state_with_device",
                 [](const PrivacyLogger& l) { l.logBLEState("connected", QString("ABCDEF123456")); }, LogLevel::Info,
                 "BLE state: %s (device: ...%s)", "BLE state: <private> (device: ...<private>)", {"3456", "ABCDEF"}},
        LineCase{"ble_state_with_short_device", [](const PrivacyLogger& l) { l.logBLEState("idle", QString("AB")); },
                 LogLevel::Info, "BLE state: %s (device: ...%s)", "BLE state: <private> (device: ...<private>)",
                 {"AB"}},
        LineCase{"presentation_playing", [](const PrivacyLogger& l) { l.logPresentationState(3, 12, true); },
                 LogLevel::Info, "Presentation: slide %ld/%ld, playing: %{bool}d",
                 "Presentation: slide 3/12, playing: true", {}},
        LineCase{"presentation_paused", [](const PrivacyLogger& l) { l.logPresentationState(1, 1, false); },
                 LogLevel::Info, "Presentation: slide %ld/%ld, playing: %{bool}d",
                 "Presentation: slide 1/1, playing: false", {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(PrivacyLoggerTest, DisabledLevelsWriteNothing) {
    LoggingRules rules("com.tamvelo.Quiet=false");
    LogCapture capture;
    const PrivacyLogger logger("com.tamvelo", "Quiet");
    logger.debugRedacted(text("m"), text("s"));
    logger.infoRedacted(text("m"), text("s"));
    logger.errorRedacted(text("m"), text("s"));
    logger.logUserId("user", "ctx");
    logger.logEmail("alice@example.com", "ctx");
    logger.logNotes("notes", 1);
    logger.logTranscript(3, "ctx");
    logger.logBLEState("on", QString("DEVICE"));
    logger.logPresentationState(1, 2, true);
    logger.error("failed", UpdaterStartError(), {});
    EXPECT_TRUE(capture.records().empty());
}

TEST(PrivacyLoggerTest, RedactedMethodsComputeTheMessageOnceAndNeverTheSensitiveValue) {
    for (const bool enabled : {true, false}) {
        LoggingRules rules(enabled ? QString() : QStringLiteral("com.tamvelo.Lazy=false"));
        const PrivacyLogger logger("com.tamvelo", "Lazy");
        LogCapture capture;
        int messageCalls = 0;
        int sensitiveCalls = 0;
        const LazyText message = [&] {
            ++messageCalls;
            return QStringLiteral("Refreshed");
        };
        const LazyText sensitive = [&] {
            ++sensitiveCalls;
            return QStringLiteral("secret");
        };
        logger.debugRedacted(message, sensitive);
        logger.infoRedacted(message, sensitive);
        logger.errorRedacted(message, sensitive);
        EXPECT_EQ(messageCalls, 3) << "enabled=" << enabled;
        EXPECT_EQ(sensitiveCalls, 0) << "enabled=" << enabled;
        EXPECT_EQ(capture.records().size(), enabled ? 3u : 0u);
    }
}

struct SharedLoggerCase {
    const char* name;
    const PrivacyLogger& (*get)();
    const char* category;
};
TAMVELO_PRINT_CASE_BY_NAME(SharedLoggerCase)

class SharedLoggerTest : public testing::TestWithParam<SharedLoggerCase> {};

TEST_P(SharedLoggerTest, OneInstancePerCategory) {
    const SharedLoggerCase& c = GetParam();
    const PrivacyLogger& logger = c.get();
    EXPECT_EQ(&logger, &c.get());
    EXPECT_EQ(logger.category(), c.category);
    EXPECT_EQ(logger.logger().subsystem(), "com.tamvelo");
    EXPECT_EQ(logger.logger().category(), c.category);
    const PrivacyLogger copy = logger;
    EXPECT_EQ(copy.category(), c.category);
}

INSTANTIATE_TEST_SUITE_P(Categories, SharedLoggerTest,
                         testing::Values(SharedLoggerCase{"auth", &PrivacyLogger::auth, "Auth"},
                                         SharedLoggerCase{"ble", &PrivacyLogger::ble, "BLE"},
                                         SharedLoggerCase{"localization", &PrivacyLogger::localization, "Localization"},
                                         SharedLoggerCase{"presentation", &PrivacyLogger::presentation, "Presentation"},
                                         SharedLoggerCase{"teleprompter", &PrivacyLogger::teleprompter, "Teleprompter"},
                                         SharedLoggerCase{"sync", &PrivacyLogger::sync, "Sync"}),
                         [](const testing::TestParamInfo<SharedLoggerCase>& info) { return std::string(info.param.name); });

// ---- Error forwarder -------------------------------------------------------------------

class ErrorForwarderTest : public testing::Test {
protected:
    void SetUp() override { PrivacyLogger::installErrorForwarder({}); }
    void TearDown() override { PrivacyLogger::installErrorForwarder({}); }
};

TEST_F(ErrorForwarderTest, WithoutForwarderOnlyTheLineIsWritten) {
    EXPECT_FALSE(PrivacyLogger::currentErrorForwarder());
    LogCapture capture;
    PrivacyLogger::sync().error("Upload failed", UpdaterStartError(), {});
    EXPECT_EQ(capture.messages("Sync"), QStringList{"Upload failed: UpdaterStartError"});
}

TEST_F(ErrorForwarderTest, ForwarderReceivesTheVeryErrorAndContext) {
    const std::exception* received = nullptr;
    ErrorContext receivedContext;
    int calls = 0;
    PrivacyLogger::installErrorForwarder([&](const std::exception& error, const ErrorContext& context) {
        received = &error;
        receivedContext = context;
        ++calls;
    });
    const UpdaterStartError error;
    const ErrorContext context{{"feature", "updates"}, {"code", "-1009"}};
    LogCapture capture;
    PrivacyLogger::sync().error("Update check failed", error, context);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, &error);
    EXPECT_EQ(receivedContext, context);
    EXPECT_EQ(capture.messages("Sync"), QStringList{"Update check failed: UpdaterStartError"});
}

TEST_F(ErrorForwarderTest, ForwarderRunsEvenWhenTheErrorLevelIsOff) {
    LoggingRules rules("com.tamvelo.QuietErrors.warning=false");
    int calls = 0;
    PrivacyLogger::installErrorForwarder([&](const std::exception&, const ErrorContext&) { ++calls; });
    LogCapture capture;
    PrivacyLogger("com.tamvelo", "QuietErrors").error("failed", UpdaterStartError(), {});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(ErrorForwarderTest, ForwarderMayLogAndReplaceItselfWithoutDeadlock) {
    int replacementCalls = 0;
    bool sawItselfInstalled = false;
    PrivacyLogger::installErrorForwarder([&](const std::exception&, const ErrorContext&) {
        sawItselfInstalled = bool(PrivacyLogger::currentErrorForwarder());
        PrivacyLogger::installErrorForwarder([&](const std::exception&, const ErrorContext&) { ++replacementCalls; });
        // Logging an error from inside the forwarder reaches the replacement.
        PrivacyLogger::auth().error("nested", UpdaterStartError(), {});
    });
    LogCapture capture;
    PrivacyLogger::sync().error("outer", UpdaterStartError(), {});
    EXPECT_TRUE(sawItselfInstalled);
    EXPECT_EQ(replacementCalls, 1);
    EXPECT_EQ(capture.messages().size(), 2);
}

TEST_F(ErrorForwarderTest, ManyThreadsForwardEveryError) {
    std::atomic<int> calls = 0;
    PrivacyLogger::installErrorForwarder([&](const std::exception&, const ErrorContext&) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) PrivacyLogger::sync().error("failed", UpdaterStartError(), {});
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(calls.load(), 200);
}

}  // namespace
