// The deep-link router's grammar: which links it takes and as what, which it refuses with a
// log line, which it leaves to the sign-in silently, and that a refusal changes nothing.
#include "TamveloData/DeepLinkRouter.h"

#include "Platform/Log.h"
#include "support/BackendTestUser.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

using Action = DeepLinkRouter::PendingAction;

const QString kToken128 = QString(128, u'a');
const QString kContactId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
constexpr auto kUntrusted = "Deep link: rejected URL from an untrusted source";
constexpr auto kBadCode = "Deep link: invalid session code format";
constexpr auto kBadToken = "Deep link: invalid token format";

struct RouterLinkCase {
    const char* name;
    QString url;
    std::optional<Action> action;  // none: refused
    QString logLine;               // the one line written, none for a silent refusal
};

class DeepLinkGrammarTest : public testing::TestWithParam<RouterLinkCase> {};

TEST_P(DeepLinkGrammarTest, TakesOnlyWellFormedLinksOfTheProduct) {
    const RouterLinkCase& c = GetParam();
    auto client = test::makeStandInClient();
    DeepLinkRouter router(*client);
    LogCapture log;
    const QUrl url(c.url, QUrl::StrictMode);
    EXPECT_EQ(router.handle(url), c.action.has_value());
    EXPECT_EQ(router.pendingAction(), c.action);
    const QStringList lines = log.messages(QStringLiteral("DeepLinkRouter"));
    EXPECT_EQ(lines, c.logLine.isEmpty() ? QStringList() : QStringList{c.logLine});
    // Nothing of the link ever reaches the log.
    for (const QString& line : lines) {
        if (c.action) {
            EXPECT_FALSE(line.contains(c.action->code, Qt::CaseInsensitive) && !c.action->code.isEmpty());
            EXPECT_FALSE(line.contains(c.action->token) && !c.action->token.isEmpty());
        }
    }
    if (!c.action) {
        EXPECT_FALSE(router.showJoinConfirmation());
        EXPECT_FALSE(router.showSessionJoinConfirmation());
        EXPECT_FALSE(router.showContactConfirmation());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeepLinkGrammarTest,
    testing::Values(
        // Live-session codes.
        RouterLinkCase{"sessionCustomScheme", "tamvelo://session/abc234", Action::joinSession("ABC234"),
                 "Deep link: join session via custom scheme"},
        RouterLinkCase{"sessionFurtherPartsIgnored", "tamvelo://session/ABC234/more/parts", Action::joinSession("ABC234"),
                 "Deep link: join session via custom scheme"},
        RouterLinkCase{"sessionFiveCharacters", "tamvelo://session/ABC23", std::nullopt, kBadCode},
        RouterLinkCase{"sessionWithI", "tamvelo://session/ABC2I4", std::nullopt, kBadCode},
        RouterLinkCase{"sessionSevenCharacters", "tamvelo://session/ABC2345", std::nullopt, kBadCode},
        RouterLinkCase{"sessionWithoutCode", "tamvelo://session", std::nullopt, ""},
        RouterLinkCase{"sessionEncodedSlash", "tamvelo://session/ABC%2F34", std::nullopt, kBadCode},
        RouterLinkCase{"webSession", "https://tamvelo.app/s/ABC234", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        RouterLinkCase{"webSessionLowerCase", "https://www.tamvelo.app/s/xyz789", Action::joinSession("XYZ789"),
                 "Deep link: join session via universal link"},
        RouterLinkCase{"webSessionZero", "https://tamvelo.app/s/ab0c12", std::nullopt, kBadCode},
        RouterLinkCase{"webSessionCapitalS", "https://tamvelo.app/S/ABC234", std::nullopt, ""},
        RouterLinkCase{"webSessionTrailingSlash", "https://tamvelo.app/s/ABC234/", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        RouterLinkCase{"webSessionThreeParts", "https://tamvelo.app/s/ABC234/x", std::nullopt, ""},
        RouterLinkCase{"webHostInCapitals", "https://TAMVELO.APP/s/ABC234", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        RouterLinkCase{"customSchemeAnyHostS", "tamvelo://anyhost/s/ABC234", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        // Share-link tokens.
        RouterLinkCase{"webJoin", "https://auth.tamvelo.app/join/AbC-_9", Action::joinPresentation("AbC-_9"),
                 "Deep link: join presentation via token"},
        RouterLinkCase{"webJoinHttp", "http://tamvelo.app/join/Tk_1", Action::joinPresentation("Tk_1"),
                 "Deep link: join presentation via token"},
        RouterLinkCase{"customJoinIsAHost", "tamvelo://join/TOKEN", std::nullopt, ""},
        RouterLinkCase{"customJoinUnderAnyHost", "tamvelo://x/join/TOKEN", Action::joinPresentation("TOKEN"),
                 "Deep link: join presentation via token"},
        RouterLinkCase{"token128", "https://tamvelo.app/join/" + kToken128, Action::joinPresentation(kToken128),
                 "Deep link: join presentation via token"},
        RouterLinkCase{"token129", "https://tamvelo.app/join/" + kToken128 + "a", std::nullopt, kBadToken},
        RouterLinkCase{"tokenFullStop", "https://tamvelo.app/join/ab.c", std::nullopt, kBadToken},
        RouterLinkCase{"tokenEncodedSpace", "https://tamvelo.app/join/ab%20c", std::nullopt, kBadToken},
        RouterLinkCase{"tokenEncodedNewline", "https://tamvelo.app/join/abc%0A", std::nullopt, kBadToken},
        RouterLinkCase{"tokenNonAscii", "https://tamvelo.app/join/ab%C3%A9", std::nullopt, kBadToken},
        // Contacts.
        RouterLinkCase{"contact", "tamvelo://contact?id=" + kContactId, Action::addContact(QUuid::fromString(kContactId)),
                 "Deep link: add contact via QR code"},
        RouterLinkCase{"contactLowerCase", "tamvelo://contact?id=" + kContactId.toLower(),
                 Action::addContact(QUuid::fromString(kContactId)), "Deep link: add contact via QR code"},
        RouterLinkCase{"contactOtherItemFirst", "tamvelo://contact?x=1&id=" + kContactId,
                 Action::addContact(QUuid::fromString(kContactId)), "Deep link: add contact via QR code"},
        RouterLinkCase{"contactNotAUuid", "tamvelo://contact?id=42", std::nullopt, ""},
        RouterLinkCase{"contactBraces", "tamvelo://contact?id=%7B" + kContactId + "%7D", std::nullopt, ""},
        RouterLinkCase{"contactNoValue", "tamvelo://contact?id", std::nullopt, ""},
        RouterLinkCase{"contactEmptyValue", "tamvelo://contact?id=", std::nullopt, ""},
        RouterLinkCase{"contactNoId", "tamvelo://contact?user=" + kContactId, std::nullopt, ""},
        RouterLinkCase{"contactNoQuery", "tamvelo://contact", std::nullopt, ""},
        RouterLinkCase{"contactOnTheWeb", "https://tamvelo.app/contact?id=" + kContactId, std::nullopt, ""},
        // Trust.
        RouterLinkCase{"otherHost", "https://evil.example/s/ABC234", std::nullopt, kUntrusted},
        RouterLinkCase{"lookalikeHost", "https://tamvelo.app.evil.example/join/tok", std::nullopt, kUntrusted},
        RouterLinkCase{"userInfoTrick", "https://tamvelo.app@evil.example/s/ABC234", std::nullopt, kUntrusted},
        RouterLinkCase{"otherScheme", "ftp://tamvelo.app/s/ABC234", std::nullopt, kUntrusted},
        RouterLinkCase{"noHost", "https:/s/ABC234", std::nullopt, kUntrusted},
        RouterLinkCase{"noScheme", "/s/ABC234", std::nullopt, kUntrusted},
        // The sign-in's own callbacks are not the router's.
        RouterLinkCase{"loginCallback", "tamvelo://login-callback?code=abc", std::nullopt, ""},
        RouterLinkCase{"resetCallback", "tamvelo://reset-callback#access_token=x", std::nullopt, ""}),
    [](const testing::TestParamInfo<RouterLinkCase>& info) { return std::string(info.param.name); });

struct CodeCase {
    const char* code;
    bool valid;
};

TEST(DeepLinkRouterRulesTest, SessionCodesUseTheThirtyTwoSymbolAlphabetAndAreCaseSensitive) {
    for (const CodeCase& c : {CodeCase{"ABC234", true}, CodeCase{"ZZZZZZ", true}, CodeCase{"223456", true},
                              CodeCase{"abc234", false}, CodeCase{"ABCDE1", false}, CodeCase{"ABCDEO", false},
                              CodeCase{"ABCDEI", false}, CodeCase{"ABC 34", false}, CodeCase{"", false},
                              CodeCase{"ABC2345", false}})
        EXPECT_EQ(DeepLinkRouter::isValidSessionCode(QString::fromLatin1(c.code)), c.valid) << c.code;
}

TEST(DeepLinkRouterRulesTest, AnAcceptedLinkReplacesTheActionButLeavesOtherKindsFlagsRaised) {
    auto client = test::makeStandInClient();
    DeepLinkRouter router(*client);
    QSignalSpy sessionFlag(&router, &DeepLinkRouter::showSessionJoinConfirmationChanged);
    ASSERT_TRUE(router.handle(QUrl("https://tamvelo.app/join/first")));
    EXPECT_TRUE(router.showJoinConfirmation());
    ASSERT_TRUE(router.handle(QUrl("tamvelo://session/ABC234")));
    EXPECT_EQ(router.pendingAction(), Action::joinSession("ABC234"));
    EXPECT_TRUE(router.showJoinConfirmation());  // the first kind's flag stays
    EXPECT_TRUE(router.showSessionJoinConfirmation());
    EXPECT_EQ(sessionFlag.count(), 1);

    // A refused link changes nothing at all.
    EXPECT_FALSE(router.handle(QUrl("https://tamvelo.app/join/bad.token")));
    EXPECT_EQ(router.pendingAction(), Action::joinSession("ABC234"));

    router.setDidCompleteJoin(true);
    router.reset();
    EXPECT_EQ(router.pendingAction(), std::nullopt);
    EXPECT_FALSE(router.showJoinConfirmation());
    EXPECT_FALSE(router.showSessionJoinConfirmation());
    EXPECT_TRUE(router.didCompleteJoin());  // its observer takes it down itself
    EXPECT_EQ(sessionFlag.count(), 2);
}

}  // namespace
