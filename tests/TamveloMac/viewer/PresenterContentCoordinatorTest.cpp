// The presenter content of a slide from each source, the linked speech's loading, and the
// content a remote request sees, over presentation control and the real built-in viewer.
#include "HostControlBench.h"
#include "Platform/AsyncStream.h"
#include "Platform/Error.h"
#include "TamveloData/ScriptsRepository.h"
#include "TamveloDomain/TVLMethod.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"

#include "../TamveloData/LibraryTestSupport.h"
#include "../TamveloData/RemoteControlTestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using LinkedSpeech = PresenterContentCoordinator::LinkedSpeech;

struct OfflineError final : Error {
    QString localizedDescription() const override { return QStringLiteral("The backend is offline."); }
};

// A loader whose loads finish only when the test says so.
struct GatedLoader {
    struct Load {
        QUuid id;
        AsyncStream<int>::Continuation release;
    };
    std::vector<Load> loads;
    std::map<QUuid, LinkedSpeech> speeches;
    bool fails = false;

    PresenterContentCoordinator::LinkedSpeechLoader loader() {
        return [this](QUuid id) -> QCoro::Task<std::optional<LinkedSpeech>> {
            auto [stream, release] = AsyncStream<int>::make();
            // The frame keeps no producer of its own: a load never released ends when the
            // fixture goes, instead of waiting on itself for ever.
            loads.push_back({id, std::move(release)});
            auto next = stream.next();
            const std::optional<int> released = co_await next;
            if (!released) throw CancellationError();
            if (fails) throw OfflineError();
            const auto it = speeches.find(id);
            co_return it == speeches.end() ? std::nullopt : std::optional<LinkedSpeech>(it->second);
        };
    }
    void finish(std::size_t index) {
        loads.at(index).release.yield(1);
        ControlBench::settle();
    }
};

SpeechBullet bullet(qint64 id, QString content, std::optional<qint64> slide, std::optional<qint64> duration = std::nullopt) {
    return SpeechBullet{id, std::nullopt, std::move(content), duration, slide};
}

class PresenterContentCoordinatorTest : public ::testing::Test {
protected:
    ControlBench bench;
    GatedLoader loads;
    PresenterContentCoordinator content{*bench.pcs, loads.loader()};
};

TEST_F(PresenterContentCoordinatorTest, DeckNotesOfASlideAndTheNext) {
    bench.loadDeck(10, {{1, QStringLiteral("Welcome")}, {9, QStringLiteral("Nine")}, {10, QStringLiteral("Ten")}});
    struct Case {
        qint64 slide;
        std::optional<QString> current;
        std::optional<QString> next;
    };
    const Case cases[] = {
        {1, QStringLiteral("Welcome"), std::nullopt},  // slide 2 has none: no next text
        {9, QStringLiteral("Nine"), QStringLiteral("Ten")},
        {10, QStringLiteral("Ten"), std::nullopt},  // the last slide has no next
        {4, QString(), std::nullopt},               // empty notes stay as the current text
    };
    for (const Case& c : cases) {
        const PresenterContentSnapshot snapshot = content.contentSnapshot(c.slide);
        EXPECT_EQ(snapshot.source, PresenterContentSource::deck);
        EXPECT_EQ(snapshot.currentSlide, c.slide);
        EXPECT_EQ(snapshot.currentText, c.current) << c.slide;
        EXPECT_EQ(snapshot.nextText, c.next) << c.slide;
        EXPECT_FALSE(snapshot.availabilityReason);
    }
    // Without a slide the viewer's current one is taken.
    bench.pcs->goToSlide(9);
    EXPECT_EQ(content.contentSnapshot(std::nullopt).currentSlide, 9);
    EXPECT_EQ(content.notesText(10), QStringLiteral("Ten"));
    EXPECT_TRUE(content.capabilities().contentNotes);
}

TEST_F(PresenterContentCoordinatorTest, ReasonsWhenContentCannotBeGiven) {
    // No engine yet: no notes capability, no slide state, no presentation.
    EXPECT_EQ(content.contentSnapshot(3).availabilityReason, QStringLiteral("deck_notes_unavailable"));
    EXPECT_EQ(content.contentSnapshot(3).currentSlide, 3);
    EXPECT_FALSE(content.capabilities().contentNotes);
    content.setSelectedSource(PresenterContentSource::speech);
    EXPECT_EQ(content.contentSnapshot(3).availabilityReason, QStringLiteral("presentation_unavailable"));
    EXPECT_TRUE(loads.loads.empty());

    bench.loadDeck(4);
    content.setSelectedSource(PresenterContentSource::none);
    const PresenterContentSnapshot none = content.contentSnapshot(std::nullopt);
    EXPECT_EQ(none.availabilityReason, QStringLiteral("presenter_content_disabled"));
    EXPECT_EQ(none.currentSlide, 1);
    EXPECT_FALSE(content.capabilities().contentNotes);

    content.setSelectedSource(PresenterContentSource::deck);
    const PresenterContentSnapshot noSlide = content.contentSnapshot(0);
    EXPECT_EQ(noSlide.availabilityReason, QStringLiteral("slide_unavailable"));
    EXPECT_FALSE(noSlide.currentSlide);
}

