// The root view's choice of screen.
#include "Platform/UserDefaults.h"
#include "ShellTestSupport.h"
#include "TamveloMac/app/RootViewModel.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using Screen = RootViewModel::Screen;

struct ScreenCase {
    const char* name;
    bool isLoading;
    bool isAuthenticated;
    bool onboarded;
    Screen expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ScreenCase)

class RootScreenTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(RootScreenTest, ChoosesTheScreen) {
    const ScreenCase& c = GetParam();
    EXPECT_EQ(RootViewModel::screenFor(c.isLoading, c.isAuthenticated, c.onboarded), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RootScreenTest,
    testing::Values(ScreenCase{"loadingWinsOverEverything", true, true, true, Screen::Launch},
                    ScreenCase{"loadingNobody", true, false, false, Screen::Launch},
                    ScreenCase{"nobodySignedIn", false, false, true, Screen::SignIn},
                    ScreenCase{"signedInNotOnboarded", false, true, false, Screen::Onboarding},
                    ScreenCase{"signedInOnboarded", false, true, true, Screen::Main}),
    [](const auto& info) { return std::string(info.param.name); });

class RootViewModelTest : public testing::Test {
protected:
    std::unique_ptr<RootViewModel> make() {
        return std::make_unique<RootViewModel>(m_auth, m_defaults);
    }
    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
    test::ScriptedAuthState m_auth;
};

TEST_F(RootViewModelTest, LaunchThenSignInWithoutStoredSession) {
    auto root = make();
    EXPECT_EQ(root->screen(), Screen::Launch);
    EXPECT_EQ(root->screenName(), "launch");
    root->start();
    root->start();  // once per root view
    EXPECT_EQ(m_auth.checks, 1);
    m_auth.finishLoading();
    EXPECT_EQ(root->screen(), Screen::SignIn);
}

TEST_F(RootViewModelTest, StoredSessionGoesStraightToMainWhenOnboarded) {
    m_defaults.set("hasCompletedOnboarding", true);
    auto root = make();
    QSignalSpy screens(root.get(), &RootViewModel::screenChanged);
    m_auth.signIn("user-1");
    m_auth.finishLoading();
    EXPECT_EQ(root->screen(), Screen::Main);
    EXPECT_EQ(screens.count(), 1);  // launch → main, no sign-in in between
}

TEST_F(RootViewModelTest, OnboardingCompletesWithoutRestart) {
    auto root = make();
    m_auth.signIn("user-1");
    m_auth.finishLoading();
    EXPECT_EQ(root->screen(), Screen::Onboarding);
    root->setHasCompletedOnboarding(true);
    EXPECT_TRUE(m_defaults.boolValue("hasCompletedOnboarding"));
    EXPECT_EQ(root->screen(), Screen::Main);
}

TEST_F(RootViewModelTest, SignOutReturnsToSignIn) {
    m_defaults.set("hasCompletedOnboarding", true);
    auto root = make();
    m_auth.signIn("user-1");
    m_auth.finishLoading();
    m_auth.signOut();
    EXPECT_EQ(root->screen(), Screen::SignIn);
}

}  // namespace
}  // namespace tamvelo
