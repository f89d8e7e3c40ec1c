// The root view's choice of screen and its reaction to changes of the signed-in user.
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
        return std::make_unique<RootViewModel>(
            m_auth, m_defaults,
            RootViewModel::SignOutActions{[this] { ++m_cacheClears; }, [this] { ++m_sessionEnds; },
                                          [this] { ++m_presentationCloses; }});
    }
    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
    test::ScriptedAuthState m_auth;
    int m_cacheClears = 0;
    int m_sessionEnds = 0;
    int m_presentationCloses = 0;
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
    EXPECT_EQ(m_cacheClears, 0);  // nobody was signed in: nothing to clear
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

struct UserChangeCase {
    const char* name;
    std::vector<QString> users;  // successive user ids; empty: signed out
    int expectedClears;
};
TAMVELO_PRINT_CASE_BY_NAME(UserChangeCase)

class RootUserChangeTest : public RootViewModelTest, public testing::WithParamInterface<UserChangeCase> {};

TEST_P(RootUserChangeTest, ClearsOnSignOutAndSwitch) {
    auto root = make();
    m_auth.finishLoading();
    for (const QString& user : GetParam().users) {
        if (user.isEmpty()) m_auth.signOutNow();
        else m_auth.signIn(user);
    }
    EXPECT_EQ(m_cacheClears, GetParam().expectedClears);
    EXPECT_EQ(m_sessionEnds, GetParam().expectedClears);
    EXPECT_EQ(m_presentationCloses, GetParam().expectedClears);  // the slideshow ends with the user
}

INSTANTIATE_TEST_SUITE_P(
    Table, RootUserChangeTest,
    testing::Values(UserChangeCase{"signInClearsNothing", {"a"}, 0},
                    UserChangeCase{"signOutClearsOnce", {"a", ""}, 1},
                    UserChangeCase{"signInAgainAfterSignOut", {"a", "", "a"}, 1},
                    UserChangeCase{"sameUserAgain", {"a", "a"}, 0},
                    UserChangeCase{"switchToAnotherUserClears", {"a", "b"}, 1},
                    UserChangeCase{"switchThenSignOut", {"a", "b", ""}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootViewModelTest, SignOutReturnsToSignIn) {
    m_defaults.set("hasCompletedOnboarding", true);
    auto root = make();
    m_auth.signIn("user-1");
    m_auth.finishLoading();
    m_auth.signOut();
    EXPECT_EQ(root->screen(), Screen::SignIn);
    EXPECT_EQ(m_cacheClears, 1);
}

}  // namespace
}  // namespace tamvelo
