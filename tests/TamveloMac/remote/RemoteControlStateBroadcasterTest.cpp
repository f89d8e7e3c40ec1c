// What the host pushes to remotes and when: the 50 ms gathering of changes, the order of the
// notifications of one flush, the elapsed-time timer and section pacing, on the manual clock
// over presentation control and the real built-in viewer.
#include "HostControlBench.h"
#include "TamveloDomain/TVLMethod.h"
#include "TamveloMac/remote/RemoteControlStateBroadcaster.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"

#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;

const QString kCaps = TVLMethod::capabilitiesUpdated;
const QString kState = TVLMethod::stateChanged;
const QString kElapsed = TVLMethod::timerElapsed;
const QString kNotes = TVLMethod::notes;
const QString kPace = TVLMethod::paceSection;

PresenterContentCoordinator::LinkedSpeechLoader noSpeech() {
    return [](QUuid) -> QCoro::Task<std::optional<PresenterContentCoordinator::LinkedSpeech>> { co_return std::nullopt; };
}

class RemoteControlStateBroadcasterTest : public ::testing::Test {
protected:
    void attach() {
        broadcaster.attach(sink);
        bench.settle();
    }
    // Lets the 50 ms waits run out, then forgets what was sent so far.
    void flushAndClear() {
        bench.advance(200ms);
        sink->sent.clear();
    }
    const AnyCodableValue& param(const QString& method, const QString& name) const {
        const auto* sent = sink->last(method);
        EXPECT_TRUE(sent) << method.toStdString();
        static const AnyCodableValue missing;
        if (!sent) return missing;
        const auto it = sent->params.find(name);
        return it == sent->params.end() ? missing : it->second;
    }

    ControlBench bench;
    PresenterContentCoordinator content{*bench.pcs, noSpeech()};
    RemoteControlStateBroadcaster broadcaster{*bench.pcs, content, bench.clock};
    std::shared_ptr<RecordingNotificationSink> sink = std::make_shared<RecordingNotificationSink>(bench.clock);
};

TEST_F(RemoteControlStateBroadcasterTest, FirstFlushSendsTheFullSetInOrder) {
    bench.loadDeck(6, {{1, QStringLiteral("Hello")}});
    broadcaster.updateSections({PresentationSection{QStringLiteral("s1"), QStringLiteral("Opening"), 1, 3, 120}});
    attach();
    EXPECT_TRUE(sink->sent.empty());  // nothing before a 50 ms wait has run out
    bench.advance(40ms);
    EXPECT_TRUE(sink->sent.empty());
    bench.advance(160ms);
    EXPECT_EQ(sink->methods(), (QStringList{kCaps, kState, kElapsed, kNotes, kPace}));
    EXPECT_EQ(param(kState, QStringLiteral("slide")), AnyCodableValue::integer(1));
    EXPECT_EQ(param(kState, QStringLiteral("total")), AnyCodableValue::integer(6));
    EXPECT_EQ(param(kState, QStringLiteral("isPlaying")), AnyCodableValue::boolean(false));
    EXPECT_EQ(param(kElapsed, QStringLiteral("elapsed")), AnyCodableValue::fraction(0.0));
    EXPECT_EQ(param(kNotes, QStringLiteral("notes")), AnyCodableValue::string(QStringLiteral("Hello")));
    EXPECT_EQ(param(kCaps, QStringLiteral("contentNotes")), AnyCodableValue::boolean(true));
    EXPECT_EQ(param(kPace, QStringLiteral("sectionId")), AnyCodableValue::string(QStringLiteral("s1")));

    // Nothing changed: the timer's passes and later waits send nothing.
    sink->sent.clear();
    bench.advance(3s);
    EXPECT_TRUE(sink->sent.empty()) << sink->methods().join(u',').toStdString();
}

TEST_F(RemoteControlStateBroadcasterTest, ARunOfChangesIsFlushedOnce) {
    bench.loadDeck(20);
    attach();
    flushAndClear();
    const Clock::Duration start = bench.clock.monotonicNow();
    for (int i = 0; i < 10; ++i) {
        bench.pcs->nextSlide();
        bench.settle();
        bench.advance(10ms);
    }
    const Clock::Duration lastChange = start + 90ms;
    bench.advance(200ms);
    ASSERT_EQ(sink->methods().count(kState), 1) << sink->methods().join(u',').toStdString();
    const Clock::Duration flushedAt = sink->last(kState)->at;
    EXPECT_GE(flushedAt - lastChange, 50ms);
    EXPECT_LE(flushedAt - lastChange, 100ms);
    EXPECT_EQ(param(kState, QStringLiteral("slide")), AnyCodableValue::integer(11));
    // The slide moved: state and notes, but the capabilities are unchanged.
    EXPECT_EQ(sink->methods().count(kCaps), 0);
    EXPECT_EQ(sink->methods().count(kNotes), 1);
}

