#include "TamveloDomain/LivePresentationInfo.h"
#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/WatchCommand.h"
#include "TamveloDomain/WatchState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "WireTestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

struct WatchReadCase {
    const char* name;
    const char* json;
    WatchState expected;
};
TAMVELO_PRINT_CASE_BY_NAME(WatchReadCase)

WatchState with(auto change) {
    WatchState state;
    change(state);
    return state;
}

class WatchStateReadTest : public testing::TestWithParam<WatchReadCase> {};

TEST_P(WatchStateReadTest, ReadsLeniently) {
    EXPECT_EQ(decodeWire<WatchState>(GetParam().json), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchStateReadTest,
    testing::Values(
        WatchReadCase{"EmptyObjectTakesDefaults", "{}", WatchState{}},
        WatchReadCase{"SpeechModeWithoutSourceMeansSpeech", R"({"isSpeechMode":true})",
                      with([](WatchState& s) {
                          s.isSpeechMode = true;
                          s.presenterContentSource = PresenterContentSource::speech;
                      })},
        WatchReadCase{"PresentSourceStays", R"({"isSpeechMode":true,"presenterContentSource":"deck"})",
                      with([](WatchState& s) { s.isSpeechMode = true; })},
        WatchReadCase{"NullsAreAbsentAndUnknownKeysIgnored",
                      R"({"presenterMode":null,"currentSlide":null,"protocolVersion":null,"futureKey":[1]})",
                      WatchState{}},
        WatchReadCase{"FullValues",
                      R"({"protocolVersion":11,"currentSlide":2,"totalSlides":9,"isPlaying":true,"elapsedMinutes":-1,)"
                      R"("presenterMode":"iosPresenter","sessionStartedAt":100,"viewerQueuePosition":3,)"
                      R"("speechBullets":[{"id":1,"content":"Hi","durationSeconds":30}],"presenterContentSource":"none"})",
                      with([](WatchState& s) {
                          s.protocolVersion = 11;
                          s.currentSlide = 2;
                          s.totalSlides = 9;
                          s.isPlaying = true;
                          s.elapsedMinutes = -1;
                          s.presenterMode = PresenterMode::iosPresenter;
                          s.sessionStartedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40), Qt::UTC);
                          s.viewerQueuePosition = 3;
                          s.speechBullets = std::vector{
                              SpeechBullet{1, std::nullopt, QStringLiteral("Hi"), 30, std::nullopt}};
                          s.presenterContentSource = PresenterContentSource::none;
                      })}),
    testing::PrintToStringParamName());

struct WatchFailureCase {
    const char* name;
    const char* json;
    json::DecodingError::Kind kind;
};
TAMVELO_PRINT_CASE_BY_NAME(WatchFailureCase)

class WatchStateFailureTest : public testing::TestWithParam<WatchFailureCase> {};

TEST_P(WatchStateFailureTest, FailsTheWholeDecode) {
    const auto failure = decodeFailure<WatchState>(GetParam().json);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchStateFailureTest,
    testing::Values(
        WatchFailureCase{"UnknownPresenterMode", R"({"presenterMode":"watchPresenter"})",
                         json::DecodingError::Kind::DataCorrupted},
        WatchFailureCase{"UnknownSource", R"({"presenterContentSource":"slides"})",
                         json::DecodingError::Kind::DataCorrupted},
        WatchFailureCase{"WrongTypeForRequiredDefault", R"({"currentSlide":"4"})",
                         json::DecodingError::Kind::TypeMismatch},
        WatchFailureCase{"WrongTypeForOptional", R"({"isMacConnected":1})", json::DecodingError::Kind::TypeMismatch},
        WatchFailureCase{"NotAnObject", "[]", json::DecodingError::Kind::TypeMismatch}),
    testing::PrintToStringParamName());

TEST(WatchStateModel, EmptyEncodesSixKeysAndRoundTrips) {
    EXPECT_EQ(encodeWire(WatchState::empty()),
              QStringLiteral(R"({"protocolVersion":10,"currentSlide":0,"totalSlides":0,"isPlaying":false,)"
                             R"("elapsedMinutes":0,"presenterContentSource":"deck"})"));
    WatchState full = WatchState::empty();
    full.sessionStartedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC);
    full.presenterMode = PresenterMode::disconnected;
    full.viewerHandRaised = false;
    const QString text = encodeWire(full);
    EXPECT_EQ(text, QStringLiteral(R"({"protocolVersion":10,"currentSlide":0,"totalSlides":0,"isPlaying":false,)"
                                   R"("elapsedMinutes":0,"presenterMode":"disconnected","viewerHandRaised":false,)"
                                   R"("sessionStartedAt":10,"presenterContentSource":"deck"})"));
    EXPECT_EQ(decodeWire<WatchState>(text.toUtf8().constData()), full);
}

