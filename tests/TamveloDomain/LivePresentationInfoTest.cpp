#include "TamveloDomain/LivePresentationInfo.h"
#include "TamveloDomain/PresentationState.h"
#include "TamveloDomain/Slide.h"

#include <gtest/gtest.h>

#include "TamveloCore/L10n.h"

#include "WireTestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

TEST(LivePresentationInfoCoding, EmptyObjectAndNullsReadAsIdle) {
    EXPECT_EQ(decodeWire<LivePresentationInfo>("{}"), LivePresentationInfo::idle());
    const auto nulls = decodeWire<LivePresentationInfo>(R"({"software":null,"isPlaying":null,"other":[1]})");
    EXPECT_EQ(nulls.software, PresentationSoftware::unknown);
    EXPECT_FALSE(nulls.isPlaying);
}

TEST(LivePresentationInfoCoding, PresentMembersMustHaveTheirType) {
    EXPECT_TRUE(decodeFailure<LivePresentationInfo>(R"({"software":"Slides"})"));
    EXPECT_TRUE(decodeFailure<LivePresentationInfo>(R"({"currentSlide":"3"})"));
    EXPECT_TRUE(decodeFailure<LivePresentationInfo>(R"({"presenterContentSource":"Deck"})"));
    EXPECT_TRUE(decodeFailure<LivePresentationInfo>(R"({"speechBullets":[{"id":1}]})"));
    EXPECT_TRUE(decodeFailure<LivePresentationInfo>("[]"));
    const auto failure = decodeFailure<LivePresentationInfo>(R"({"isPlaying":1})");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->codingPath(), QStringList{"isPlaying"});
}

TEST(LivePresentationInfoCoding, IdleWritesTheNineRequiredMembersOnly) {
    EXPECT_EQ(encodeWire(LivePresentationInfo::idle()),
              QStringLiteral(R"({"presentationName":"","software":"Unknown","currentSlide":0,"totalSlides":0,)"
                             R"("isPlaying":false,"elapsedTime":0,"presenterContentSource":"deck",)"
                             R"("isLiveControlActive":false,"liveControlControllerCount":0})"));
}

TEST(LivePresentationInfoCoding, FullValueRoundTrips) {
    LivePresentationInfo info;
    info.presentationName = QStringLiteral("Talk");
    info.software = PresentationSoftware::presentViewer;
    info.currentSlide = 2;
    info.totalSlides = 9;
    info.isPlaying = true;
    info.currentNotes = QStringLiteral("n");
    info.nextSlideTitle = QStringLiteral("t");
    info.nextNotes = QStringLiteral("nn");
    info.elapsedTime = 61.25;
    info.presentationId = QUuid(QStringLiteral("0f8e2a9c-1b2d-4e5f-8a9b-0c1d2e3f4a5b"));
    info.presenterContentSource = PresenterContentSource::speech;
    info.presenterContentSourceTitle = QStringLiteral("Keynote speech");
    info.speechBullets = std::vector<SpeechBullet>{{1, std::nullopt, QStringLiteral("Hello"), 30, 1}};
    info.currentBulletIndex = 0;
    info.currentBulletDurationSeconds = 30;
    info.currentBulletRemainingSeconds = 12;
    info.presenterContentAvailabilityReason = QStringLiteral("slide_unavailable");
    info.isLiveControlActive = true;
    info.liveControlControllerCount = 2;
    const QString text = encodeWire(info);
    EXPECT_TRUE(text.contains(QStringLiteral(R"("presentationId":"0F8E2A9C-1B2D-4E5F-8A9B-0C1D2E3F4A5B")")));
    EXPECT_TRUE(text.contains(QStringLiteral(R"("speechBullets":[{"id":1,"content":"Hello","durationSeconds":30,"linkedSlideNumber":1}])")));
    EXPECT_EQ(decodeWire<LivePresentationInfo>(text.toUtf8().constData()), info);
    EXPECT_TRUE(info.isSpeechMode());
}

