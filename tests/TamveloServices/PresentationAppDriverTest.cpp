// The Keynote and PowerPoint drivers: finding the application, the presentation name from
// window titles, and typed slide jumps that reach only the application itself.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/ManualClock.h"
#include "Platform/TaskHandle.h"
#include "TamveloServices/KeynoteService.h"
#include "TamveloServices/PowerPointService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

constexpr std::int32_t kAppPid = 501;
constexpr std::int32_t kOtherPid = 777;

RunningApplication app(std::int32_t pid, const QString& identifier, bool active = false) {
    return RunningApplication{identifier, pid, identifier, active};
}

WindowInfo window(std::int32_t pid, std::optional<QString> name, int layer = WindowLayer::normal) {
    return WindowInfo{pid, layer, std::move(name), QRectF(0, 0, 800, 600)};
}

std::vector<VirtualKeyCode> pressedKeys(const FakeKeyEventPoster& poster) {
    std::vector<VirtualKeyCode> keys;
    for (const auto& event : poster.posted())
        if (event.direction == KeyDirection::down) keys.push_back(event.key);
    return keys;
}

class DriverTest : public testing::Test {
protected:
    template <typename Driver>
    bool jump(Driver& driver, qint64 slide) {
        bool answer = false;
        startTask([&](CancellationToken) -> QCoro::Task<> { answer = co_await driver.goToSlide(slide); });
        clock.advance(10s);
        return answer;
    }

    FakeWorkspace workspace;
    FakeKeyEventPoster keys;
    ManualClock clock;
    KeynoteService keynote{workspace, keys, clock};
    PowerPointService powerPoint{workspace, keys, clock};
};

// --- presentation names from window titles ---------------------------------------------------

struct TitleCase {
    const char* name;
    bool keynote;
    std::vector<WindowInfo> windows;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(TitleCase)

class TitleTest : public DriverTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, NameComesFromTheFirstPresentationWindow) {
    const TitleCase& c = GetParam();
    workspace.setRunningApplications({app(kOtherPid, "org.example.Editor"),
                                      app(kAppPid, c.keynote ? "com.apple.iWork.Keynote" : "com.microsoft.Powerpoint")});
    workspace.setOnScreenWindows(c.windows);
    PresentationAppDriver& driver = c.keynote ? static_cast<PresentationAppDriver&>(keynote) : powerPoint;
    EXPECT_EQ(driver.readPresentationName(), c.expected);
    EXPECT_EQ(driver.lastError(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    testing::Values(
        TitleCase{"KeynoteEmDash", true, {window(kAppPid, QString::fromUtf8("Quarterly \u2014 Keynote"))}, "Quarterly"},
        TitleCase{"KeynoteHyphenAndExtension", true, {window(kAppPid, "Quarterly.key - Keynote")}, "Quarterly"},
        TitleCase{"KeynoteExtensionRemovedEverywhere", true,
                  {window(kAppPid, QString::fromUtf8("my.keynotes.key \u2014 Keynote"))}, "mynotes"},
        TitleCase{"PowerPointLongSuffix", false, {window(kAppPid, "Budget.pptx - Microsoft PowerPoint")}, "Budget"},
        TitleCase{"PowerPointOldExtension", false, {window(kAppPid, "Budget.ppt")}, "Budget"},
        TitleCase{"PowerPointEmDashLongSuffix", false,
                  {window(kAppPid, QString::fromUtf8("Plan \u2014 Microsoft PowerPoint"))}, "Plan"},
        TitleCase{"KeynotePlaceholderOnly", true, {window(kAppPid, "Keynote")}, "Keynote"},
        TitleCase{"PowerPointPlaceholders", false,
                  {window(kAppPid, "PowerPoint"), window(kAppPid, "Microsoft PowerPoint")}, "PowerPoint"},
        TitleCase{"PlaceholderAndUntitledSkipped", true,
                  {window(kAppPid, "Keynote"), window(kAppPid, QString()), window(kAppPid, std::nullopt),
                   window(kAppPid, "Roadmap.key")},
                  "Roadmap"},
        TitleCase{"OtherProcessWindowIgnored", true,
                  {window(kOtherPid, QString::fromUtf8("Stolen \u2014 Keynote")), window(kAppPid, "Mine.key")}, "Mine"},
        TitleCase{"NoWindowsGiveFallback", false, {}, "PowerPoint"},
        TitleCase{"FirstMatchingWindowWins", true, {window(kAppPid, "Front.key"), window(kAppPid, "Back.key")},
                  "Front"},
        TitleCase{"NameMayBecomeEmpty", true, {window(kAppPid, ".key")}, ""}),
    testing::PrintToStringParamName());

TEST_F(DriverTest, NotRunningGivesNoNameAndNoApplication) {
    workspace.setRunningApplications({app(kOtherPid, "com.apple.iWork.keynote"),  // identifiers match exactly
                                      RunningApplication{std::nullopt, 9, "anonymous", false}});
    workspace.setOnScreenWindows({window(kOtherPid, "Deck.key")});
    EXPECT_EQ(keynote.findRunningApp(), std::nullopt);
    EXPECT_EQ(keynote.readPresentationName(), std::nullopt);
}

TEST_F(DriverTest, FindsTheFirstApplicationWithItsIdentifier) {
    workspace.setRunningApplications({app(kOtherPid, "org.example"), app(kAppPid, "com.microsoft.Powerpoint"),
                                      app(kAppPid + 1, "com.microsoft.Powerpoint")});
    const auto found = powerPoint.findRunningApp();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processIdentifier, kAppPid);
}

// --- typed jumps -------------------------------------------------------------------------------

struct JumpCase {
    const char* name;
    qint64 slide;
    std::vector<VirtualKeyCode> keys;
};
TAMVELO_PRINT_CASE_BY_NAME(JumpCase)

class JumpTest : public DriverTest, public testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, TypesTheDigitsThenReturnIntoTheActivatedApplication) {
    workspace.setRunningApplications({app(kOtherPid, "org.example.Editor", true), app(kAppPid, "com.apple.iWork.Keynote")});
    EXPECT_TRUE(jump(keynote, GetParam().slide));
    EXPECT_EQ(workspace.activations(), std::vector<std::int32_t>{kAppPid});
    EXPECT_EQ(pressedKeys(keys), GetParam().keys);
    for (const auto& event : keys.posted()) EXPECT_EQ(event.flags, 0u);
}

