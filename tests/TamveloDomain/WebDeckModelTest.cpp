#include "TamveloDomain/BrowserError.h"
#include "TamveloDomain/BrowserNavigationState.h"
#include "TamveloDomain/RemoteControlSession.h"
#include "TamveloDomain/WebPresentation.h"

#include <gtest/gtest.h>

#include "TamveloCore/L10n.h"

#include "WireTestSupport.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

struct DetectCase {
    const char* name;
    const char* url;
    PresentationPlatform expected;
};
TAMVELO_PRINT_CASE_BY_NAME(DetectCase)

class PlatformDetection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(PlatformDetection, ByHostAndPath) {
    EXPECT_EQ(PresentationPlatformInfo::detect(QString::fromUtf8(GetParam().url)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlatformDetection,
    ::testing::Values(
        DetectCase{"slides", "https://docs.google.com/presentation/d/abc/edit", PresentationPlatform::googleSlides},
        DetectCase{"slidesPathCase", "https://docs.google.com/Presentation/d/abc", PresentationPlatform::googleSlides},
        DetectCase{"docsDocument", "https://docs.google.com/document/d/abc", PresentationPlatform::unknown},
        DetectCase{"upperHost", "https://WWW.CANVA.COM/design/x", PresentationPlatform::canva},
        DetectCase{"noScheme", "canva.com/design/x", PresentationPlatform::unknown},
        DetectCase{"empty", "", PresentationPlatform::unknown},
        DetectCase{"garbage", "http://[::1", PresentationPlatform::unknown},
        DetectCase{"longerHost", "https://my.prezi.com.example.org/p/1", PresentationPlatform::prezi},
        DetectCase{"gamma", "https://gamma.app/docs/x", PresentationPlatform::gamma},
        DetectCase{"pitch", "https://app.pitch.com/x", PresentationPlatform::pitch},
        DetectCase{"beautiful", "https://www.beautiful.ai/player/x", PresentationPlatform::beautifulAI},
        DetectCase{"visme", "https://my.visme.co/view/x", PresentationPlatform::visme},
        DetectCase{"slidebean", "https://slidebean.com/x", PresentationPlatform::slidebean},
        DetectCase{"powtoon", "https://www.powtoon.com/x", PresentationPlatform::powtoon},
        DetectCase{"mentiShort", "https://www.menti.com/abc", PresentationPlatform::mentimeter},
        DetectCase{"mentiFull", "https://www.mentimeter.com/app", PresentationPlatform::mentimeter},
        DetectCase{"slidesCom", "https://slides.com/user/deck", PresentationPlatform::slidesCom},
        DetectCase{"other", "https://example.org/", PresentationPlatform::unknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresentationPlatformModel, RawValuesNamesAndIcons) {
    using namespace PresentationPlatformInfo;
    EXPECT_EQ(json::fromRawValue<PresentationPlatform>(u"canva"), PresentationPlatform::canva);
    EXPECT_EQ(json::fromRawValue<PresentationPlatform>(u"Canva"), std::nullopt);
    EXPECT_EQ(displayName(PresentationPlatform::unknown), L10n::localizedNonisolated(QStringLiteral("platform.webPage")));
    EXPECT_EQ(iconName(PresentationPlatform::unknown), QStringLiteral("globe"));
    EXPECT_EQ(iconName(PresentationPlatform::gamma), QStringLiteral("sparkles.rectangle.stack"));
    EXPECT_EQ(PresentationPlatformInfo::allCases.size(), 14u);
    EXPECT_EQ(PresentationPlatformInfo::allCases.front(), PresentationPlatform::googleSlides);
}

TEST(BrowserErrorModel, DescriptionsAndEquality) {
    EXPECT_EQ(BrowserError(BrowserError::InvalidURL{QStringLiteral("T")}).errorDescription(),
              L10n::localizedNonisolated(QStringLiteral("error.browser.invalidURL"), {FormatArgument(QStringLiteral("T"))}));
    EXPECT_EQ(BrowserError(BrowserError::NavigationBlocked{}).errorDescription(),
              L10n::localizedNonisolated(QStringLiteral("error.browser.navigationBlocked")));
    EXPECT_NE(BrowserError(BrowserError::LoadFailed{QStringLiteral("a")}),
              BrowserError(BrowserError::LoadFailed{QStringLiteral("b")}));
    EXPECT_EQ(BrowserError(BrowserError::ScreenshotFailed{}), BrowserError(BrowserError::ScreenshotFailed{}));
}

TEST(WebPresentationCoding, FirstFiveMembersRequired) {
    const QUuid id(QStringLiteral("0f8e2a9c-1b2d-4e5f-8a9b-0c1d2e3f4a5b"));
    const WebPresentation deck{id, QUrl(QStringLiteral("https://slides.com/u/d")), QStringLiteral("Deck"),
                               PresentationPlatform::slidesCom,
                               QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC), 3, std::nullopt,
                               QByteArray("hi")};
    const QString text = encodeWire(deck);
    EXPECT_EQ(text, QStringLiteral(R"({"id":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","url":"https://slides.com/u/d",)"
                                   R"("title":"Deck","platform":"slides-com","addedAt":10,"currentSlide":3,)"
                                   R"("thumbnailData":"aGk="})"));
    EXPECT_EQ(decodeWire<WebPresentation>(text.toUtf8().constData()), deck);
    EXPECT_TRUE(decodeFailure<WebPresentation>(R"({"id":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","url":"https://a","title":"x","platform":"canva"})"));
    EXPECT_TRUE(decodeFailure<WebPresentation>(R"({"id":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B","url":"https://a","title":"x","platform":"Canva","addedAt":1})"));
}

TEST(BrowserNavigationStateModel, AbsentUrlsEqualOnlyAbsent) {
    BrowserNavigationState a;
    BrowserNavigationState b;
    EXPECT_EQ(a, b);
    b.currentURL = QUrl();
    EXPECT_NE(a, b);
}

TEST(RemoteControlSessionModel, ControlSessionDefaultsAndExpiry) {
    const QUuid session = QUuid::createUuid();
    const QUuid control = QUuid::createUuid();
    const QUuid grant = QUuid::createUuid();
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(60);
    const auto plain = RemoteControlSession::make(session, QStringLiteral("123456"), expires, QStringLiteral("t"),
                                                  std::nullopt, grant);
    EXPECT_EQ(plain.controlSessionId, session);
    const auto own = RemoteControlSession::make(session, QStringLiteral("123456"), expires, QStringLiteral("t"),
                                                control, grant);
    EXPECT_EQ(own.controlSessionId, control);
    auto withPrevious = plain;
    withPrevious.previousActiveGrantId = QUuid::createUuid();
    EXPECT_NE(plain, withPrevious);
    EXPECT_TRUE(plain.isExpired(expires));
    EXPECT_FALSE(plain.isExpired(expires.addMSecs(-1)));
}

}  // namespace
