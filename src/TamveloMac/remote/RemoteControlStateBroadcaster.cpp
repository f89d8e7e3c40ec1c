#include "TamveloMac/remote/RemoteControlStateBroadcaster.h"

#include "TamveloDomain/TVLMethod.h"
#include "TamveloMac/remote/RemoteControlNotificationSink.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/SectionPacingCalculator.h"


namespace tamvelo {

namespace {

struct OutgoingNotification {
    QString method;
    AnyCodableObject params;
};

AnyCodableValue jsonFlag(bool value) { return AnyCodableValue::boolean(value); }

OutgoingNotification capabilitiesNotification(const TVLCapabilities& caps) {
    const TVLDisplayCapabilities display = caps.display.value_or(TVLDisplayCapabilities{});
    return {TVLMethod::capabilitiesUpdated,
            {{QStringLiteral("navigationJump"), jsonFlag(caps.navigationJump)},
             {QStringLiteral("lifecycle"), jsonFlag(caps.lifecycle)},
             {QStringLiteral("blackout"), jsonFlag(display.blackout)},
             {QStringLiteral("whiteout"), jsonFlag(display.whiteout)},
             {QStringLiteral("contentNotes"), jsonFlag(caps.contentNotes)},
             {QStringLiteral("contentMetadata"), jsonFlag(caps.contentMetadata)},
             {QStringLiteral("timer"), jsonFlag(caps.timer)}}};
}

OutgoingNotification elapsedNotification(double seconds) {
    return {TVLMethod::timerElapsed, {{QStringLiteral("elapsed"), AnyCodableValue::fraction(seconds)}}};
}

AnyCodableValue slideValue(qint64 slide, bool hasSlideState) {
    return hasSlideState ? AnyCodableValue::integer(slide) : AnyCodableValue::null();
}

// Sends one after the other, each awaited; a channel gone in between gets nothing more.
QCoro::Task<> sendInOrder(std::weak_ptr<RemoteControlNotificationSink> sink, std::vector<OutgoingNotification> sends) {
    for (OutgoingNotification& notification : sends) {
        const auto target = sink.lock();
        if (!target) co_return;
        co_await target->sendNotification(std::move(notification.method), std::move(notification.params));
    }
}

}  // namespace

RemoteControlStateBroadcaster::RemoteControlStateBroadcaster(PresentationControlService& pcs,
                                                             PresenterContentCoordinator& presenterContent,
                                                             Clock& clock, QObject* parent)
    : QObject(parent), m_pcs(pcs), m_presenterContent(presenterContent), m_clock(clock) {}

RemoteControlStateBroadcaster::~RemoteControlStateBroadcaster() {
    for (const auto& connection : m_observations) disconnect(connection);
    m_timerTask.cancel();
    m_drainTask.cancel();
}

void RemoteControlStateBroadcaster::attach(std::weak_ptr<RemoteControlNotificationSink> subscription) {
    if (m_attached) return;
    m_subscription = std::move(subscription);
    m_attached = true;
    startDrainLoop();
    startObserving();
    startTimer();
    markDirty();
}

void RemoteControlStateBroadcaster::detach() {
    m_attached = false;
    m_timerTask.cancel();
    m_timerTask = {};
    m_drainTask.cancel();  // wakes a parked loop, which then ends
    m_drainTask = {};
    m_parked = false;
    m_dirtyWaiter.reset();
    for (const auto& connection : m_observations) disconnect(connection);
    m_observations.clear();
    m_subscription.reset();
}

void RemoteControlStateBroadcaster::requestResync() {
    if (!m_attached) return;
    m_lastBroadcastSlide = -2;
    m_lastBroadcastTotal = -2;
    m_lastBroadcastTitle.clear();
    m_lastBroadcastNotes.clear();
    m_lastBroadcastContent.reset();
    m_lastBroadcastIsActive.reset();
    m_lastBroadcastCapabilities.reset();
    m_pendingInitial = true;
    markDirty();
}

void RemoteControlStateBroadcaster::updateSections(std::vector<PresentationSection> sections) {
    m_sections = std::move(sections);
    markDirty();
}

void RemoteControlStateBroadcaster::markDirty() {
    m_dirty = true;
    if (m_parked && m_dirtyWaiter) {
        m_parked = false;
        m_dirtyWaiter->yield(0);
    }
}

void RemoteControlStateBroadcaster::startObserving() {
    if (!m_attached) return;
    for (const auto& connection : m_observations) disconnect(connection);
    m_observations.clear();
    // The flush reads the values after the wait, when every announced change has been made.
    const auto mark = [this] {
        if (m_attached) markDirty();
    };
    m_observations.push_back(connect(&m_pcs, &PresentationControlService::changed, this, mark));
    m_observations.push_back(connect(&m_presenterContent, &PresenterContentCoordinator::changed, this, mark));
}

void RemoteControlStateBroadcaster::startDrainLoop() {
    m_drainTask.cancel();
    auto [wakeUps, waiter] = AsyncStream<int>::make();
    auto stream = std::make_shared<AsyncStream<int>>(std::move(wakeUps));
    m_dirtyWaiter = waiter;
    m_parked = false;
    Clock* clock = &m_clock;
    // The task ends with the broadcaster: its waits take the broadcaster's token too.
    m_drainTask = startTask([this, lifetime = m_lifetime.token(), clock, stream](CancellationToken token) -> QCoro::Task<> {
        const CancellationToken owned = token.joined(lifetime);
        while (m_attached && !owned.isCancelled()) {
            if (m_dirty) {
                m_dirty = false;
                co_await clock->sleep(kDebounce, owned);
                RemoteControlStateBroadcaster* broadcaster = this;
                if (!broadcaster->m_attached || owned.isCancelled()) break;
                if (broadcaster->m_dirty) continue;  // a change came during the wait: wait again
                const bool full = broadcaster->m_pendingInitial || broadcaster->m_lastBroadcastSlide < 0;
                broadcaster->m_pendingInitial = false;
                co_await m_lifetime.guard(broadcaster->broadcast(full));
                continue;
            }
            m_parked = true;
            co_await stream->next(owned);
        }
    });
}

QCoro::Task<> RemoteControlStateBroadcaster::broadcast(bool full) {
    auto subscription = m_subscription;
    if (subscription.expired()) co_return;

    const bool hasSlideState = m_pcs.supportsDeckProtocol();
    const TVLCapabilities caps = m_presenterContent.capabilities();
    const qint64 slide = hasSlideState ? m_pcs.currentSlide() : -1;
    const qint64 total = hasSlideState ? m_pcs.totalSlides() : -1;
    const QString title = m_pcs.presentationName();
    const PresenterContentSnapshot snapshot =
        m_presenterContent.contentSnapshot(hasSlideState ? std::optional<qint64>(slide) : std::nullopt);
    const QString notes = caps.contentNotes ? snapshot.currentText.value_or(QString()) : QString();
    const bool isActive = m_pcs.isSlideshowActive();

    const bool contentChanged = notes != m_lastBroadcastNotes || !m_lastBroadcastContent || *m_lastBroadcastContent != snapshot;
    const bool activeChanged = !m_lastBroadcastIsActive || *m_lastBroadcastIsActive != isActive;
    const bool changed = full || slide != m_lastBroadcastSlide || total != m_lastBroadcastTotal ||
                         title != m_lastBroadcastTitle || contentChanged || activeChanged;
    const bool capsEqual = m_lastBroadcastCapabilities && *m_lastBroadcastCapabilities == caps;
    if (m_lastBroadcastCapabilities && !changed && capsEqual) co_return;

    std::vector<OutgoingNotification> sends;
    if (full || !capsEqual) {
        m_lastBroadcastCapabilities = caps;
        sends.push_back(capabilitiesNotification(caps));
    }
    updatePresentationTiming(slide, slide != m_lastBroadcastSlide, isActive);
    m_lastBroadcastSlide = slide;
    m_lastBroadcastTotal = total;
    m_lastBroadcastTitle = title;
    m_lastBroadcastNotes = notes;
    m_lastBroadcastContent = snapshot;
    m_lastBroadcastIsActive = isActive;
    sends.push_back({TVLMethod::stateChanged,
                     {{QStringLiteral("slide"), slideValue(slide, hasSlideState)},
                      {QStringLiteral("total"), slideValue(total, hasSlideState)},
                      {QStringLiteral("title"), AnyCodableValue::string(title)},
                      {QStringLiteral("isPlaying"), jsonFlag(isActive)}}});
    if (activeChanged && !isActive) sends.push_back(elapsedNotification(0.0));
    if (full || contentChanged)
        sends.push_back({TVLMethod::notes, snapshot.notesNotificationParams(slideValue(slide, hasSlideState))});
    co_await m_lifetime.guard(sendInOrder(subscription, std::move(sends)));

    // The pace is judged once the earlier notifications have gone out.
    co_await m_lifetime.guard(sendPaceSection(slide, hasSlideState));
}

void RemoteControlStateBroadcaster::updatePresentationTiming(qint64 slide, bool slideChanged, bool isActive) {
    if (isActive) {
        if (!m_presentationStartedAt) m_presentationStartedAt = m_clock.continuousNow();
    } else {
        m_presentationStartedAt.reset();
        m_sectionStartedAt.reset();
        m_sectionStartSlide.reset();
    }
    if (!slideChanged) return;
    const auto section = std::find_if(m_sections.cbegin(), m_sections.cend(), [slide](const PresentationSection& s) {
        return s.isUsable() && s.contains(slide);
    });
    if (section == m_sections.cend()) return;
    // Moving within a section keeps its clock.
    if (m_sectionStartSlide == section->slideStart) return;
    m_sectionStartedAt = m_clock.continuousNow();
    m_sectionStartSlide = section->slideStart;
}

QCoro::Task<> RemoteControlStateBroadcaster::sendPaceSection(std::optional<qint64> slide, bool hasSlideState) {
    if (m_subscription.expired() || !hasSlideState) co_return;
    const qint64 current = slide.value_or(m_pcs.currentSlide());
    const double seconds = m_sectionStartedAt ? secondsSince(*m_sectionStartedAt) : 0.0;
    const auto pace = SectionPacingCalculator::snapshot(m_sections, current, seconds);
    if (!pace) co_return;
    AnyCodableObject params{{QStringLiteral("sectionId"), AnyCodableValue::string(pace->sectionId)},
                            {QStringLiteral("title"), AnyCodableValue::string(pace->sectionTitle)},
                            {QStringLiteral("elapsed"), AnyCodableValue::fraction(pace->elapsed)},
                            {QStringLiteral("target"), AnyCodableValue::fraction(pace->target)},
                            {QStringLiteral("verdict"), AnyCodableValue::string(json::rawValue(pace->verdict))}};
    std::vector<OutgoingNotification> sends;
    sends.push_back(OutgoingNotification{TVLMethod::paceSection, std::move(params)});
    co_await sendInOrder(m_subscription, std::move(sends));
}

double RemoteControlStateBroadcaster::secondsSince(Clock::Duration instant) const {
    return std::chrono::duration<double>(m_clock.continuousNow() - instant).count();
}

void RemoteControlStateBroadcaster::startTimer() {
    m_timerTask.cancel();
    Clock* clock = &m_clock;
    m_timerTask = startTask([this, lifetime = m_lifetime.token(), clock](CancellationToken token) -> QCoro::Task<> {
        const CancellationToken owned = token.joined(lifetime);
        while (!owned.isCancelled()) {
            if (m_pcs.isSlideshowActive()) {
                if (!m_subscription.expired() && m_presentationStartedAt) {
                    std::vector<OutgoingNotification> sends;
                    sends.push_back(elapsedNotification(secondsSince(*m_presentationStartedAt)));
                    co_await m_lifetime.guard(sendInOrder(m_subscription, std::move(sends)));
                }
                co_await m_lifetime.guard(sendPaceSection(std::nullopt, m_pcs.supportsDeckProtocol()));
            }
            // Capability changes that no observed object announces reach the remotes here.
            if (m_attached) {
                const TVLCapabilities caps = m_presenterContent.capabilities();
                if (!m_lastBroadcastCapabilities || *m_lastBroadcastCapabilities != caps) markDirty();
            }
            co_await clock->sleep(kTimerInterval, owned);
        }
    });
}

}  // namespace tamvelo
