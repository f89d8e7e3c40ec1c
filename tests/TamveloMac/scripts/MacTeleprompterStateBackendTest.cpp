// The teleprompter's settings against the running stand-in: a user without stored settings
// starts from the defaults, a change is saved one second after the last one (on the test's
// clock), and the next teleprompter opens with what was saved.
#include "Platform/ManualClock.h"
#include "TamveloData/UserSettingsRepository.h"
#include "TamveloMac/scripts/MacTeleprompterState.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;
using test::awaitTask;

namespace {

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
