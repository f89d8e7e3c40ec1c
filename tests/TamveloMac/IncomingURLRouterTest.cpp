// Incoming links: the window always comes forward; a link the deep-link router takes stops
// there; an authentication callback completes a sign-in only when it answers a flow this
// instance started, once; everything else is dropped.
#include "ShellTestSupport.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloMac/AuthCallbackHandling.h"
#include "TamveloMac/DeepLinkHandling.h"
#include "TamveloMac/IncomingURLRouter.h"
#include "TamveloMac/PendingSignInFlows.h"
#include "support/TestSupport.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// Takes what the parser recognises, except the two authentication callbacks.
struct ParsingDeepLinks final : DeepLinkHandling {
    QList<QUrl> taken;
    bool handle(const QUrl& url) override {
        const auto link = DeepLinkParser::parse(url);
        if (!link || link->isAuthCallback()) return false;
        taken.append(url);
        return true;
    }
};

struct RecordingCallbacks final : AuthCallbackHandling {
    QList<QPair<QUrl, PendingSignIn>> completed;
    void completeSignIn(const QUrl& url, const PendingSignIn& flow) override { completed.append({url, flow}); }
};

struct RouteCase {
    const char* name;
    // "{state}" is replaced by the state of a flow that the test started.
    QString link;
    bool startFlow;
    IncomingURLRouter::Outcome expected;
};
TAMVELO_PRINT_CASE_BY_NAME(RouteCase)

class IncomingURLRouterTest : public testing::TestWithParam<RouteCase> {
protected:
    test::RecordingShell m_shell;
    ParsingDeepLinks m_deepLinks;
    PendingSignInFlows m_flows;
    RecordingCallbacks m_callbacks;
    IncomingURLRouter m_router{m_shell, &m_deepLinks, &m_flows, &m_callbacks};
};

using Outcome = IncomingURLRouter::Outcome;

TEST_P(IncomingURLRouterTest, Routes) {
    const RouteCase& c = GetParam();
    QString link = c.link;
    if (c.startFlow) link.replace(QStringLiteral("{state}"), m_flows.begin().state);
    EXPECT_EQ(m_router.handleOpenURL(QUrl(link)), c.expected);
    EXPECT_EQ(m_shell.frontCount, 1);
    EXPECT_EQ(m_deepLinks.taken.size(), c.expected == Outcome::DeepLink ? 1 : 0);
    EXPECT_EQ(m_callbacks.completed.size(), c.expected == Outcome::SignInCallback ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IncomingURLRouterTest,
    testing::Values(
        RouteCase{"sessionLink", "tamvelo://session/ABC234", true, Outcome::DeepLink},
        RouteCase{"webSessionLink", "https://tamvelo.app/s/ABC234", false, Outcome::DeepLink},
        RouteCase{"callbackOfOurFlow", "tamvelo://login-callback?code=xyz&state={state}", true,
                  Outcome::SignInCallback},
        RouteCase{"callbackWithoutAnyFlow", "tamvelo://login-callback?code=xyz&state=abc", false, Outcome::Dropped},
        RouteCase{"callbackWithForeignState", "tamvelo://login-callback?code=xyz&state=forged", true,
                  Outcome::Dropped},
        RouteCase{"callbackWithoutState", "tamvelo://login-callback?code=xyz", true, Outcome::Dropped},
        RouteCase{"callbackRepeatingState", "tamvelo://login-callback?state={state}&state=other", true,
                  Outcome::Dropped},
        RouteCase{"resetCallbackIsNoSignIn", "tamvelo://reset-callback?state={state}", true, Outcome::Dropped},
        RouteCase{"stateOnAnotherHost", "tamvelo://pair?state={state}", true, Outcome::Dropped},
        RouteCase{"unknownLink", "tamvelo://nowhere", true, Outcome::Dropped},
        RouteCase{"otherScheme", "mailto:someone@example.com", true, Outcome::Dropped}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncomingURLRouterFlowTest, CallbackCompletesItsFlowOnlyOnce) {
    test::RecordingShell shell;
    PendingSignInFlows flows;
    RecordingCallbacks callbacks;
    IncomingURLRouter router(shell, nullptr, &flows, &callbacks);
    const PendingSignIn first = flows.begin();
    const PendingSignIn second = flows.begin();
    const QUrl callback("tamvelo://login-callback?code=c1&state=" + second.state);
    EXPECT_EQ(router.handleOpenURL(callback), IncomingURLRouter::Outcome::SignInCallback);
    ASSERT_EQ(callbacks.completed.size(), 1);
    EXPECT_EQ(callbacks.completed.front().second, second);  // the verifier of that flow
    EXPECT_EQ(router.handleOpenURL(callback), IncomingURLRouter::Outcome::Dropped);  // replay
    EXPECT_TRUE(flows.isWaiting());
    flows.cancel(first.state);
    EXPECT_FALSE(flows.isWaiting());
    EXPECT_EQ(router.handleOpenURL(QUrl("tamvelo://login-callback?state=" + first.state)),
              IncomingURLRouter::Outcome::Dropped);
    EXPECT_EQ(shell.frontCount, 3);
}

TEST(IncomingURLRouterFlowTest, WithoutSignInEveryCallbackIsDropped) {
    test::RecordingShell shell;
    IncomingURLRouter router(shell, nullptr, nullptr, nullptr);
    EXPECT_EQ(router.handleOpenURL(QUrl("tamvelo://login-callback?code=1&state=2")),
              IncomingURLRouter::Outcome::Dropped);
    EXPECT_EQ(shell.frontCount, 1);
}

TEST(PendingSignInFlowsTest, FlowsAreRandomWithS256Challenge) {
    PendingSignInFlows flows;
    const PendingSignIn a = flows.begin();
    const PendingSignIn b = flows.begin();
    EXPECT_NE(a.state, b.state);
    EXPECT_NE(a.codeVerifier, b.codeVerifier);
    EXPECT_EQ(a.state.size(), 43);  // 32 bytes, base64url without padding
    EXPECT_EQ(a.codeVerifier.size(), 43);
    EXPECT_EQ(a.codeChallenge, PendingSignInFlows::codeChallenge(a.codeVerifier));
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(PendingSignInFlows::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

}  // namespace
}  // namespace tamvelo
