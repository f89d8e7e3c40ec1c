// The teleprompter's settings against the running stand-in: a user without stored settings
// starts from the defaults, a change is saved one second after the last one (on the test's
// clock), and the next teleprompter opens with what was saved.
#include "Platform/ManualClock.h"
#include "TamveloData/UserSettingsRepository.h"
#include "TamveloMac/scripts/MacTeleprompterState.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;
using test::awaitTask;

namespace {

// The network of a client that notes, in order, each request to the user's teleprompter settings
// and each answer to one ("read", "read answered", "save", "save answered"), and sends reads
// of them to a port nothing listens on while they are to fail.
class SettingsNetwork final : public QNetworkAccessManager {
public:
    bool readsFail = false;
    QStringList events;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        if (!request.url().path().endsWith(QLatin1String("/user_teleprompter_settings")))
            return QNetworkAccessManager::createRequest(operation, request, data);
        const QString kind = operation == GetOperation ? QStringLiteral("read") : QStringLiteral("save");
        events << kind;
        QNetworkRequest sent(request);
        if (kind == "read" && readsFail) {
            QUrl refused = request.url();
            refused.setPort(1);
            sent.setUrl(refused);
        }
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, sent, data);
        connect(reply, &QNetworkReply::finished, this, [this, kind] { events << kind + " answered"; });
        return reply;
    }
};

TEST(MacTeleprompterStateBackendTest, SavesASecondAfterTheLastChangeAndOpensWithWhatWasSaved) {
    test::TestUser user = test::makeSignedInUser("Prompter");
    auto repository = std::make_shared<UserSettingsRepository>(*user.client);
    ManualClock clock;
    {
        MacTeleprompterState prompter(repository, clock);
        QSignalSpy opened(&prompter, &MacTeleprompterState::opened);
        prompter.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
        EXPECT_EQ(prompter.settings(), TeleprompterSettingsDTO::defaultSettings());

        prompter.faster();
        prompter.faster();
        prompter.toggleMirror();
        clock.advance(900ms);  // still changing: nothing saved yet
        EXPECT_EQ(awaitTask(repository->fetchTeleprompterSettings()), TeleprompterSettingsDTO::defaultSettings());
        clock.advance(100ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return awaitTask(repository->fetchTeleprompterSettings()).scrollSpeed == 1.5; },
                                    10000));
    }
    MacTeleprompterState next(repository, clock);
    QSignalSpy opened(&next, &MacTeleprompterState::opened);
    next.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
    EXPECT_DOUBLE_EQ(next.scrollSpeed(), 1.5);
    EXPECT_TRUE(next.mirrorHorizontal());
    EXPECT_DOUBLE_EQ(next.pixelsPerSecond(), 1.5 * MacTeleprompterState::kBasePixelsPerSecond);
}

// Stored values the teleprompter cannot show are brought within its bounds when it opens: a
// speed of 0 or below would scroll backwards without end.
TEST(MacTeleprompterStateBackendTest, StoredSettingsAreBoundedWhenTheyArrive) {
    test::TestUser user = test::makeSignedInUser("Odd Settings");
    auto repository = std::make_shared<UserSettingsRepository>(*user.client);
    struct Case {
        const char* name;
        double speed;
        qint64 fontSize;
        double lineSpacing;
        qint64 margin;
        qint64 countdown;
        double wantedSpeed;
        qint64 wantedFontSize;
        double wantedLineSpacing;
        qint64 wantedMargin;
        qint64 wantedCountdown;
    };
    const Case cases[] = {
        {"zero and below", 0, -5, 0, -40, -3, 0.25, 24, 1.0, 0, 0},
        {"backwards", -2, 0, -1.5, 0, 0, 0.25, 24, 1.0, 0, 0},
        {"huge", 1e9, 5000, 40, 100000, 86400, 4.0, 120, 3.0, 200, 10},
        {"within", 1.5, 56, 1.8, 40, 3, 1.5, 56, 1.8, 40, 3},
    };
    ManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeleprompterSettingsDTO stored = TeleprompterSettingsDTO::defaultSettings();
        stored.scrollSpeed = c.speed;
        stored.fontSizePt = c.fontSize;
        stored.lineSpacing = c.lineSpacing;
        stored.marginPx = c.margin;
        stored.countdownSeconds = c.countdown;
        awaitTask(repository->saveTeleprompterSettings(stored));
        MacTeleprompterState prompter(repository, clock);
        QSignalSpy opened(&prompter, &MacTeleprompterState::opened);
        prompter.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
        EXPECT_DOUBLE_EQ(prompter.scrollSpeed(), c.wantedSpeed);
        EXPECT_GT(prompter.pixelsPerSecond(), 0);
        EXPECT_EQ(prompter.fontSize(), c.wantedFontSize);
        EXPECT_DOUBLE_EQ(prompter.lineSpacing(), c.wantedLineSpacing);
        EXPECT_EQ(prompter.marginSize(), c.wantedMargin);
        EXPECT_EQ(prompter.settings().countdownSeconds, c.wantedCountdown);
    }
}

