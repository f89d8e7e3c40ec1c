#include "TamveloDomain/SpeechTimerEngine.h"

#include "Platform/Clock.h"
#include "TamveloDomain/DomainText.h"

#include <algorithm>
#include <chrono>

namespace tamvelo {

namespace {
std::optional<qint64> timedDuration(const std::optional<SpeechBullet>& bullet) {
    if (!bullet || !bullet->durationSeconds || *bullet->durationSeconds < 1) return std::nullopt;
    return bullet->durationSeconds;
}
}  // namespace

SpeechTimerEngine::SpeechTimerEngine(Logger logger, Clock& clock)
    : m_logger(std::move(logger)), m_clock(clock), m_self(std::make_shared<SpeechTimerEngine*>(this)) {}

SpeechTimerEngine::SpeechTimerEngine(Logger logger) : SpeechTimerEngine(std::move(logger), Clock::shared()) {}

SpeechTimerEngine::~SpeechTimerEngine() {
    if (m_timerTask) m_timerTask->cancel();
}

void SpeechTimerEngine::setAutoAdvance(bool on) { publish(m_autoAdvance, on); }

std::optional<SpeechBullet> SpeechTimerEngine::currentBullet() const {
    if (m_currentBulletIndex < 0 || m_currentBulletIndex >= bulletCount()) return std::nullopt;
    return m_bullets[std::size_t(m_currentBulletIndex)];
}

std::optional<SpeechBullet> SpeechTimerEngine::upcomingBullet() const {
    const qint64 index = m_currentBulletIndex + 1;
    if (index < 0 || index >= bulletCount()) return std::nullopt;
    return m_bullets[std::size_t(index)];
}

std::optional<qint64> SpeechTimerEngine::currentBulletRemainingSeconds() const {
    const auto duration = timedDuration(currentBullet());
    if (!duration) return std::nullopt;
    return *duration - m_bulletElapsedSeconds;
}

double SpeechTimerEngine::currentBulletProgress() const {
    const auto duration = timedDuration(currentBullet());
    if (!duration) return 0.0;
    return std::min(double(m_bulletElapsedSeconds) / double(*duration), 1.0);
}

QString SpeechTimerEngine::formattedElapsedTime() const {
    const qint64 minutes = m_overallElapsedSeconds / 60;
    return DomainText::localizedMinutesSeconds(QStringLiteral("%d:%02d"), minutes,
                                               m_overallElapsedSeconds - minutes * 60);
}

std::optional<QString> SpeechTimerEngine::formattedRemainingTime() const {
    const auto remaining = currentBulletRemainingSeconds();
    if (!remaining) return std::nullopt;
    const bool over = *remaining < 0;
    const qint64 value = over ? -*remaining : *remaining;
    const qint64 minutes = value / 60;
    return DomainText::localizedMinutesSeconds(QStringLiteral("%@%d:%02d"), minutes, value - minutes * 60,
                                               over ? QStringLiteral("+") : QString());
}

void SpeechTimerEngine::resetCounters() {
    publish(m_currentBulletIndex, 0);
    publish(m_overallElapsedSeconds, 0);
    publish(m_bulletElapsedSeconds, 0);
}

void SpeechTimerEngine::load(const QString& name, std::vector<SpeechBullet> bullets) {
    m_logger.info(u"Loading speech: %s with %ld bullets", name, qint64(bullets.size()));
    publish(m_speechName, name);
    publish(m_bullets, std::move(bullets));
    resetCounters();
    publish(m_state, SpeechDeliveryState::ready);
}

void SpeechTimerEngine::start() {
    if (m_bullets.empty()) {
        m_logger.error(u"Cannot start delivery: no speech loaded");
        return;
    }
    switch (m_state) {
    case SpeechDeliveryState::delivering: return;
    case SpeechDeliveryState::paused:
        publish(m_state, SpeechDeliveryState::delivering);
        startTickTask();
        m_logger.info(u"Resumed speech delivery");
        return;
    case SpeechDeliveryState::ready:
    case SpeechDeliveryState::idle:
        resetCounters();
        publish(m_sessionStartedAt, m_clock.now());
        publish(m_state, SpeechDeliveryState::delivering);
        startTickTask();
        m_logger.info(u"Started speech delivery");
        return;
    }
}

void SpeechTimerEngine::pause() {
    if (m_state != SpeechDeliveryState::delivering) return;
    publish(m_state, SpeechDeliveryState::paused);
    stopTickTask();
    m_logger.info(u"Paused speech delivery");
}

void SpeechTimerEngine::restart() {
    if (m_bullets.empty()) {
        m_logger.error(u"Cannot restart delivery: no speech loaded");
        return;
    }
    stopTickTask();
    resetCounters();
    publish(m_sessionStartedAt, m_clock.now());
    publish(m_state, SpeechDeliveryState::delivering);
    startTickTask();
    m_logger.info(u"Restarted speech delivery from beginning");
}

void SpeechTimerEngine::updateBullets(std::vector<SpeechBullet> bullets) {
    const qint64 oldIndex = m_currentBulletIndex;
    const qint64 count = qint64(bullets.size());
    publish(m_bullets, std::move(bullets));
    publish(m_currentBulletIndex, count > 0 ? std::min(oldIndex, count - 1) : qint64(0));
    publish(m_bulletElapsedSeconds, 0);
    m_logger.info(u"Updated bullets in-place: %ld bullets, index at %ld", count, m_currentBulletIndex);
}

void SpeechTimerEngine::end() {
    m_logger.info(u"Ending speech delivery (elapsed: %s)", formattedElapsedTime());
    stopTickTask();
    publish(m_state, SpeechDeliveryState::idle);
    publish(m_bullets, std::vector<SpeechBullet>());
    publish(m_speechName, QString());
    resetCounters();
    publish(m_sessionStartedAt, std::nullopt);
}

void SpeechTimerEngine::next() {
    if (m_currentBulletIndex >= bulletCount() - 1) {
        m_logger.debug(u"Already at last bullet");
        return;
    }
    publish(m_currentBulletIndex, m_currentBulletIndex + 1);
    publish(m_bulletElapsedSeconds, 0);
    m_logger.info(u"Next bullet: %ld/%ld", m_currentBulletIndex + 1, bulletCount());
}

void SpeechTimerEngine::previous() {
    if (m_currentBulletIndex < 1) {
        m_logger.debug(u"Already at first bullet");
        return;
    }
    publish(m_currentBulletIndex, m_currentBulletIndex - 1);
    publish(m_bulletElapsedSeconds, 0);
    m_logger.info(u"Previous bullet: %ld/%ld", m_currentBulletIndex + 1, bulletCount());
}

void SpeechTimerEngine::jump(qint64 index) {
    if (index < 0 || index >= bulletCount()) return;
    publish(m_currentBulletIndex, index);
    publish(m_bulletElapsedSeconds, 0);
    m_logger.info(u"Jump to bullet: %ld/%ld", index + 1, bulletCount());
}

void SpeechTimerEngine::startTickTask() {
    stopTickTask();
    // Each sleep starts after the previous tick, so the seconds never bunch up after a stall.
    m_timerTask = startTask([weak = std::weak_ptr<SpeechTimerEngine*>(m_self),
                             clock = &m_clock](CancellationToken token) -> QCoro::Task<> {
        using namespace std::chrono_literals;
        while (!token.isCancelled()) {
            co_await clock->sleep(1s, token);
            if (token.isCancelled()) co_return;
            const auto engine = weak.lock();
            if (!engine) co_return;
            (*engine)->tick();
        }
    });
}

void SpeechTimerEngine::stopTickTask() {
    if (m_timerTask) m_timerTask->cancel();
    m_timerTask.reset();
}

void SpeechTimerEngine::tick() {
    if (m_state != SpeechDeliveryState::delivering) return;
    publish(m_overallElapsedSeconds, m_overallElapsedSeconds + 1);
    publish(m_bulletElapsedSeconds, m_bulletElapsedSeconds + 1);
    const auto duration = timedDuration(currentBullet());
    if (m_autoAdvance && duration && m_bulletElapsedSeconds >= *duration && m_currentBulletIndex < bulletCount() - 1) {
        const qint64 before = m_currentBulletIndex;
        next();
        // Copies, so a callback may replace itself.
        if (auto onAutoAdvance = m_onAutoAdvance) onAutoAdvance(before, m_currentBulletIndex);
    }
    if (auto onTick = m_onTick) onTick();
}

}  // namespace tamvelo