TEST(LivePresentationInfoEquality, SignedZeroEqualBulletOrderNot) {
    LivePresentationInfo a;
    LivePresentationInfo b;
    a.elapsedTime = 0.0;
    b.elapsedTime = -0.0;
    EXPECT_EQ(a, b);
    a.speechBullets = std::vector<SpeechBullet>{{1, {}, QStringLiteral("a"), {}, {}}, {2, {}, QStringLiteral("b"), {}, {}}};
    b.speechBullets = std::vector<SpeechBullet>{{2, {}, QStringLiteral("b"), {}, {}}, {1, {}, QStringLiteral("a"), {}, {}}};
    EXPECT_NE(a, b);
    EXPECT_FALSE(LivePresentationInfo::idle().isSpeechMode());
    a.presenterContentSource = PresenterContentSource::none;
    EXPECT_FALSE(a.isSpeechMode());
}

TEST(PresentationSoftwareModel, RawValuesAndProperties) {
    using namespace PresentationSoftwareInfo;
    EXPECT_EQ(json::fromRawValue<PresentationSoftware>(u"Tamvelo Viewer"), PresentationSoftware::presentViewer);
    EXPECT_EQ(json::fromRawValue<PresentationSoftware>(u"keynote"), std::nullopt);
    EXPECT_EQ(bundleIdentifier(PresentationSoftware::powerpoint), QStringLiteral("com.microsoft.Powerpoint"));
    EXPECT_EQ(bundleIdentifier(PresentationSoftware::keynote), QStringLiteral("com.apple.iWork.Keynote"));
    for (auto software : {PresentationSoftware::googleSlides, PresentationSoftware::webBrowser,
                          PresentationSoftware::presentViewer, PresentationSoftware::unknown})
        EXPECT_EQ(bundleIdentifier(software), std::nullopt);
    EXPECT_TRUE(hasIconAsset(PresentationSoftware::googleSlides));
    EXPECT_FALSE(hasIconAsset(PresentationSoftware::webBrowser));
    EXPECT_TRUE(isWebBrowser(PresentationSoftware::webBrowser));
    EXPECT_EQ(iconName(PresentationSoftware::unknown), QStringLiteral("questionmark.square.fill"));
    EXPECT_EQ(displayName(PresentationSoftware::presentViewer), L10n::localizedNonisolated(QStringLiteral("software.tamveloViewer")));
    EXPECT_EQ(allCases.size(), 6u);
    EXPECT_EQ(json::fromRawValue<PresenterContentSource>(u"deck"), PresenterContentSource::deck);
    EXPECT_EQ(json::fromRawValue<PresenterContentSource>(u"Deck"), std::nullopt);
}

TEST(PresentationStateModel, CodingAndActivity) {
    EXPECT_EQ(encodeWire(PresentationState{PresentationState::Idle{}}), QStringLiteral(R"({"idle":{}})"));
    EXPECT_EQ(encodeWire(PresentationState{PresentationState::Error{QStringLiteral("M")}}),
              QStringLiteral(R"({"error":{"_0":"M"}})"));
    EXPECT_EQ(decodeWire<PresentationState>(R"({"paused":{}})"), PresentationState{PresentationState::Paused{}});
    EXPECT_TRUE(decodeFailure<PresentationState>(R"({"paused":{},"ended":{}})"));
    EXPECT_TRUE(PresentationState{PresentationState::Presenting{}}.isActive());
    EXPECT_TRUE(PresentationState{PresentationState::Paused{}}.isActive());
    EXPECT_FALSE(PresentationState{PresentationState::Error{QStringLiteral("x")}}.isActive());
    EXPECT_FALSE(PresentationState{PresentationState::Connected{}}.isActive());
}

TEST(SlideModel, RequiresIdAndNumberAndHashesSignedZeroAlike) {
    EXPECT_TRUE(decodeFailure<Slide>(R"({"number":1})"));
    const auto slide = decodeWire<Slide>(R"({"id":"0f8e2a9c-1b2d-4e5f-8a9b-0c1d2e3f4a5b","number":3,"thumbnailData":"AAE="})");
    EXPECT_EQ(slide.thumbnailData, QByteArray("\x00\x01", 2));
    Slide a = slide;
    Slide b = slide;
    a.estimatedDuration = 0.0;
    b.estimatedDuration = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

}  // namespace