// A change made while the stored settings are still on their way wins for its own field; every
// other stored value still arrives, and the merge is what gets saved.
TEST(MacTeleprompterStateBackendTest, AChangeBeforeTheStoredValuesArriveKeepsTheRest) {
    test::TestUser user = test::makeSignedInUser("Quick Presser");
    auto repository = std::make_shared<UserSettingsRepository>(*user.client);
    TeleprompterSettingsDTO stored = TeleprompterSettingsDTO::defaultSettings();
    stored.fontSizePt = 72;
    stored.mirrorVertical = true;
    stored.textColor = QStringLiteral("#FFFF00");
    stored.scrollSpeed = 2.0;
    awaitTask(repository->saveTeleprompterSettings(stored));
    ManualClock clock;
    MacTeleprompterState prompter(repository, clock);
    QSignalSpy opened(&prompter, &MacTeleprompterState::opened);
    prompter.open();
    prompter.toggleMirror();  // before the read has answered
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
    EXPECT_TRUE(prompter.mirrorHorizontal());
    EXPECT_EQ(prompter.fontSize(), 72);
    EXPECT_TRUE(prompter.mirrorVertical());
    EXPECT_EQ(prompter.textColor(), QColor(QStringLiteral("#FFFF00")));
    EXPECT_DOUBLE_EQ(prompter.scrollSpeed(), 2.0);
    clock.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return awaitTask(repository->fetchTeleprompterSettings()).mirrorHorizontal; }, 10000));
    const TeleprompterSettingsDTO saved = awaitTask(repository->fetchTeleprompterSettings());
    EXPECT_EQ(saved.fontSizePt, 72);
    EXPECT_TRUE(saved.mirrorVertical);
}

