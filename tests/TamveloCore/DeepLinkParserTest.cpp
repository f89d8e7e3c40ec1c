#include "TamveloCore/DeepLinkParser.h"
#include "support/TestSupport.h"

#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

const QString kToken128 = QString(128, u'a');
const QString kUuid = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

struct LinkCase {
    const char* name;
    QString url;
    std::optional<DeepLink> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(LinkCase)

class DeepLinkParserTest : public testing::TestWithParam<LinkCase> {};

TEST_P(DeepLinkParserTest, Parses) { EXPECT_EQ(DeepLinkParser::parse(GetParam().url), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkParserTest,
    testing::Values(
        LinkCase{"sessionAnyCase", "TAMVELO://SESSION/abc234", DeepLink::joinSession("ABC234")},
        LinkCase{"sessionExtraWordsIgnored", "tamvelo://session/ABC234/extra", DeepLink::joinSession("ABC234")},
        LinkCase{"sessionWithZero", "tamvelo://session/ABC230", std::nullopt},
        LinkCase{"sessionWithLetterO", "tamvelo://session/ABCO23", std::nullopt},
        LinkCase{"sessionFiveChars", "tamvelo://session/ABC23", std::nullopt},
        LinkCase{"sessionSevenChars", "tamvelo://session/ABC2345", std::nullopt},
        LinkCase{"sessionMissingCode", "tamvelo://session/", std::nullopt},
        LinkCase{"joinToken", "tamvelo://join/Ab_c-9", DeepLink::joinPresentation("Ab_c-9")},
        LinkCase{"joinDoubleSlashes", "tamvelo://join//abc/", DeepLink::joinPresentation("abc")},
        LinkCase{"join128", "tamvelo://join/" + kToken128, DeepLink::joinPresentation(kToken128)},
        LinkCase{"join129", "tamvelo://join/" + kToken128 + "a", std::nullopt},
        LinkCase{"joinFullStop", "tamvelo://join/ab.c", std::nullopt},
        LinkCase{"joinEncodedSpace", "tamvelo://join/ab%20c", std::nullopt},
        LinkCase{"joinEncodedNewline", "tamvelo://join/abc%0A", std::nullopt},
        LinkCase{"contactLowerUuid", "tamvelo://contact?id=" + kUuid, DeepLink::addContact(QUuid::fromString(kUuid))},
        LinkCase{"contactUpperUuid", "tamvelo://contact?id=" + kUuid.toUpper(),
                 DeepLink::addContact(QUuid::fromString(kUuid))},
        LinkCase{"contactFirstIdOnly", "tamvelo://contact?id=nope&id=" + kUuid, std::nullopt},
        LinkCase{"contactNameCaseSensitive", "tamvelo://contact?ID=" + kUuid, std::nullopt},
        LinkCase{"contactNoValue", "tamvelo://contact?id", std::nullopt},
        LinkCase{"contactNoQuery", "tamvelo://contact", std::nullopt},
        LinkCase{"contactBracedUuid", "tamvelo://contact?id={" + kUuid + "}", std::nullopt},
        LinkCase{"contactUuidWithoutHyphens", "tamvelo://contact?id=3f2504e04f8911d39a0c0305e82c3301", std::nullopt},
        LinkCase{"loginCallbackKeepsWholeUrl", "tamvelo://login-callback?code=x#frag",
                 DeepLink::authLoginCallback("tamvelo://login-callback?code=x#frag")},
        LinkCase{"resetCallback", "Tamvelo://Reset-Callback/path", DeepLink::authPasswordResetCallback("Tamvelo://Reset-Callback/path")},
        LinkCase{"noHost", "tamvelo:session/ABC234", std::nullopt},
        LinkCase{"customSchemeOtherHostNeverWeb", "tamvelo://tamvelo.app/s/ABC234", std::nullopt},
        LinkCase{"webSession", "https://tamvelo.app/s/abc234", DeepLink::joinSession("ABC234")},
        LinkCase{"webJoinHttp", "http://www.tamvelo.app/join/tok_1", DeepLink::joinPresentation("tok_1")},
        LinkCase{"webHostCaseInsensitive", "HTTPS://TAMVELO.APP/s/ABC234", DeepLink::joinSession("ABC234")},
        LinkCase{"webThreeWords", "https://tamvelo.app/s/ABC234/extra", std::nullopt},
        LinkCase{"webCapitalS", "https://tamvelo.app/S/ABC234", std::nullopt},
        LinkCase{"webCapitalJoin", "https://tamvelo.app/Join/abc", std::nullopt},
        LinkCase{"webOtherHost", "https://example.com/s/ABC234", std::nullopt},
        LinkCase{"ftpScheme", "ftp://tamvelo.app/s/ABC234", std::nullopt},
        LinkCase{"malformedEscape", "tamvelo://join/ab%zz", std::nullopt},
        LinkCase{"rawSpace", "tamvelo://join/a b", std::nullopt},
        LinkCase{"empty", "", std::nullopt}));

TEST(DeepLinkTest, AuthCallbacksAndHashing) {
    EXPECT_TRUE(DeepLink::authLoginCallback("x").isAuthCallback());
    EXPECT_TRUE(DeepLink::authPasswordResetCallback("x").isAuthCallback());
    EXPECT_FALSE(DeepLink::joinSession("ABC234").isAuthCallback());
    QSet<DeepLink> set{DeepLink::joinSession("ABC234"), DeepLink::joinSession("ABC234"), DeepLink::joinPresentation("ABC234")};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(DeepLinkParser::parse(QUrl("tamvelo://session/abc234")), DeepLink::joinSession("ABC234"));
    EXPECT_FALSE(DeepLinkParser::isValidSessionCode("abc234"));
    EXPECT_FALSE(DeepLinkParser::isValidToken(""));
    EXPECT_FALSE(DeepLinkParser::isValidToken("abc\n"));
}

}  // namespace
}  // namespace tamvelo