TEST(WatchStateModel, FieldwiseStampsTheVersionAndTurnsADeckInSpeechModeIntoSpeech) {
    WatchState fields;
    fields.protocolVersion = 3;
    fields.isSpeechMode = true;
    EXPECT_EQ(WatchState::make(fields).protocolVersion, 10);
    EXPECT_EQ(WatchState::make(fields).presenterContentSource, PresenterContentSource::speech);
    fields.presenterContentSource = PresenterContentSource::none;
    EXPECT_EQ(WatchState::make(fields).presenterContentSource, PresenterContentSource::none);
    fields.isSpeechMode = false;
    fields.presenterContentSource = PresenterContentSource::deck;
    EXPECT_EQ(WatchState::make(fields).presenterContentSource, PresenterContentSource::deck);
}

LivePresentationInfo keynoteAtSlideFour() {
    LivePresentationInfo info;
    info.presentationName = QStringLiteral("Quarterly review");
    info.software = PresentationSoftware::keynote;
    info.currentSlide = 4;
    info.totalSlides = 20;
    info.isPlaying = true;
    info.currentNotes = QStringLiteral("Mention the numbers");
    info.nextSlideTitle = QStringLiteral("Outlook");
    info.nextNotes = QStringLiteral("");
    info.elapsedTime = 312.5;
    return info;
}

TEST(WatchStateModel, BuiltFromLiveInfo) {
    EXPECT_EQ(encodeWire(WatchState::fromLiveInfo(keynoteAtSlideFour(), 1200.0, true)),
              QStringLiteral(R"({"protocolVersion":10,"currentSlide":4,"totalSlides":20,"isPlaying":true,)"
                             R"("slideTitle":"Outlook","elapsedMinutes":5,"remainingMinutes":14,"elapsedSeconds":312,)"
                             R"("currentNotesExcerpt":"Mention the numbers","isMacConnected":true,)"
                             R"("presentationName":"Quarterly review","presenterMode":"macControlled",)"
                             R"("isSpeechMode":false,"presenterContentSource":"deck"})"));
}

struct BuildCase {
    const char* name;
    double elapsed;
    std::optional<double> target;
    qint64 elapsedMinutes;
    qint64 elapsedSeconds;
    std::optional<qint64> remainingMinutes;
};
TAMVELO_PRINT_CASE_BY_NAME(BuildCase)

class WatchStateTimingTest : public testing::TestWithParam<BuildCase> {};

