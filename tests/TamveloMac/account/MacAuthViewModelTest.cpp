// The sign-in screen end to end against the running backend stand-in: the test plays the
// browser's part (fetches the authorize page, posts its form as a user would and follows to
// the callback), the client exchanges the code, and the sign-in state follows the client.
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "SignInTestSupport.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/account/MacAuthViewModel.h"
#include "TamveloMac/account/WebAuthenticationWindow.h"
#include "support/RunUntil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct SignInRig {
    std::shared_ptr<test::StandInWebAuthentication> web;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<MacAuthState> state;
    CancellationToken listening;
    QCoro::Task<> listener;

    explicit SignInRig(const QString& email, const QString& name = QStringLiteral("Signing Person"))
        : web(std::make_shared<test::StandInWebAuthentication>(email, name)),
          client([this] {
              BackendClientOptions options;
              options.webAuthentication = web;
              return test::makeStandInClient(std::move(options));
          }()),
          state(std::make_unique<MacAuthState>(*client, test::noDeletion())),
          listener(state->checkSessionAndListen(listening)) {
        test::waitUntil(state.get(), SIGNAL(isLoadingChanged()), [this] { return !state->isLoading(); });
    }
    ~SignInRig() {
        listening.cancel();
        QCoro::waitFor(listener);
    }
};

QStringList metricLines(const LogCapture& logs) {
    return logs.messages(QStringLiteral("Engagement")).filter(QStringLiteral("metric=auth.sign_in."));
}

void finishAttempt(MacAuthViewModel& model) {
    QSignalSpy finished(&model, &MacAuthViewModel::attemptFinished);
    model.signIn();
    if (finished.isEmpty()) {
        ASSERT_TRUE(finished.wait(20000));
    }
}

TEST(MacAuthViewModelTest, GoogleButtonSignsInThroughTheBackendPage) {
    const QString email = test::uniqueEmail(QStringLiteral("button"));
    SignInRig rig(email, QStringLiteral("Button Person"));
    MacAuthViewModel model(*rig.client, [] { return std::optional(QUrl(QString::fromLatin1(test::kTestRedirect))); });
    LogCapture logs;

    QSignalSpy loading(&model, &MacAuthViewModel::isLoadingChanged);
    finishAttempt(model);

    EXPECT_GE(loading.count(), 2);  // on, then off
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.hasError());
    ASSERT_TRUE(test::waitUntil(rig.state.get(), SIGNAL(userChanged()), [&] { return rig.state->isAuthenticated(); }));
    EXPECT_EQ(rig.state->userEmail(), email);
    EXPECT_EQ(rig.state->userDisplayName(), "Button Person");
    EXPECT_EQ(metricLines(logs), QStringList({"metric=auth.sign_in.started provider=google platform=macos",
                                              "metric=auth.sign_in.succeeded provider=google platform=macos"}));
}

TEST(MacAuthViewModelTest, ClosingTheWindowShowsNothingAndEnablesTheButton) {
    SignInRig rig(test::uniqueEmail(QStringLiteral("cancel")));
    rig.web->setCancelling(true);
    MacAuthViewModel model(*rig.client, [] { return std::optional(QUrl(QString::fromLatin1(test::kTestRedirect))); });
    LogCapture logs;
    finishAttempt(model);
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.hasError());
    EXPECT_FALSE(rig.state->isAuthenticated());
    EXPECT_EQ(metricLines(logs).last(), "metric=auth.sign_in.cancelled provider=google platform=macos");
}

// A sign-in window the user leaves open: it waits until the attempt is stopped.
class WindowLeftOpen final : public WebAuthenticationSession {
public:
    bool opened = false;
    bool closedByStop = false;

    QCoro::Task<QUrl> authenticate(QUrl, QString, CancellationToken token) override {
        opened = true;
        try {
            co_await m_clock.sleep(std::chrono::hours(1), token);
        } catch (const CancellationError&) {
            closedByStop = true;
            throw;
        }
        throw WebAuthenticationError(WebAuthenticationError::Code::CanceledLogin);
    }

private:
    ManualClock m_clock;
};

TEST(MacAuthViewModelTest, TheScreenGoingStopsItsAttemptAndClosesTheWindow) {
    const auto web = std::make_shared<WindowLeftOpen>();
    BackendClientOptions options;
    options.webAuthentication = web;
    const std::unique_ptr<BackendClient> client = test::makeStandInClient(std::move(options));
    const int running = TaskHandle::runningBodies();
    {
        MacAuthViewModel model(*client, [] { return std::optional(QUrl(QString::fromLatin1(test::kTestRedirect))); });
        model.signIn();
        ASSERT_TRUE(web->opened);
    }
    // As at quit: the screen goes with the window still open, and the attempt ends with it.
    // (Tasks of the tests before may end meanwhile, so the count may go below where it was.)
    EXPECT_TRUE(test::runUntil([&] { return web->closedByStop && TaskHandle::runningBodies() <= running; }, 10000));
}

