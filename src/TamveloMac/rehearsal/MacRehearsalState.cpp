#include "TamveloMac/rehearsal/MacRehearsalState.h"

#include "Platform/SystemSound.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/rehearsal/RehearsalSessions.h"
#include "TamveloMac/rehearsal/RehearsalRecording.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace tamvelo {

MacRehearsalState::MacRehearsalState(QObject* parent)
    : MacRehearsalState(Services{RehearsalSessions::current(), nullptr, {}}, parent) {}

MacRehearsalState::MacRehearsalState(Services services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_clock(m_services.clock ? *m_services.clock : Clock::shared()),
      m_slideStart(m_clock.monotonicNow()) {
    if (!m_services.beep) m_services.beep = [] { SystemSound::shared().beep(); };
}

MacRehearsalState::~MacRehearsalState() {
    if (m_isActive) stop();
    cancelTick();
}

QString MacRehearsalState::formatTime(int seconds) {
    if (seconds < 3600) return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
    return QString::asprintf("%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

void MacRehearsalState::setTargetMinutes(int minutes) {
    m_targetMinutes = minutes;
    emit changed();
}

void MacRehearsalState::setPaceAlerts(bool value) {
    m_paceAlerts = value;
    emit changed();
}

void MacRehearsalState::setTrackSlides(bool value) {
    m_trackSlides = value;
    emit changed();
}

void MacRehearsalState::setTotalSlides(int value) {
    m_totalSlides = value;
    emit changed();
}

void MacRehearsalState::setPresentationId(std::optional<QUuid> id) {
    m_presentationId = id && !id->isNull() ? id : std::nullopt;
    emit changed();
}

QString MacRehearsalState::presentationIdText() const {
    return m_presentationId ? upperUUIDString(*m_presentationId) : QString();
}

void MacRehearsalState::setPresentationIdText(const QString& text) { setPresentationId(QUuid::fromString(text)); }

QVariantMap MacRehearsalState::slideTimingsMap() const {
    QVariantMap map;
    for (const auto& [slide, seconds] : m_slideTimings) map.insert(QString::number(slide), seconds);
    return map;
}

MacRehearsalState::Pace MacRehearsalState::pace() const {
    const int target = m_targetMinutes * 60;
    if (target < 1) return Pace::onTrack;
    if (m_elapsedSeconds > target) return Pace::overTime;
    const double timeFraction = double(m_elapsedSeconds) / target;
    double slideFraction = timeFraction;
    if (m_totalSlides >= 2 && m_currentSlide >= 1) slideFraction = double(m_currentSlide - 1) / (m_totalSlides - 1);
    const double difference = slideFraction - timeFraction;
    if (difference > 0.08) return Pace::ahead;
    if (difference < -0.08) return Pace::behind;
    return Pace::onTrack;
}

QString MacRehearsalState::paceName() const {
    switch (pace()) {
    case Pace::onTrack: return QStringLiteral("onTrack");
    case Pace::ahead: return QStringLiteral("ahead");
    case Pace::behind: return QStringLiteral("behind");
    case Pace::overTime: return QStringLiteral("overTime");
    }
    return QStringLiteral("onTrack");
}

int MacRehearsalState::remainingSeconds() const { return std::max(m_targetMinutes * 60 - m_elapsedSeconds, 0); }
int MacRehearsalState::overtimeSeconds() const { return std::max(m_elapsedSeconds - m_targetMinutes * 60, 0); }

bool MacRehearsalState::isCustomDuration() const {
    return std::find(presetDurations.begin(), presetDurations.end(), m_targetMinutes) == presetDurations.end();
}

QString MacRehearsalState::formattedDifference() const {
    return formatTime(std::abs(m_targetMinutes * 60 - m_elapsedSeconds));
}

double MacRehearsalState::secondsSince(Clock::Duration instant) const {
    return std::chrono::duration<double>(m_clock.monotonicNow() - instant).count();
}

double MacRehearsalState::rehearsedSeconds() const {
    return m_accumulated + (m_segmentStart ? secondsSince(*m_segmentStart) : 0.0);
}

void MacRehearsalState::start() {
    cancelTick();
    const Clock::Duration now = m_clock.monotonicNow();
    m_isActive = true;
    m_isPaused = false;
    m_isComplete = false;
    m_elapsedSeconds = 0;
    m_accumulated = 0;
    m_segmentStart = now;
    m_slideTimings.clear();
    m_slideStart = now;
    m_currentSlide = m_totalSlides > 0 ? 1 : 0;
    scheduleTick();
    // Each run is a session of its own; an earlier run's record finishes on its own.
    m_recording.reset();
    if (m_presentationId && m_services.sessions) {
        m_recording = std::make_shared<RehearsalRecording>(m_services.sessions, *m_presentationId, m_logger);
        const bool opensFirstSlide = m_trackSlides && m_totalSlides >= 1;
        m_recording->start(opensFirstSlide ? std::optional<qint64>(1) : std::nullopt);
    }
    emit changed();
}

void MacRehearsalState::tick() {
    if (m_isPaused || !m_segmentStart) return;
    const int before = m_elapsedSeconds;
    m_elapsedSeconds = int(rehearsedSeconds());
    if (m_paceAlerts && m_elapsedSeconds != before) playPaceAlertIfNeeded();
    emit changed();
}

void MacRehearsalState::playPaceAlertIfNeeded() {
    const int target = m_targetMinutes * 60;
    if (target < 1) return;
    if (m_elapsedSeconds == target / 2 || m_elapsedSeconds == target - 60 || m_elapsedSeconds == target) m_services.beep();
}

void MacRehearsalState::nextSlide() {
    if (!m_isActive || m_isPaused || m_currentSlide >= m_totalSlides) return;
    const int from = m_currentSlide;
    m_currentSlide = from + 1;
    recordSlideChange(from, m_currentSlide);
    emit changed();
}

void MacRehearsalState::previousSlide() {
    if (!m_isActive || m_isPaused || m_currentSlide < 2) return;
    const int from = m_currentSlide;
    m_currentSlide = from - 1;
    recordSlideChange(from, m_currentSlide);
    emit changed();
}

void MacRehearsalState::recordSlideChange(int from, int to) {
    if (!m_trackSlides || !m_isActive || m_isPaused) return;
    m_slideTimings[from] += secondsSince(m_slideStart);
    m_slideStart = m_clock.monotonicNow();
    m_currentSlide = to;
    if (m_recording) m_recording->changeSlide(to);
}

void MacRehearsalState::pause() {
    m_isPaused = true;
    cancelTick();
    if (m_segmentStart) m_accumulated += secondsSince(*m_segmentStart);
    m_segmentStart.reset();
    m_elapsedSeconds = int(m_accumulated);
    if (m_trackSlides && m_currentSlide >= 1) m_slideTimings[m_currentSlide] += secondsSince(m_slideStart);
    if (m_recording) m_recording->closeRow();
    emit changed();
}

void MacRehearsalState::resume() {
    m_isPaused = false;
    const Clock::Duration now = m_clock.monotonicNow();
    m_segmentStart = now;
    m_slideStart = now;
    cancelTick();
    scheduleTick();
    if (m_trackSlides && m_recording && m_currentSlide >= 1) m_recording->reopenRow(m_currentSlide);
    emit changed();
}

void MacRehearsalState::stop() {
    cancelTick();
    if (m_segmentStart) m_accumulated += secondsSince(*m_segmentStart);
    m_segmentStart.reset();
    m_elapsedSeconds = int(m_accumulated);
    m_isActive = false;
    m_isPaused = false;
    m_isComplete = true;
    if (m_recording) m_recording->end(m_elapsedSeconds);
    m_recording.reset();
    emit changed();
}

void MacRehearsalState::reset() {
    m_isComplete = false;
    m_elapsedSeconds = 0;
    m_accumulated = 0;
    m_segmentStart.reset();
    m_slideTimings.clear();
    m_recording.reset();
    m_currentSlide = m_totalSlides > 0 ? 1 : 0;
    emit changed();
}

void MacRehearsalState::scheduleTick() {
    m_timer = m_clock.schedule(tickInterval, [this, lifetime = m_lifetime.token()] {
        if (lifetime.isCancelled()) return;
        m_timer.reset();
        scheduleTick();
        tick();
    });
}

void MacRehearsalState::cancelTick() {
    if (m_timer) m_clock.cancelScheduled(*m_timer);
    m_timer.reset();
}

QString MacRehearsalState::format(const QString& key, const QVariantList& values) {
    return L10n::localizedWithValues(key, values);
}

}  // namespace tamvelo