// A save writes every field, so none is sent before the stored settings are known: not when the
// read answers later than the save's delay, not after a failed read, not when the teleprompter
// closes before the answer (its changes then land after a read of their own). Once a read
// succeeds (after a failure, the next change reads again), the stored values with the changes
// on top are what gets saved.
TEST(MacTeleprompterStateBackendTest, NothingIsSavedBeforeTheStoredSettingsAreKnown) {
    struct Case {
        const char* name;
        std::chrono::milliseconds beforeAnswer;  // of the teleprompter's clock, before the read answers
        bool readFails;
        bool closesBeforeAnswer;
    };
    const Case cases[] = {
        {"closed within the save's delay", 500ms, false, true},
        {"slow read", 2s, false, false},
        {"failed read", 2s, true, false},
    };
    TeleprompterSettingsDTO stored = TeleprompterSettingsDTO::defaultSettings();
    stored.fontSizePt = 72;
    stored.fontFamily = QStringLiteral("Noto Serif");
    stored.backgroundColor = QStringLiteral("#112233");
    stored.textColor = QStringLiteral("#FFFF00");
    stored.lineSpacing = 2.0;
    stored.marginPx = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsNetwork network;
        BackendClientOptions options;
        options.network = &network;
        test::TestUser user = test::makeSignedInUser("Settings Keeper", options);
        auto repository = std::make_shared<UserSettingsRepository>(*user.client);
        awaitTask(repository->saveTeleprompterSettings(stored));
        network.events.clear();
        network.readsFail = c.readFails;

        ManualClock clock;
        auto prompter = std::make_unique<MacTeleprompterState>(repository, clock);
        QSignalSpy opened(prompter.get(), &MacTeleprompterState::opened);
        prompter->open();
        prompter->toggleMirror();
        clock.advance(c.beforeAnswer);  // no event has run since the read was sent: it has no answer yet
        TeleprompterSettingsDTO wanted = stored;
        wanted.mirrorHorizontal = true;
        if (c.closesBeforeAnswer) {
            // The change is not lost: it lands on the stored settings, read first.
            prompter.reset();
            EXPECT_FALSE(network.events.contains("save")) << network.events.join(", ").toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return network.events.contains("save answered"); }, 10000));
            EXPECT_EQ(awaitTask(repository->fetchTeleprompterSettings()), wanted);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
        if (c.readFails) {
            clock.advance(2s);
            network.readsFail = false;
            EXPECT_EQ(awaitTask(repository->fetchTeleprompterSettings()), stored);
            EXPECT_FALSE(network.events.contains("save")) << network.events.join(", ").toStdString();
            prompter->largerText();  // the size chosen is one step above the defaults shown
            wanted.fontSizePt = TeleprompterSettingsDTO::defaultSettings().fontSizePt + 4;
            ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 10000));
        }
        EXPECT_FALSE(network.events.contains("save")) << network.events.join(", ").toStdString();  // until now
        EXPECT_EQ(prompter->settings(), wanted);
        clock.advance(1s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return network.events.contains("save answered"); }, 10000));
        EXPECT_EQ(awaitTask(repository->fetchTeleprompterSettings()), wanted);
    }
}

// Play counts the settings' seconds down on the teleprompter's clock before scrolling starts;
// pressed again while counting, it stops without scrolling.
TEST(MacTeleprompterStateBackendTest, ScrollingStartsAfterTheCountdown) {
    ManualClock clock;
    MacTeleprompterState prompter(nullptr, clock);
    prompter.open();
    ASSERT_EQ(prompter.settings().countdownSeconds, 3);
    prompter.togglePlaying();
    EXPECT_EQ(prompter.countdownRemaining(), 3);
    EXPECT_FALSE(prompter.isPlaying());
    clock.advance(1s);
    EXPECT_EQ(prompter.countdownRemaining(), 2);
    clock.advance(2s);
    EXPECT_EQ(prompter.countdownRemaining(), 0);
    EXPECT_TRUE(prompter.isPlaying());
    prompter.togglePlaying();
    EXPECT_FALSE(prompter.isPlaying());

    prompter.togglePlaying();
    clock.advance(1s);
    prompter.togglePlaying();
    EXPECT_EQ(prompter.countdownRemaining(), 0);
    clock.advance(5s);
    EXPECT_FALSE(prompter.isPlaying());
}

TEST(MacTeleprompterStateBackendTest, SpeedMovesInQuartersWithinItsBounds) {
    ManualClock clock;
    MacTeleprompterState prompter(nullptr, clock);
    for (int i = 0; i < 40; ++i) prompter.slower();
    EXPECT_DOUBLE_EQ(prompter.scrollSpeed(), MacTeleprompterState::kMinSpeed);
    for (int i = 0; i < 40; ++i) prompter.faster();
    EXPECT_DOUBLE_EQ(prompter.scrollSpeed(), MacTeleprompterState::kMaxSpeed);
    prompter.setScrollSpeed(1.1);
    EXPECT_DOUBLE_EQ(prompter.scrollSpeed(), 1.0);
    prompter.setScrollSpeed(std::nan(""));
    EXPECT_DOUBLE_EQ(prompter.scrollSpeed(), 1.0);
}

}  // namespace