INSTANTIATE_TEST_SUITE_P(Jumps, JumpTest,
                         testing::Values(JumpCase{"Twelve", 12, {18, 19, 36}}, JumpCase{"Zero", 0, {29, 36}},
                                         JumpCase{"NegativeSkipsTheSign", -3, {20, 36}},
                                         JumpCase{"EveryDigit", 1234567890, {18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 36}}),
                         testing::PrintToStringParamName());

TEST_F(DriverTest, JumpWaitsAfterActivationAndAfterEachDigit) {
    workspace.setRunningApplications({app(kAppPid, "com.apple.iWork.Keynote")});
    bool answer = false;
    startTask([&](CancellationToken) -> QCoro::Task<> { answer = co_await keynote.goToSlide(12); });
    clock.advance(99ms);
    EXPECT_TRUE(keys.posted().empty());
    clock.advance(1ms);  // 100 ms: the first key goes down
    EXPECT_EQ(pressedKeys(keys), (std::vector<VirtualKeyCode>{18}));
    clock.advance(99ms);  // held 50 ms, then 50 ms after the digit
    EXPECT_EQ(pressedKeys(keys), (std::vector<VirtualKeyCode>{18}));
    clock.advance(1ms);  // 200 ms
    EXPECT_EQ(pressedKeys(keys), (std::vector<VirtualKeyCode>{18, 19}));
    clock.advance(100ms);  // 300 ms: Return
    EXPECT_EQ(pressedKeys(keys), (std::vector<VirtualKeyCode>{18, 19, 36}));
    EXPECT_FALSE(answer);
    clock.advance(50ms);
    EXPECT_TRUE(answer);
    EXPECT_EQ(keys.posted().size(), 6u);
}

TEST_F(DriverTest, RefusedDigitStopsTheJumpBeforeReturn) {
    workspace.setRunningApplications({app(kAppPid, "com.apple.iWork.Keynote")});
    keys.makeUnpostable(VirtualKey::digit2);
    EXPECT_FALSE(jump(keynote, 12));
    EXPECT_EQ(pressedKeys(keys), (std::vector<VirtualKeyCode>{18}));
}

TEST_F(DriverTest, UntrustedJumpSendsNothing) {
    workspace.setRunningApplications({app(kAppPid, "com.microsoft.Powerpoint")});
    keys.setTrusted(false);
    LogCapture log;
    EXPECT_FALSE(jump(powerPoint, 7));
    EXPECT_TRUE(keys.posted().empty());
    EXPECT_EQ(log.messages("PowerPoint"), QStringList{"CGEvent blocked, Accessibility not granted"});
}

TEST_F(DriverTest, JumpIntoAnApplicationThatIsNotRunningSendsNothing) {
    workspace.setRunningApplications({app(kOtherPid, "org.example.Editor", true)});
    EXPECT_FALSE(jump(keynote, 3));
    EXPECT_TRUE(keys.posted().empty());
    EXPECT_TRUE(workspace.activations().empty());
}

TEST_F(DriverTest, JumpStopsWhenAnotherApplicationComesToTheFront) {
    workspace.setRunningApplications({app(kOtherPid, "org.example.Editor"), app(kAppPid, "com.apple.iWork.Keynote")});
    bool answer = true;
    startTask([&](CancellationToken) -> QCoro::Task<> { answer = co_await keynote.goToSlide(45); });
    clock.advance(150ms);  // the first digit is out
    workspace.activate(kOtherPid);
    clock.advance(10s);
    EXPECT_FALSE(answer);
    EXPECT_EQ(pressedKeys(keys), (std::vector<VirtualKeyCode>{21}));
}

TEST_F(DriverTest, KeyCommandGoesOnlyToTheFrontmostApplication) {
    workspace.setRunningApplications({app(kAppPid, "com.microsoft.Powerpoint")});
    bool answer = false;
    startTask([&](CancellationToken) -> QCoro::Task<> {
        answer = co_await powerPoint.sendKeyCommand(VirtualKey::returnKey, KeyEventFlag::command | KeyEventFlag::shift);
    });
    clock.advance(1s);
    EXPECT_TRUE(answer);
    const std::vector<PostedKeyEvent> expected{{36, 0x120000, KeyDirection::down}, {36, 0x120000, KeyDirection::up}};
    EXPECT_EQ(keys.posted(), expected);
}

}  // namespace
}  // namespace tamvelo
