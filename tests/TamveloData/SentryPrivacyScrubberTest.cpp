#include "TamveloData/ErrorEvent.h"
#include "TamveloData/SentryPrivacyScrubber.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamvelo;
namespace Scrubber = tamvelo::SentryPrivacyScrubber;

namespace {

struct StringCase {
    const char* name;
    QString input;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(StringCase)

class ScrubStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(ScrubStringTest, RemovesSecretsAndKeepsTheRest) {
    EXPECT_EQ(Scrubber::scrubString(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrubStringTest,
    testing::Values(
        StringCase{"EmailInMessage", "Invite failed for ann.lee+x@example.co.uk today",
                   "Invite failed for [redacted] today"},
        StringCase{"BearerAnyCase", "header was BeArEr   abc.DEF-123_x and more", "header was [redacted] and more"},
        StringCase{"JsonWebToken", "token eyJhbGciOi.eyJzdWIiOiIx.sig-nat_ure left",
                   "token [redacted] left"},
        StringCase{"QueryTokenKeepsName", "GET /cb?access_token=abc123&state=xyz",
                   "GET /cb?access_token=[redacted]&state=xyz"},
        StringCase{"QueryEmailExactly", "/u?email=a%40b.io#frag", "/u?email=[redacted]#frag"},
        StringCase{"SessionCodeSixChars", "join with session code: AB12CD now", "join with [redacted] now"},
        StringCase{"CodeOfThreeStays", "code: ABC", "code: ABC"},
        StringCase{"CodeOfThirteenStays", "code ABCDEFGHIJKLM", "code ABCDEFGHIJKLM"},
        StringCase{"PairingCodeInJson", R"({"pairingCode":"482913","name":"Mac"})",
                   R"({"pairingCode":"[redacted]","name":"Mac"})"},
        StringCase{"PairingCodeWords", "pairing code 482913 shown", "pairing [redacted] shown"},
        StringCase{"ApiKeyAssignment", "apikey=sk_live_12345 rest", "apikey=[redacted] rest"},
        StringCase{"ApiKeyHeaderText", "x-api-key: 9f8e7d6c5b", "x-api-key: [redacted]"},
        StringCase{"ApiKeyQuery", "https://h/p?api_key=abc&x=1", "https://h/p?api_key=[redacted]&x=1"},
        StringCase{"GrantIdInJson", R"({"controlGrantId":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427"})",
                   R"({"controlGrantId":"[redacted]"})"},
        StringCase{"GrantIdInQuery", "/rpc?p_grant_id=1b4e28ba-2fa1-11d2-883f-0016d3cca427&n=2",
                   "/rpc?p_grant_id=[redacted]&n=2"},
        StringCase{"GrantWordAndUuid", "revoked grant 1b4e28ba-2fa1-11d2-883f-0016d3cca427.",
                   "revoked grant [redacted]."},
        StringCase{"CookieHeaderText", "Cookie: sid=abc; theme=dark", "Cookie: [redacted]"},
        StringCase{"UserIdQuery", "/x?user_id=42&page=3", "/x?user_id=[redacted]&page=3"},
        StringCase{"PlainTextUntouched", "Slide 12 of 40 failed to render", "Slide 12 of 40 failed to render"}));

TEST(ScrubberUserIdTest, TheUserIdIsRemovedFromTextInAnyLetterCase) {
    const QString id = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    EXPECT_EQ(Scrubber::scrubString(QStringLiteral("path 1B4E28BA-2FA1-11D2-883F-0016D3CCA427/ABC/slides"), {id}),
              QStringLiteral("path [redacted]/ABC/slides"));
}

struct KeyCase {
    const char* name;
    QString key;
    bool sensitive;
};
TAMVELO_PRINT_CASE_BY_NAME(KeyCase)

class SensitiveKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SensitiveKeyTest, DecidesByName) { EXPECT_EQ(Scrubber::isSensitiveKey(GetParam().key), GetParam().sensitive); }

INSTANTIATE_TEST_SUITE_P(Cases, SensitiveKeyTest,
                         testing::Values(KeyCase{"UserEmail", "userEmail", true}, KeyCase{"Code", "code", true},
                                         KeyCase{"CodeUpper", "CODE", true},
                                         KeyCase{"CountryCode", "country_code", false},
                                         KeyCase{"SessionCode", "session_code", true},
                                         KeyCase{"AccessToken", "accessToken", true},
                                         KeyCase{"Authorization", "Authorization", true},
                                         KeyCase{"ApiKeyUnderscore", "api_key", true},
                                         KeyCase{"Cookie", "Cookie", true},
                                         KeyCase{"GrantId", "control_grant_id", true},
                                         KeyCase{"PairingCode", "pairingCode", true},
                                         KeyCase{"UserId", "user_id", true}, KeyCase{"Feature", "feature", false},
                                         KeyCase{"Slide", "slide_number", false}));

TEST(ScrubURLTest, QueryValuesOfSecretsAndTheFragmentAreRedacted) {
    EXPECT_EQ(Scrubber::scrubURL(QStringLiteral("https://h.io/cb?code=abc&state=keep#access_token=x")),
              QStringLiteral("https://h.io/cb?code=[redacted]&state=keep#[redacted]"));
    EXPECT_EQ(Scrubber::scrubURL(QStringLiteral("https://h.io/p#section")), QStringLiteral("https://h.io/p#[redacted]"));
    EXPECT_EQ(Scrubber::scrubURL(QStringLiteral("https://h.io/p?Email=a@b.io&p_grant_id=1")),
              QStringLiteral("https://h.io/p?Email=[redacted]&p_grant_id=[redacted]"));
    EXPECT_EQ(Scrubber::scrubURL(QStringLiteral("not a url %zz")), QStringLiteral("not a url %zz"));
}

TEST(ScrubHeadersTest, CredentialsGoAndOrdinaryHeadersStay) {
    const QMap<QString, QString> out = Scrubber::scrubHeaders({{"Authorization", "Bearer x"},
                                                               {"X-Api-Token", "t"},
                                                               {"Cookie", "a=b"},
                                                               {"Set-Cookie", "c=d"},
                                                               {"apikey", "k"},
                                                               {"X-Api-Key", "k2"},
                                                               {"Content-Type", "application/json"}});
    for (const char* name : {"Authorization", "X-Api-Token", "Cookie", "Set-Cookie", "apikey", "X-Api-Key"})
        EXPECT_EQ(out.value(name), QStringLiteral("[redacted]")) << name;
    EXPECT_EQ(out.value("Content-Type"), QStringLiteral("application/json"));
}

TEST(ScrubDictionaryTest, SensitiveKeysRedactedStringsCleanedOtherValuesKept) {
    const QJsonObject in{{"userEmail", "x"},
                         {"code", "123456"},
                         {"country_code", "DE a@b.io"},
                         {"count", 3},
                         {"nested", QJsonObject{{"token", "t"}}}};
    const QJsonObject out = Scrubber::scrubDictionary(in);
    EXPECT_EQ(out["userEmail"], "[redacted]");
    EXPECT_EQ(out["code"], "[redacted]");
    EXPECT_EQ(out["country_code"], "DE [redacted]");
    EXPECT_EQ(out["count"], 3);
    EXPECT_EQ(out["nested"], (QJsonObject{{"token", "t"}}));
    EXPECT_TRUE(Scrubber::scrubDictionary(std::nullopt).isEmpty());
}

TEST(ScrubEventTest, EveryPartOfTheEventIsCleaned) {
    const QString userId = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    ErrorEvent event;
    event.user = ErrorEvent::User{userId, "a@b.io", "ann", "10.0.0.1", "Ann Lee", QJsonObject{{"plan", "pro a@b.io"}}};
    event.request = ErrorEvent::Request{"https://h.io/storage/" + userId.toUpper() + "/x.jpg?token=abc#f", "token=abc",
                                        "f", "sid=1", QMap<QString, QString>{{"Authorization", "Bearer t"},
                                                                             {"Accept", "*/*"}}};
    event.tags = QMap<QString, QString>{{"feature", "auth"}, {"user_id", userId}, {"note", "for a@b.io"}};
    event.message = ErrorEvent::Message{"failed for " + userId, QStringList{"Bearer abc", "plain"}};
    event.exception.values << ErrorEvent::Exception{"BackendError", "grant " + userId.toUpper() + " revoked",
                                                    "mod a@b.io",
                                                    ErrorEvent::Mechanism{"generic", "code: 123456", "https://x?code=1",
                                                                          QJsonObject{{"token", "t"}}}};
    event.breadcrumbs.values << ErrorEvent::Breadcrumb{"GET a@b.io", "HTTP", QJsonObject{{"url", "u"}}}
                             << ErrorEvent::Breadcrumb{"tap", "ui", QJsonObject{{"email", "e"}, {"button", "ok"}}};

    Scrubber::scrub(event);

    ASSERT_TRUE(event.user);
    EXPECT_FALSE(event.user->id);
    EXPECT_FALSE(event.user->email);
    EXPECT_FALSE(event.user->username);
    EXPECT_FALSE(event.user->ipAddress);
    EXPECT_FALSE(event.user->name);
    EXPECT_EQ(event.user->data, (QJsonObject{{"plan", "pro [redacted]"}}));
    ASSERT_TRUE(event.request);
    EXPECT_EQ(event.request->url, QStringLiteral("https://h.io/storage/[redacted]/x.jpg?token=[redacted]#[redacted]"));
    EXPECT_FALSE(event.request->queryString);
    EXPECT_FALSE(event.request->fragment);
    EXPECT_FALSE(event.request->cookies);
    EXPECT_EQ(event.request->headers->value("Authorization"), "[redacted]");
    EXPECT_EQ(event.request->headers->value("Accept"), "*/*");
    EXPECT_EQ(event.extra, QJsonObject());
    EXPECT_EQ(event.tags, (QMap<QString, QString>{{"feature", "auth"}, {"user_id", "[redacted]"},
                                                   {"note", "for [redacted]"}}));
    EXPECT_EQ(event.message->formatted, QStringLiteral("failed for [redacted]"));
    EXPECT_EQ(event.message->params, (QStringList{"[redacted]", "plain"}));
    const ErrorEvent::Exception& exception = event.exception.values.first();
    EXPECT_EQ(exception.value, QStringLiteral("grant [redacted] revoked"));
    EXPECT_EQ(exception.module, QStringLiteral("mod [redacted]"));
    EXPECT_EQ(exception.mechanism->description, QStringLiteral("[redacted]"));
    EXPECT_EQ(exception.mechanism->helpLink, QStringLiteral("https://x?code=[redacted]"));
    EXPECT_EQ(exception.mechanism->data, (QJsonObject{{"token", "[redacted]"}}));
    EXPECT_EQ(event.breadcrumbs.values[0].message, QStringLiteral("GET [redacted]"));
    EXPECT_EQ(event.breadcrumbs.values[0].data, QJsonObject());
    EXPECT_EQ(event.breadcrumbs.values[1].data, (QJsonObject{{"email", "[redacted]"}, {"button", "ok"}}));
}

TEST(ScrubEventTest, AbsentPartsStayAbsentExceptExtraAndTags) {
    ErrorEvent event;
    Scrubber::scrub(event);
    EXPECT_FALSE(event.user);
    EXPECT_FALSE(event.request);
    EXPECT_FALSE(event.message);
    EXPECT_EQ(event.extra, QJsonObject());
    EXPECT_EQ(event.tags, (QMap<QString, QString>()));
}

}  // namespace
