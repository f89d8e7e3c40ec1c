// One key press through the permission check: both events carry the same flags, the key-up
// always follows the key-down, and refusals post nothing.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/ManualClock.h"
#include "Platform/TaskHandle.h"
#include "TamveloServices/KeyEventSender.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

class KeyEventSenderTest : public testing::Test {
protected:
    TaskHandle press(VirtualKeyCode key, KeyEventFlags flags, std::optional<bool>& answer) {
        return startTask([this, key, flags, &answer](CancellationToken) -> QCoro::Task<> {
            answer = co_await sendKeyEvent(poster, clock, key, flags, Logger("test", "Keys"));
        });
    }

    FakeKeyEventPoster poster;
    ManualClock clock;
    LogCapture log;
};

TEST_F(KeyEventSenderTest, HoldsTheKeyFor50MillisecondsWithTheSameFlags) {
    std::optional<bool> answer;
    press(VirtualKey::returnKey, KeyEventFlag::command | KeyEventFlag::shift, answer);
    EXPECT_EQ(poster.posted(), (std::vector<PostedKeyEvent>{{36, 0x120000, KeyDirection::down}}));
    clock.advance(49ms);
    EXPECT_FALSE(answer);
    clock.advance(1ms);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(poster.posted(), (std::vector<PostedKeyEvent>{{36, 0x120000, KeyDirection::down},
                                                            {36, 0x120000, KeyDirection::up}}));
}

TEST_F(KeyEventSenderTest, EmptyFlagsSetNoModifiers) {
    std::optional<bool> answer;
    press(VirtualKey::rightArrow, 0, answer);
    clock.advance(50ms);
    EXPECT_EQ(poster.posted(), (std::vector<PostedKeyEvent>{{124, 0, KeyDirection::down}, {124, 0, KeyDirection::up}}));
}

TEST_F(KeyEventSenderTest, CancellingTheCallerStillReleasesTheKey) {
    std::optional<bool> answer;
    const TaskHandle handle = press(VirtualKey::escape, 0, answer);
    clock.advance(10ms);
    handle.cancel();
    clock.advance(40ms);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(poster.posted().size(), 2u);
}

TEST_F(KeyEventSenderTest, SecondPressFollowsTheFirstRelease) {
    std::vector<PostedKeyEvent> order;
    startTask([&](CancellationToken) -> QCoro::Task<> {
        co_await sendKeyEvent(poster, clock, VirtualKey::digit1, 0, Logger("test", "Keys"));
        co_await sendKeyEvent(poster, clock, VirtualKey::digit2, 0, Logger("test", "Keys"));
    });
    clock.advance(1s);
    EXPECT_EQ(poster.posted(), (std::vector<PostedKeyEvent>{{18, 0, KeyDirection::down},
                                                            {18, 0, KeyDirection::up},
                                                            {19, 0, KeyDirection::down},
                                                            {19, 0, KeyDirection::up}}));
}

struct RefusalCase {
    const char* name;
    bool trusted;
    QString line;
};
TAMVELO_PRINT_CASE_BY_NAME(RefusalCase)

class KeyRefusalTest : public KeyEventSenderTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(KeyRefusalTest, PostsNothingAndLogsOneLine) {
    poster.setTrusted(GetParam().trusted);
    poster.makeUnpostable(VirtualKey::b);
    std::optional<bool> answer;
    press(VirtualKey::b, 0, answer);
    clock.advance(1s);
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(poster.posted().empty());
    EXPECT_EQ(log.messages("Keys"), QStringList{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Refusals, KeyRefusalTest,
                         testing::Values(RefusalCase{"Untrusted", false, "CGEvent blocked, Accessibility not granted"},
                                         RefusalCase{"KeyCannotBeMade", true, "Failed to create CGEvent"}),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace tamvelo
