#pragma once
// The speech-delivery screen's service: owns the speech timer engine and re-announces each of
// its changes as `changed`, one event-loop turn later (changes within one turn come out as
// one), with the engine's figures as properties the delivery view binds to. GUI thread.
#include "TamveloDomain/SpeechTimerEngine.h"

#include <QObject>
#include <QString>

namespace tamvelo {

class Clock;

class MacSpeechDeliveryService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString speechName READ speechName NOTIFY changed)
    Q_PROPERTY(QString state READ stateName NOTIFY changed)
    Q_PROPERTY(bool isDelivering READ isDelivering NOTIFY changed)
    Q_PROPERTY(int bulletCount READ bulletCount NOTIFY changed)
    Q_PROPERTY(int currentBulletIndex READ currentBulletIndex NOTIFY changed)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY changed)
    Q_PROPERTY(QString currentContent READ currentContent NOTIFY changed)
    Q_PROPERTY(QString upcomingTitle READ upcomingTitle NOTIFY changed)
    Q_PROPERTY(int currentLinkedSlide READ currentLinkedSlide NOTIFY changed)
    Q_PROPERTY(QString currentLinkedSlideText READ currentLinkedSlideText NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(bool isOverTime READ isOverTime NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool autoAdvance READ autoAdvance WRITE setAutoAdvance NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

public:
    explicit MacSpeechDeliveryService(QObject* parent = nullptr);
    // Ticks from `clock` (tests drive it by hand).
    explicit MacSpeechDeliveryService(Clock& clock, QObject* parent = nullptr);

    SpeechTimerEngine& engine() { return m_engine; }

    QString speechName() const { return m_engine.speechName(); }
    QString stateName() const;
    bool isDelivering() const { return m_engine.state() == SpeechDeliveryState::delivering; }
    int bulletCount() const { return int(m_engine.bulletCount()); }
    int currentBulletIndex() const { return int(m_engine.currentBulletIndex()); }
    QString currentTitle() const;
    QString currentContent() const;
    QString upcomingTitle() const;
    // 0 when the current point is linked to no slide.
    int currentLinkedSlide() const;
    // "Slide 3"; empty without a linked slide.
    QString currentLinkedSlideText() const;
    QString elapsedText() const { return m_engine.formattedElapsedTime(); }
    // Empty for an untimed point.
    QString remainingText() const { return m_engine.formattedRemainingTime().value_or(QString()); }
    bool isOverTime() const;
    double progress() const { return m_engine.currentBulletProgress(); }
    bool autoAdvance() const { return m_engine.autoAdvance(); }
    void setAutoAdvance(bool on) { m_engine.setAutoAdvance(on); }
    // "2 of 5".
    QString progressText() const;

    // Start, or resume after a pause; pause while delivering.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void restart() { m_engine.restart(); }
    Q_INVOKABLE void next() { m_engine.next(); }
    Q_INVOKABLE void previous() { m_engine.previous(); }
    Q_INVOKABLE void jump(int index) { m_engine.jump(index); }

signals:
    void changed();

private:
    void scheduleChanged();

    SpeechTimerEngine m_engine;
    bool m_pending = false;
};

}  // namespace tamvelo