TEST_F(RemoteControlStateBroadcasterTest, RunningSlideshowSendsElapsedTimeAndPace) {
    bench.loadDeck(8);
    broadcaster.updateSections({PresentationSection{QStringLiteral("a"), QStringLiteral("Part A"), 1, 2, 10},
                                PresentationSection{QStringLiteral("b"), QStringLiteral("Part B"), 3, 8, 100}});
    attach();
    flushAndClear();
    bench.pcs->startPresentation();
    bench.advance(60ms);
    EXPECT_EQ(param(kState, QStringLiteral("isPlaying")), AnyCodableValue::boolean(true));
    sink->sent.clear();

    // Each second: the elapsed time since the flush that saw the slideshow, and the pace.
    bench.advance(1s);
    bench.advance(1s);
    ASSERT_GE(sink->methods().count(kElapsed), 2);
    const double elapsed = param(kElapsed, QStringLiteral("elapsed")).doubleValue().value_or(-1);
    EXPECT_GT(elapsed, 1.0);
    EXPECT_LE(elapsed, 2.0);
    EXPECT_EQ(param(kPace, QStringLiteral("verdict")), AnyCodableValue::string(QStringLiteral("ahead")));

    // Moving within section A keeps its clock; entering B starts B's.
    bench.pcs->nextSlide();
    bench.settle();
    bench.advance(60ms);
    EXPECT_GT(param(kPace, QStringLiteral("elapsed")).doubleValue().value_or(0), 2.0);
    bench.advance(10s);
    EXPECT_EQ(param(kPace, QStringLiteral("verdict")), AnyCodableValue::string(QStringLiteral("behind")));
    bench.pcs->nextSlide();
    bench.settle();
    bench.advance(60ms);
    EXPECT_EQ(param(kPace, QStringLiteral("sectionId")), AnyCodableValue::string(QStringLiteral("b")));
    EXPECT_LT(param(kPace, QStringLiteral("elapsed")).doubleValue().value_or(99), 0.1);

    // Stopping: the state, then elapsed 0; the timer sends no more elapsed time.
    sink->sent.clear();
    bench.pcs->endPresentation();
    bench.settle();
    bench.advance(60ms);
    const QStringList methods = sink->methods();
    ASSERT_TRUE(methods.contains(kState) && methods.contains(kElapsed));
    EXPECT_LT(methods.indexOf(kState), methods.indexOf(kElapsed));
    EXPECT_EQ(param(kState, QStringLiteral("isPlaying")), AnyCodableValue::boolean(false));
    EXPECT_EQ(param(kElapsed, QStringLiteral("elapsed")), AnyCodableValue::fraction(0.0));
    sink->sent.clear();
    bench.advance(3s);
    EXPECT_EQ(sink->methods().count(kElapsed), 0);
}

TEST_F(RemoteControlStateBroadcasterTest, WithoutSlideStateEveryFlushIsFull) {
    // No engine: no slide state at all.
    broadcaster.updateSections({PresentationSection{QStringLiteral("a"), QStringLiteral("A"), 1, 5, 60}});
    attach();
    bench.advance(200ms);
    EXPECT_EQ(param(kState, QStringLiteral("slide")), AnyCodableValue::null());
    EXPECT_EQ(param(kState, QStringLiteral("total")), AnyCodableValue::null());
    EXPECT_EQ(param(kNotes, QStringLiteral("slide")), AnyCodableValue::null());
    EXPECT_EQ(sink->methods().count(kPace), 0);
    sink->sent.clear();
    broadcaster.markDirty();
    bench.advance(200ms);
    EXPECT_EQ(sink->methods(), (QStringList{kCaps, kState, kNotes}));
}

TEST_F(RemoteControlStateBroadcasterTest, ResyncAndDetach) {
    bench.loadDeck(3);
    broadcaster.requestResync();  // detached: nothing owed
    attach();
    flushAndClear();
    broadcaster.requestResync();
    bench.advance(60ms);
    EXPECT_EQ(sink->methods(), (QStringList{kCaps, kState, kElapsed, kNotes}));

    sink->sent.clear();
    broadcaster.detach();  // the loop was parked: it ends
    EXPECT_FALSE(broadcaster.isAttached());
    bench.pcs->nextSlide();
    broadcaster.markDirty();
    bench.advance(3s);
    EXPECT_TRUE(sink->sent.empty());
}

TEST_F(RemoteControlStateBroadcasterTest, CapabilityChangesNobodyAnnouncesArriveWithinASecond) {
    bench.loadDeck(3);
    attach();
    flushAndClear();
    // The presenter switches content off without the broadcaster observing it.
    QObject::disconnect(&content, &PresenterContentCoordinator::changed, nullptr, nullptr);
    content.setSelectedSource(PresenterContentSource::none);
    bench.advance(1100ms);
    EXPECT_EQ(param(kCaps, QStringLiteral("contentNotes")), AnyCodableValue::boolean(false));
}

}  // namespace
}  // namespace tamvelo::test