TEST(MacAuthViewModelTest, WithoutClientIdentifierCannotStart) {
    SignInRig rig(test::uniqueEmail(QStringLiteral("nostart")));
    MacAuthViewModel model(*rig.client, [] { return std::optional<QUrl>(); });
    LogCapture logs;
    QSignalSpy loading(&model, &MacAuthViewModel::isLoadingChanged);
    model.signIn();
    EXPECT_EQ(loading.count(), 0);  // the spinner never shows
    EXPECT_TRUE(model.hasError());
    EXPECT_EQ(model.errorMessageText(), L10n::localized(QStringLiteral("auth.error.cannotStart")));
    EXPECT_EQ(metricLines(logs), QStringList({"metric=auth.sign_in.failed provider=google platform=macos"}));
}

TEST(MacAuthViewModelTest, RefusedSignInAsksToTryAgainAndTheNextTapClearsIt) {
    SignInRig rig(test::uniqueEmail(QStringLiteral("refused")));
    // The backend refuses a redirect address it does not know.
    QUrl redirect(QStringLiteral("https://elsewhere.example/callback"));
    MacAuthViewModel model(*rig.client, [&] { return std::optional(redirect); });
    finishAttempt(model);
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.errorMessageText(), L10n::localized(QStringLiteral("auth.error.tryAgain")));
    EXPECT_FALSE(rig.state->isAuthenticated());

    // The next tap clears the text while it runs, and this time it succeeds.
    redirect = QUrl(QString::fromLatin1(test::kTestRedirect));
    QSignalSpy errors(&model, &MacAuthViewModel::errorMessageChanged);
    model.signIn();
    EXPECT_TRUE(model.isLoading());
    EXPECT_FALSE(model.hasError());
    model.signIn();  // a second tap while it runs does nothing
    QSignalSpy finished(&model, &MacAuthViewModel::attemptFinished);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(model.hasError());
    EXPECT_EQ(finished.count(), 1);
    ASSERT_TRUE(test::waitUntil(rig.state.get(), SIGNAL(userChanged()), [&] { return rig.state->isAuthenticated(); }));
}

TEST(WebAuthenticationWindowTest, RecognisesOnlyTheCallbackScheme) {
    EXPECT_TRUE(WebAuthenticationWindow::isCallback(QUrl("tamvelo://auth-callback?code=1"), "tamvelo"));
    EXPECT_TRUE(WebAuthenticationWindow::isCallback(QUrl("Tamvelo://auth-callback"), "tamvelo"));
    EXPECT_FALSE(WebAuthenticationWindow::isCallback(QUrl("https://tamvelo.app/callback"), "tamvelo"));
    EXPECT_FALSE(WebAuthenticationWindow::isCallback(QUrl("tamvelo://x"), ""));
}

TEST(WebAuthenticationWindowTest, OnlyTheRedirectTheFlowAskedForCompletesIt) {
    const QUrl redirect("com.googleusercontent.apps.tamvelo-local://google/callback");
    const QString scheme = redirect.scheme();
    const QUrl authorize("http://127.0.0.1:1/auth/v1/authorize?provider=google&redirect_to=" +
                         QString::fromLatin1(QUrl::toPercentEncoding(redirect.toString())) + "&code_challenge=x");
    EXPECT_EQ(WebAuthenticationWindow::redirectOf(authorize), redirect);
    EXPECT_TRUE(WebAuthenticationWindow::isExpectedCallback(
        QUrl("com.googleusercontent.apps.tamvelo-local://google/callback?code=abc"), redirect, scheme));
    EXPECT_FALSE(WebAuthenticationWindow::isExpectedCallback(
        QUrl("com.googleusercontent.apps.tamvelo-local://google/other?code=abc"), redirect, scheme));
    EXPECT_FALSE(WebAuthenticationWindow::isExpectedCallback(
        QUrl("com.googleusercontent.apps.tamvelo-local://elsewhere/callback?code=abc"), redirect, scheme));
    EXPECT_FALSE(WebAuthenticationWindow::isExpectedCallback(QUrl("tamvelo://google/callback?code=abc"), redirect, scheme));
    // Without a redirect in the authorize address, the scheme decides.
    EXPECT_TRUE(WebAuthenticationWindow::redirectOf(QUrl("http://127.0.0.1:1/auth/v1/authorize")).isEmpty());
    EXPECT_TRUE(WebAuthenticationWindow::isExpectedCallback(QUrl("tamvelo://x?code=1"), QUrl(), "tamvelo"));
}

}  // namespace
}  // namespace tamvelo
