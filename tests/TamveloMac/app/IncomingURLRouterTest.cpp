// Incoming links: the window always comes forward; a link the deep-link router takes stops
// there; a sign-in callback completes the sign-in the auth client is waiting for, with that
// flow's state and verifier, once; everything else is dropped.
#include "BackendClient/BackendClient.h"
#include "Platform/MainThread.h"
#include "Platform/ManualClock.h"
#include "ShellTestSupport.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloMac/app/links/DeepLinkHandling.h"
#include "TamveloMac/app/links/IncomingURLRouter.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/TestSupport.h"

#include <QUrl>
#include <QUrlQuery>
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

using Outcome = IncomingURLRouter::Outcome;

struct OrderCase {
    const char* name;
    QString link;
    bool signInTakes;  // what the auth client answers, when it is asked
    Outcome expected;
};
TAMVELO_PRINT_CASE_BY_NAME(OrderCase)

class IncomingURLRouterTest : public testing::TestWithParam<OrderCase> {};

TEST_P(IncomingURLRouterTest, DeepLinksFirstThenTheSignInElseDropped) {
    const OrderCase& c = GetParam();
    test::RecordingShell shell;
    ParsingDeepLinks deepLinks;
    QList<QUrl> offered;
    IncomingURLRouter router(shell, &deepLinks, [&](const QUrl& url) {
        offered.append(url);
        return c.signInTakes;
    });
    EXPECT_EQ(router.handleOpenURL(QUrl(c.link)), c.expected);
    EXPECT_EQ(shell.frontCount, 1);
    EXPECT_EQ(deepLinks.taken.size(), c.expected == Outcome::DeepLink ? 1 : 0);
    EXPECT_EQ(offered.size(), c.expected == Outcome::DeepLink ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IncomingURLRouterTest,
    testing::Values(OrderCase{"sessionLink", "tamvelo://session/ABC234", true, Outcome::DeepLink},
                    OrderCase{"webSessionLink", "https://tamvelo.app/s/ABC234", true, Outcome::DeepLink},
                    OrderCase{"callbackTaken", "tamvelo://auth-callback?code=x&state=y", true, Outcome::SignInCallback},
                    OrderCase{"callbackRefused", "tamvelo://auth-callback?code=x&state=y", false, Outcome::Dropped},
                    OrderCase{"otherScheme", "mailto:someone@example.com", false, Outcome::Dropped}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncomingURLRouterTest, WithoutSignInEveryCallbackIsDropped) {
    test::RecordingShell shell;
    IncomingURLRouter router(shell, nullptr, nullptr);
    EXPECT_EQ(router.handleOpenURL(QUrl("tamvelo://auth-callback?code=1&state=2")), Outcome::Dropped);
    EXPECT_EQ(shell.frontCount, 1);
}

// A sign-in page that sends its answer past the sign-in window: the stand-in's page is filled
// as a user would, and its callback reaches the application as a link from the desktop. The
// window stays open until the flow closes it.
class CallbackFromOutside final : public WebAuthenticationSession {
public:
    CallbackFromOutside(QString email, std::function<void(const QUrl&)> deliver)
        : m_page(std::move(email), QStringLiteral("Linked Person")), m_deliver(std::move(deliver)) {}
    int closedByFlow = 0;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CancellationToken token) override {
        const QUrl callback = co_await m_page.authenticate(url, callbackScheme, token);
        postToMainThread([deliver = m_deliver, callback] { deliver(callback); });
        try {
            co_await m_clock.sleep(std::chrono::hours(1), token);
        } catch (const CancellationError&) {
            ++closedByFlow;
            throw;
        }
        throw WebAuthenticationError(WebAuthenticationError::Code::CanceledLogin);
    }

private:
    test::StandInWebAuthentication m_page;
    std::function<void(const QUrl&)> m_deliver;
    ManualClock m_clock;
};

QUrl withQuery(QUrl url, const QList<QPair<QString, QString>>& items) {
    QUrlQuery query;
    query.setQueryItems(items);
    url.setQuery(query);
    return url;
}

// Links that look like the answer but are not: each is dropped and the flow keeps waiting,
// until the real callback completes it, once.
TEST(SignInCallbackTest, OnlyTheCallbackOfTheWaitingFlowCompletesIt) {
    test::RecordingShell shell;
    std::unique_ptr<BackendClient> client;
    IncomingURLRouter router(shell, nullptr, [&](const QUrl& url) { return client->auth().handleCallbackURL(url); });
    const QString email = test::uniqueEmail(QStringLiteral("outside"));
    QList<QPair<QString, Outcome>> outcomes;
    QUrl genuine;
    auto page = std::make_shared<CallbackFromOutside>(email, [&](const QUrl& callback) {
        genuine = callback;
        const QUrlQuery query(callback);
        const QString code = query.queryItemValue(QStringLiteral("code"));
        const QString state = query.queryItemValue(QStringLiteral("state"));
        QUrl bare = callback;
        bare.setQuery(QString());
        const QList<QPair<QString, QUrl>> links{
            {"forgedState", withQuery(bare, {{"code", code}, {"state", "forged"}})},
            {"noState", withQuery(bare, {{"code", code}})},
            {"stateTwice", withQuery(bare, {{"code", code}, {"state", state}, {"state", state}})},
            {"otherPath", withQuery(QUrl("tamvelo://elsewhere"), {{"code", code}, {"state", state}})},
            {"genuine", callback},
            {"replayed", callback}};
        for (const auto& [name, link] : links) outcomes.append({name, router.handleOpenURL(link)});
    });
    BackendClientOptions options;
    options.webAuthentication = page;
    client = test::makeStandInClient(std::move(options));

    const AuthSession session = test::awaitTask(client->auth().signInWithOAuth(QStringLiteral("google")));

    EXPECT_EQ(session.user.email, email);
    EXPECT_EQ(page->closedByFlow, 1);
    const QList<QPair<QString, Outcome>> expected{
        {"forgedState", Outcome::Dropped}, {"noState", Outcome::Dropped},        {"stateTwice", Outcome::Dropped},
        {"otherPath", Outcome::Dropped},   {"genuine", Outcome::SignInCallback}, {"replayed", Outcome::Dropped}};
    EXPECT_EQ(outcomes, expected);
    // After the flow, its callback is nobody's.
    EXPECT_EQ(router.handleOpenURL(genuine), Outcome::Dropped);
}

}  // namespace
}  // namespace tamvelo