TEST_F(PresenterContentCoordinatorTest, SpeechBulletsFollowTheirSlideAnchors) {
    const QUuid deck = bench.loadDeck(10);
    loads.speeches[deck] = LinkedSpeech{QUuid::createUuid(), QStringLiteral("Keynote talk"),
                                        {bullet(0, QStringLiteral("Intro"), 2, 30), bullet(1, QStringLiteral("Middle"), 5, 60),
                                         bullet(2, QStringLiteral("Also five"), 5), bullet(3, QStringLiteral("Unanchored"), {})}};
    content.setSelectedSource(PresenterContentSource::speech);
    EXPECT_EQ(content.contentSnapshot(3).availabilityReason, QStringLiteral("linked_speech_unavailable"));
    ASSERT_EQ(loads.loads.size(), 1u);  // asked twice for the same presentation: one load
    loads.finish(0);

    struct Case {
        qint64 slide;
        std::optional<qint64> index;
        std::optional<QString> reason;
        std::optional<QString> next;
    };
    const Case cases[] = {
        {1, std::nullopt, QStringLiteral("speech_anchor_unavailable"), std::nullopt},
        {2, 0, std::nullopt, QStringLiteral("Middle")},
        {3, 0, std::nullopt, QStringLiteral("Middle")},
        {5, 1, std::nullopt, QStringLiteral("Also five")},  // the first of two on one slide
        {9, 1, std::nullopt, QStringLiteral("Also five")},
    };
    for (const Case& c : cases) {
        const PresenterContentSnapshot snapshot = content.contentSnapshot(c.slide);
        EXPECT_EQ(snapshot.source, PresenterContentSource::speech);
        EXPECT_EQ(snapshot.sourceTitle, QStringLiteral("Keynote talk"));
        EXPECT_EQ(snapshot.speechBullets.size(), 4u);
        EXPECT_EQ(snapshot.currentBulletIndex, c.index) << c.slide;
        EXPECT_EQ(snapshot.availabilityReason, c.reason) << c.slide;
        EXPECT_EQ(snapshot.nextText, c.next) << c.slide;
    }
    const PresenterContentSnapshot five = content.contentSnapshot(5);
    EXPECT_EQ(five.currentText, QStringLiteral("Middle"));
    EXPECT_EQ(five.currentBulletDurationSeconds, 60);
    EXPECT_FALSE(five.currentBulletRemainingSeconds);
    EXPECT_TRUE(content.isSpeechSourceAvailable());

    // Bluetooth remotes get the same content inside the live state.
    bench.pcs->goToSlide(2);
    const LivePresentationInfo info = content.livePresentationInfo();
    EXPECT_EQ(info.currentNotes, QStringLiteral("Intro"));
    EXPECT_EQ(info.presenterContentSource, PresenterContentSource::speech);
    EXPECT_EQ(info.currentBulletIndex, 0);
    ASSERT_TRUE(info.speechBullets);
    EXPECT_EQ(info.speechBullets->size(), 4u);
}

TEST_F(PresenterContentCoordinatorTest, LoadsThatFailOrComeTooLate) {
    const QUuid first = bench.loadDeck(3);
    content.setSelectedSource(PresenterContentSource::speech);
    content.contentSnapshot(1);
    const QUuid second = QUuid::createUuid();
    loads.speeches[first] = LinkedSpeech{QUuid::createUuid(), QStringLiteral("Old"), {bullet(0, QStringLiteral("Old"), 1)}};
    // A session pins another presentation before the first load ends: its result is dropped.
    content.setSessionPresentationId(second);
    ASSERT_EQ(loads.loads.size(), 2u);
    EXPECT_EQ(loads.loads[1].id, second);
    loads.finish(0);
    EXPECT_FALSE(content.linkedSpeech());
    EXPECT_EQ(content.linkedSpeechPresentationId(), second);

    loads.fails = true;
    loads.finish(1);
    EXPECT_EQ(content.linkedSpeechLoadError(), QStringLiteral("The backend is offline."));
    EXPECT_EQ(content.contentSnapshot(1).availabilityReason, QStringLiteral("speech_load_failed"));
    EXPECT_EQ(loads.loads.size(), 2u);  // not retried while the presentation stays

    const qint64 before = content.revision();
    content.reset();
    EXPECT_EQ(content.revision(), before + 2);
    EXPECT_EQ(content.selectedSource(), PresenterContentSource::deck);
    EXPECT_FALSE(content.linkedSpeechLoadError());
    EXPECT_FALSE(content.linkedSpeechPresentationId());
}