TEST_P(WatchStateTimingTest, CutsTowardZero) {
    LivePresentationInfo info = keynoteAtSlideFour();
    info.elapsedTime = GetParam().elapsed;
    const WatchState state = WatchState::fromLiveInfo(info, GetParam().target, false);
    EXPECT_EQ(state.elapsedMinutes, GetParam().elapsedMinutes);
    EXPECT_EQ(state.elapsedSeconds, GetParam().elapsedSeconds);
    EXPECT_EQ(state.remainingMinutes, GetParam().remainingMinutes);
    EXPECT_EQ(state.presenterMode, PresenterMode::disconnected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchStateTimingTest,
    testing::Values(BuildCase{"UnderAMinute", 59.9, std::nullopt, 0, 59, std::nullopt},
                    BuildCase{"JustPastTheTarget", 630.0, 600.0, 10, 630, 0},
                    BuildCase{"WellPastTheTarget", 700.0, 600.0, 11, 700, -1},
                    BuildCase{"UnreadableElapsedCountsAsNone", std::nan(""), 600.0, 0, 0, 10},
                    BuildCase{"UnreadableTargetGivesNoRemaining", 60.0, INFINITY, 1, 60, std::nullopt},
                    BuildCase{"HugeElapsedHeldAtTheEdge", 1e300, std::nullopt, 9223372036854774784, 9223372036854774784,
                              std::nullopt}),
    testing::PrintToStringParamName());

TEST(WatchStateModel, NotesExcerptsAndCurrentBullet) {
    LivePresentationInfo info = keynoteAtSlideFour();
    QString notes;
    for (int i = 0; i < 250; ++i) notes += (i % 2 ? QStringLiteral("e\u0301") : QStringLiteral("\U0001F600"));
    info.currentNotes = notes;
    info.nextNotes = QStringLiteral("  spaced  ");
    info.presenterContentSource = PresenterContentSource::speech;
    info.speechBullets = std::vector{SpeechBullet{1, QStringLiteral(""), QStringLiteral("Body"), 20, std::nullopt},
                                     SpeechBullet{2, QStringLiteral("Close"), QStringLiteral("End"), 10, std::nullopt}};
    info.currentBulletIndex = 0;
    WatchState state = WatchState::fromLiveInfo(info, std::nullopt, true);
    // 200 whole characters: 100 emoji and 100 accented letters of two code points each.
    EXPECT_EQ(state.currentNotesExcerpt, notes.left(100 * 2 + 100 * 2));
    EXPECT_EQ(state.nextNotesExcerpt, QStringLiteral("  spaced  "));
    EXPECT_EQ(state.currentBulletContent, QStringLiteral("Body"));
    EXPECT_EQ(state.isSpeechMode, true);
    EXPECT_EQ(state.presenterContentSource, PresenterContentSource::speech);
    info.currentBulletIndex = 3;
    EXPECT_FALSE(WatchState::fromLiveInfo(info, std::nullopt, true).currentBulletContent);
    info.currentNotes = QString();
    info.presentationName.clear();
    state = WatchState::fromLiveInfo(info, std::nullopt, true);
    EXPECT_FALSE(state.currentNotesExcerpt);
    EXPECT_FALSE(state.presentationName);
    info.currentNotes = QString(200, QLatin1Char('x'));
    EXPECT_EQ(WatchState::fromLiveInfo(info, std::nullopt, true).currentNotesExcerpt, info.currentNotes);
}

struct WatchCommandCase {
    const char* name;
    WatchCommand command;
    std::optional<PresentationCommand> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(WatchCommandCase)

class WatchCommandTest : public testing::TestWithParam<WatchCommandCase> {};

TEST_P(WatchCommandTest, CodesAsItsNameAndMapsToASlideCommand) {
    const QString text = encodeWire(GetParam().command);
    EXPECT_EQ(text, QStringLiteral("\"%1\"").arg(QString::fromUtf8(GetParam().name)));
    EXPECT_EQ(decodeWire<WatchCommand>(text.toUtf8().constData()), GetParam().command);
    EXPECT_EQ(presentationCommand(GetParam().command), GetParam().expected);
}

using PC = PresentationCommand;
INSTANTIATE_TEST_SUITE_P(
    Commands, WatchCommandTest,
    testing::Values(WatchCommandCase{"next", WatchCommand::next, PC{PC::NextSlide{}}},
                    WatchCommandCase{"previous", WatchCommand::previous, PC{PC::PreviousSlide{}}},
                    WatchCommandCase{"startStop", WatchCommand::startStop, PC{PC::StartPresentation{}}},
                    WatchCommandCase{"start", WatchCommand::start, PC{PC::StartPresentation{}}},
                    WatchCommandCase{"pause", WatchCommand::pause, PC{PC::PausePresentation{}}},
                    WatchCommandCase{"end", WatchCommand::end, PC{PC::EndPresentation{}}},
                    WatchCommandCase{"blackScreen", WatchCommand::blackScreen, PC{PC::BlackScreen{}}},
                    WatchCommandCase{"whiteScreen", WatchCommand::whiteScreen, PC{PC::WhiteScreen{}}},
                    WatchCommandCase{"normalScreen", WatchCommand::normalScreen, PC{PC::NormalScreen{}}},
                    WatchCommandCase{"raiseHand", WatchCommand::raiseHand, std::nullopt},
                    WatchCommandCase{"lowerHand", WatchCommand::lowerHand, std::nullopt}),
    testing::PrintToStringParamName());

TEST(WatchCommandModel, OnlyExactRawStrings) {
    EXPECT_TRUE(decodeFailure<WatchCommand>(R"("Next")"));
    EXPECT_TRUE(decodeFailure<WatchCommand>(R"(1)"));
    EXPECT_EQ(json::fromRawValue<WatchCommand>(QStringLiteral("Next")), std::nullopt);
    EXPECT_EQ(json::fromRawValue<PresenterMode>(QStringLiteral("iosPresenter")), PresenterMode::iosPresenter);
    EXPECT_EQ(json::fromRawValue<PresenterMode>(QStringLiteral("MacControlled")), std::nullopt);
}

}  // namespace
