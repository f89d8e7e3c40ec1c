#pragma once
// Pushes the running presentation's state to every remote of a backend control session:
// capabilities, slide state, presenter content, elapsed time and section pacing. Changes are
// gathered in 50 ms waits and only what differs from the last send goes out; while the
// slideshow runs a one-second timer adds the elapsed time and the pace of the current section.
// One per session, attached to its channel until the session ends. Main thread only; logs
// nothing.
#include "Platform/AsyncStream.h"
#include "Platform/Clock.h"
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"
#include "TamveloDomain/PresenterContentSnapshot.h"
#include "TamveloDomain/TVLCapabilities.h"
#include "TamveloServices/PresentationSection.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class PresentationControlService;
class PresenterContentCoordinator;
class RemoteControlNotificationSink;

class RemoteControlStateBroadcaster final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{50};
    static constexpr std::chrono::seconds kTimerInterval{1};

    RemoteControlStateBroadcaster(PresentationControlService& pcs, PresenterContentCoordinator& presenterContent,
                                  Clock& clock = Clock::shared(), QObject* parent = nullptr);
    ~RemoteControlStateBroadcaster() override;

    // Starts observing and sending; the first flush sends the full set. A second attach does nothing.
    void attach(std::weak_ptr<RemoteControlNotificationSink> subscription);
    // Stops everything; the last-sent values stay.
    void detach();
    // Makes the next flush send the full set (a remote asked for the whole state).
    void requestResync();
    void updateSections(std::vector<PresentationSection> sections);
    void markDirty();

    bool isAttached() const { return m_attached; }
    const std::vector<PresentationSection>& sections() const { return m_sections; }

private:
    void startDrainLoop();
    void startObserving();
    void startTimer();
    QCoro::Task<> broadcast(bool full);
    void updatePresentationTiming(qint64 slide, bool slideChanged, bool isActive);
    QCoro::Task<> sendPaceSection(std::optional<qint64> slide, bool hasSlideState);
    double secondsSince(Clock::Duration instant) const;

    PresentationControlService& m_pcs;
    PresenterContentCoordinator& m_presenterContent;
    Clock& m_clock;
    std::weak_ptr<RemoteControlNotificationSink> m_subscription;
    std::vector<PresentationSection> m_sections;

    std::optional<Clock::Duration> m_presentationStartedAt;
    std::optional<Clock::Duration> m_sectionStartedAt;
    std::optional<qint64> m_sectionStartSlide;
    qint64 m_lastBroadcastSlide = -1;  // -1: nothing sent or no slide state; -2: resync asked
    qint64 m_lastBroadcastTotal = -1;
    QString m_lastBroadcastNotes;
    std::optional<PresenterContentSnapshot> m_lastBroadcastContent;
    QString m_lastBroadcastTitle;
    std::optional<bool> m_lastBroadcastIsActive;
    std::optional<TVLCapabilities> m_lastBroadcastCapabilities;

    bool m_dirty = false;
    bool m_parked = false;  // the drain loop waits for the next change
    std::optional<AsyncStream<int>::Continuation> m_dirtyWaiter;
    bool m_pendingInitial = false;
    TaskHandle m_timerTask;
    TaskHandle m_drainTask;
    std::vector<QMetaObject::Connection> m_observations;
    bool m_attached = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