TEST_F(PresenterContentCoordinatorTest, RemoteRequestsReadThePresenterContent) {
    bench.loadDeck(5, {{2, QStringLiteral("Deck two")}});
    const TVLJsonRpcResponse next = content.dispatch(TVLJsonRpcRequest::make(4, TVLMethod::next));
    EXPECT_FALSE(next.error);
    EXPECT_EQ(bench.pcs->currentSlide(), 2);
    const TVLJsonRpcResponse notes =
        content.dispatch(TVLJsonRpcRequest::make(5, TVLMethod::notes, AnyCodableObject{{QStringLiteral("slide"), AnyCodableValue::integer(2)}}));
    ASSERT_TRUE(notes.result && notes.result->objectValue());
    EXPECT_EQ(notes.result->objectValue()->at(QStringLiteral("notes")), AnyCodableValue::string(QStringLiteral("Deck two")));

    // With presenter content off, a remote is told notes are not offered.
    content.setSelectedSource(PresenterContentSource::none);
    const TVLJsonRpcResponse refused =
        content.dispatch(TVLJsonRpcRequest::make(6, TVLMethod::notes, AnyCodableObject{{QStringLiteral("slide"), AnyCodableValue::integer(2)}}));
    EXPECT_TRUE(refused.error);
}

// The default loader reads the presentation's primary script from the backend.
TEST(PresenterContentLinkedSpeechTest, ThePrimaryScriptOfThePresentationBecomesTheSpeech) {
    ControlBench bench;
    TestUser speaker = makeSignedInUser(QStringLiteral("Speaker"));
    const PresentationDTO row = makeDeck(*speaker.client, speaker.id(), QStringLiteral("Deck"));
    ScriptsRepository scripts(*speaker.client);
    makeScript(*speaker.client, QStringLiteral("Draft"), QStringLiteral("Old words"), row.id);
    const ScriptDTO talk = makeScript(*speaker.client, QStringLiteral("Talk"), QStringLiteral("Words"), row.id);
    awaitTask(scripts.linkScript(talk.id, row.id, true));
    QList<ScriptSectionDTO::Insert> sections;
    const std::tuple<const char*, std::optional<qint64>, std::optional<qint64>> parts[] = {
        {"Welcome everyone", 1, 20}, {"Why now", {}, std::nullopt}, {"The numbers", 3, 90}};
    qint64 order = 0;
    for (const auto& [text, slide, seconds] : parts)
        sections.append({talk.id, order++, slide, std::nullopt, QString::fromUtf8(text), seconds, {}});
    awaitTask(scripts.replaceSections(talk.id, sections));

    bench.loadDeck(5, {}, row.id);
    PresenterContentCoordinator content(*bench.pcs, *speaker.client);
    content.setSelectedSource(PresenterContentSource::speech);
    EXPECT_EQ(content.contentSnapshot(4).availabilityReason, QStringLiteral("linked_speech_unavailable"));
    ASSERT_TRUE(spinUntil([&] { return content.linkedSpeech().has_value() || content.linkedSpeechLoadError(); }));
    ASSERT_TRUE(content.linkedSpeech()) << content.linkedSpeechLoadError().value_or(QString()).toStdString();
    EXPECT_EQ(content.linkedSpeech()->id, talk.id);
    EXPECT_EQ(content.linkedSpeech()->title, QStringLiteral("Talk"));
    ASSERT_EQ(content.linkedSpeech()->bullets.size(), 3u);
    EXPECT_EQ(content.linkedSpeech()->bullets[1].id, 1);
    EXPECT_FALSE(content.linkedSpeech()->bullets[1].linkedSlideNumber);
    const PresenterContentSnapshot four = content.contentSnapshot(4);
    EXPECT_EQ(four.currentText, QStringLiteral("The numbers"));
    EXPECT_EQ(four.currentBulletIndex, 2);
    EXPECT_EQ(four.currentBulletDurationSeconds, 90);
    EXPECT_FALSE(four.nextText);
}

}  // namespace
}  // namespace tamvelo::test
