#pragma once
// Times the delivery of a speech bullet by bullet: counts whole seconds for the speech and
// for the current bullet, hands over to the next timed bullet when its time is used up, and
// calls back its owner after every counted second. Main thread only. Observers hear
// willChange() before every change of a shown value, so a view can redraw from the engine.
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloDomain/SpeechBullet.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class Clock;

enum class SpeechDeliveryState { idle, ready, delivering, paused };

inline bool isActive(SpeechDeliveryState state) {
    return state == SpeechDeliveryState::delivering || state == SpeechDeliveryState::paused;
}

class SpeechTimerEngine final : public QObject {
    Q_OBJECT
public:
    // The engine writes its lines through `logger`; its one-second ticks come from `clock`.
    explicit SpeechTimerEngine(Logger logger, Clock& clock);
    explicit SpeechTimerEngine(Logger logger);
    ~SpeechTimerEngine() override;

    const QString& speechName() const { return m_speechName; }
    const std::vector<SpeechBullet>& bullets() const { return m_bullets; }
    qint64 currentBulletIndex() const { return m_currentBulletIndex; }
    SpeechDeliveryState state() const { return m_state; }
    qint64 overallElapsedSeconds() const { return m_overallElapsedSeconds; }
    qint64 bulletElapsedSeconds() const { return m_bulletElapsedSeconds; }
    const std::optional<QDateTime>& sessionStartedAt() const { return m_sessionStartedAt; }
    bool autoAdvance() const { return m_autoAdvance; }
    void setAutoAdvance(bool on);
    // Called after every counted second.
    void setOnTick(std::function<void()> callback) { m_onTick = std::move(callback); }
    // Called after every automatic advance with the index before and after.
    void setOnAutoAdvance(std::function<void(qint64, qint64)> callback) { m_onAutoAdvance = std::move(callback); }
    // Whether a tick task runs.
    bool hasTimerTask() const { return m_timerTask.has_value(); }

    qint64 bulletCount() const { return qint64(m_bullets.size()); }
    bool isActive() const { return tamvelo::isActive(m_state); }
    bool hasSpeech() const { return !m_bullets.empty(); }
    std::optional<SpeechBullet> currentBullet() const;
    std::optional<SpeechBullet> upcomingBullet() const;
    // Negative once the bullet runs over; none for an untimed bullet.
    std::optional<qint64> currentBulletRemainingSeconds() const;
    double currentBulletProgress() const;
    QString formattedElapsedTime() const;
    // "m:ss" left, or "+m:ss" over; none for an untimed bullet.
    std::optional<QString> formattedRemainingTime() const;

    void load(const QString& name, std::vector<SpeechBullet> bullets);
    void start();
    void pause();
    void restart();
    void updateBullets(std::vector<SpeechBullet> bullets);
    void end();
    void next();
    void previous();
    void jump(qint64 index);

signals:
    void willChange();

private:
    template <typename T, typename V>
    void publish(T& field, V&& value) {
        emit willChange();
        field = std::forward<V>(value);
    }
    void resetCounters();
    void startTickTask();
    void stopTickTask();
    void tick();

    Logger m_logger;
    Clock& m_clock;
    QString m_speechName;
    std::vector<SpeechBullet> m_bullets;
    qint64 m_currentBulletIndex = 0;
    SpeechDeliveryState m_state = SpeechDeliveryState::idle;
    qint64 m_overallElapsedSeconds = 0;
    qint64 m_bulletElapsedSeconds = 0;
    bool m_autoAdvance = true;
    std::optional<QDateTime> m_sessionStartedAt;
    std::function<void()> m_onTick;
    std::function<void(qint64, qint64)> m_onAutoAdvance;
    std::optional<TaskHandle> m_timerTask;
    // The tick task holds this weakly, so it never keeps a destroyed engine in use.
    std::shared_ptr<SpeechTimerEngine*> m_self;
};

}  // namespace tamvelo
