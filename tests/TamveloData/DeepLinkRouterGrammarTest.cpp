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

struct LinkCase {
    const char* name;
    QString url;
    std::optional<Action> action;  // none: refused
    QString logLine;               // the one line written, none for a silent refusal
};

class DeepLinkGrammarTest : public testing::TestWithParam<LinkCase> {};

TEST_P(DeepLinkGrammarTest, TakesOnlyWellFormedLinksOfTheProduct) {
    const LinkCase& c = GetParam();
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
        LinkCase{"sessionCustomScheme", "tamvelo://session/abc234", Action::joinSession("ABC234"),
                 "Deep link: join session via custom scheme"},
        LinkCase{"sessionFurtherPartsIgnored", "tamvelo://session/ABC234/more/parts", Action::joinSession("ABC234"),
                 "Deep link: join session via custom scheme"},
        LinkCase{"sessionFiveCharacters", "tamvelo://session/ABC23", std::nullopt, kBadCode},
        LinkCase{"sessionWithI", "tamvelo://session/ABC2I4", std::nullopt, kBadCode},
        LinkCase{"sessionSevenCharacters", "tamvelo://session/ABC2345", std::nullopt, kBadCode},
        LinkCase{"sessionWithoutCode", "tamvelo://session", std::nullopt, ""},
        LinkCase{"sessionEncodedSlash", "tamvelo://session/ABC%2F34", std::nullopt, kBadCode},
        LinkCase{"webSession", "https://tamvelo.app/s/ABC234", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        LinkCase{"webSessionLowerCase", "https://www.tamvelo.app/s/xyz789", Action::joinSession("XYZ789"),
                 "Deep link: join session via universal link"},
        LinkCase{"webSessionZero", "https://tamvelo.app/s/ab0c12", std::nullopt, kBadCode},
        LinkCase{"webSessionCapitalS", "https://tamvelo.app/S/ABC234", std::nullopt, ""},
        LinkCase{"webSessionTrailingSlash", "https://tamvelo.app/s/ABC234/", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        LinkCase{"webSessionThreeParts", "https://tamvelo.app/s/ABC234/x", std::nullopt, ""},
        LinkCase{"webHostInCapitals", "https://TAMVELO.APP/s/ABC234", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        LinkCase{"customSchemeAnyHostS", "tamvelo://anyhost/s/ABC234", Action::joinSession("ABC234"),
                 "Deep link: join session via universal link"},
        // Share-link tokens.
        LinkCase{"webJoin", "https://auth.tamvelo.app/join/AbC-_9", Action::joinPresentation("AbC-_9"),
                 "Deep link: join presentation via token"},
        LinkCase{"webJoinHttp", "http://tamvelo.app/join/Tk_1", Action::joinPresentation("Tk_1"),
                 "Deep link: join presentation via token"},
        LinkCase{"customJoinIsAHost", "tamvelo://join/TOKEN", std::nullopt, ""},
        LinkCase{"customJoinUnderAnyHost", "tamvelo://x/join/TOKEN", Action::joinPresentation("TOKEN"),
                 "Deep link: join presentation via token"},
        LinkCase{"token128", "https://tamvelo.app/join/" + kToken128, Action::joinPresentation(kToken128),
                 "Deep link: join presentation via token"},
        LinkCase{"token129", "https://tamvelo.app/join/" + kToken128 + "a", std::nullopt, kBadToken},
        LinkCase{"tokenFullStop", "https://tamvelo.app/join/ab.c", std::nullopt, kBadToken},
        LinkCase{"tokenEncodedSpace", "https://tamvelo.app/join/ab%20c", std::nullopt, kBadToken},
        LinkCase{"tokenEncodedNewline", "https://tamvelo.app/join/abc%0A", std::nullopt, kBadToken},
        LinkCase{"tokenNonAscii", "https://tamvelo.app/join/ab%C3%A9", std::nullopt, kBadToken},
        // Contacts.
        LinkCase{"contact", "tamvelo://contact?id=" + kContactId, Action::addContact(QUuid::fromString(kContactId)),
                 "Deep link: add contact via QR code"},
        LinkCase{"contactLowerCase", "tamvelo://contact?id=" + kContactId.toLower(),
                 Action::addContact(QUuid::fromString(kContactId)), "Deep link: add contact via QR code"},
        LinkCase{"contactOtherItemFirst", "tamvelo://contact?x=1&id=" + kContactId,
                 Action::addContact(QUuid::fromString(kContactId)), "Deep link: add contact via QR code"},
        LinkCase{"contactNotAUuid", "tamvelo://contact?id=42", std::nullopt, ""},
        LinkCase{"contactBraces", "tamvelo://contact?id=%7B" + kContactId + "%7D", std::nullopt, ""},
        LinkCase{"contactNoValue", "tamvelo://contact?id", std::nullopt, ""},
        LinkCase{"contactEmptyValue", "tamvelo://contact?id=", std::nullopt, ""},
        LinkCase{"contactNoId", "tamvelo://contact?user=" + kContactId, std::nullopt, ""},
        LinkCase{"contactNoQuery", "tamvelo://contact", std::nullopt, ""},
        LinkCase{"contactOnTheWeb", "https://tamvelo.app/contact?id=" + kContactId, std::nullopt, ""},
        // Trust.
        LinkCase{"otherHost", "https://evil.example/s/ABC234", std::nullopt, kUntrusted},
        LinkCase{"lookalikeHost", "https://tamvelo.app.evil.example/join/tok", std::nullopt, kUntrusted},
        LinkCase{"userInfoTrick", "https://tamvelo.app@evil.example/s/ABC234", std::nullopt, kUntrusted},
        LinkCase{"otherScheme", "ftp://tamvelo.app/s/ABC234", std::nullopt, kUntrusted},
        LinkCase{"noHost", "https:/s/ABC234", std::nullopt, kUntrusted},
        LinkCase{"noScheme", "/s/ABC234", std::nullopt, kUntrusted},
        // The sign-in's own callbacks are not the router's.
        LinkCase{"loginCallback", "tamvelo://login-callback?code=abc", std::nullopt, ""},
        LinkCase{"resetCallback", "tamvelo://reset-callback#access_token=x", std::nullopt, ""}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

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
