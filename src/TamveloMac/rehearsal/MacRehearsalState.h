#pragma once
// One rehearsal of a presentation against a target duration, behind the rehearsal window: the
// clock (pauses excluded, read from stored instants so a late tick never drifts), the pace,
// the beeps at half the target, a minute before it and at it, the time spent on each slide,
// and the run's backend record (RehearsalRecording). The window owns one for its life and
// sets the presentation and its slide count before Start. Every operation announces a change.
// GUI thread.
#include "Platform/Clock.h"
#include "Platform/Lifetime.h"
#include "Platform/Log.h"

#include <QObject>
#include <QUuid>
#include <QVariantMap>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamvelo {

class RehearsalRecording;
class SessionsRepository;

class MacRehearsalState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int targetMinutes READ targetMinutes WRITE setTargetMinutes NOTIFY changed)
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY changed)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY changed)
    Q_PROPERTY(bool paceAlerts READ paceAlerts WRITE setPaceAlerts NOTIFY changed)
    Q_PROPERTY(bool trackSlides READ trackSlides WRITE setTrackSlides NOTIFY changed)
    Q_PROPERTY(int currentSlide READ currentSlide NOTIFY changed)
    Q_PROPERTY(int totalSlides READ totalSlides WRITE setTotalSlides NOTIFY changed)
    // Upper-case UUID text; empty: the rehearsal is not recorded in the backend.
    Q_PROPERTY(QString presentationId READ presentationIdText WRITE setPresentationIdText NOTIFY changed)
    // "onTrack", "ahead", "behind" or "overTime".
    Q_PROPERTY(QString pace READ paceName NOTIFY changed)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY changed)
    Q_PROPERTY(int overtimeSeconds READ overtimeSeconds NOTIFY changed)
    Q_PROPERTY(bool isCustomDuration READ isCustomDuration NOTIFY changed)
    Q_PROPERTY(QString formattedDifference READ formattedDifference NOTIFY changed)
    // Seconds per slide, keyed by the slide number as text.
    Q_PROPERTY(QVariantMap slideTimings READ slideTimingsMap NOTIFY changed)

public:
    enum class Pace { onTrack, ahead, behind, overTime };
    static constexpr std::array<int, 7> presetDurations{5, 10, 15, 20, 30, 45, 60};
    static constexpr Clock::Duration tickInterval = std::chrono::seconds(1);

    // What a rehearsal runs on. Without a repository nothing is recorded.
    struct Services {
        std::shared_ptr<SessionsRepository> sessions;
        Clock* clock = nullptr;
        std::function<void()> beep;
    };

    // The window's state: the shared clock, the system's beep sound and the repository the
    // application gave the rehearsal sheets.
    explicit MacRehearsalState(QObject* parent = nullptr);
    MacRehearsalState(Services services, QObject* parent = nullptr);
    // A rehearsal still running is stopped, and so ended in the backend.
    ~MacRehearsalState() override;

    // "%d:%02d" below an hour, "%d:%02d:%02d" from an hour on.
    Q_INVOKABLE static QString formatTime(int seconds);
    // The localized text of a format key filled with `values`, for the views.
    Q_INVOKABLE static QString format(const QString& key, const QVariantList& values);

    int targetMinutes() const { return m_targetMinutes; }
    void setTargetMinutes(int minutes);
    bool isActive() const { return m_isActive; }
    bool isPaused() const { return m_isPaused; }
    bool isComplete() const { return m_isComplete; }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    bool paceAlerts() const { return m_paceAlerts; }
    void setPaceAlerts(bool value);
    bool trackSlides() const { return m_trackSlides; }
    void setTrackSlides(bool value);
    int currentSlide() const { return m_currentSlide; }
    int totalSlides() const { return m_totalSlides; }
    void setTotalSlides(int value);
    const std::optional<QUuid>& presentationId() const { return m_presentationId; }
    void setPresentationId(std::optional<QUuid> id);
    QString presentationIdText() const;
    void setPresentationIdText(const QString& text);
    const std::map<int, double>& slideTimings() const { return m_slideTimings; }
    QVariantMap slideTimingsMap() const;
    // The backend record of the current run; null before a recorded start and after stop or reset.
    // Its steps keep it alive until they are done.
    std::shared_ptr<RehearsalRecording> recording() const { return m_recording; }

    Pace pace() const;
    QString paceName() const;
    int remainingSeconds() const;
    int overtimeSeconds() const;
    bool isCustomDuration() const;
    QString formattedDifference() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void previousSlide();
    // The timer's work: the clock, then the beeps.
    void tick();

signals:
    void changed();

private:
    double secondsSince(Clock::Duration instant) const;
    double rehearsedSeconds() const;
    void recordSlideChange(int from, int to);
    void playPaceAlertIfNeeded();
    void scheduleTick();
    void cancelTick();

    Services m_services;
    Clock& m_clock;
    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("MacRehearsalState")};
    int m_targetMinutes = 15;
    bool m_isActive = false;
    bool m_isPaused = false;
    bool m_isComplete = false;
    int m_elapsedSeconds = 0;
    bool m_paceAlerts = true;
    bool m_trackSlides = true;
    std::map<int, double> m_slideTimings;
    int m_currentSlide = 0;
    int m_totalSlides = 0;
    std::optional<QUuid> m_presentationId;
    std::optional<Clock::TimerId> m_timer;
    std::shared_ptr<RehearsalRecording> m_recording;
    Clock::Duration m_slideStart;
    double m_accumulated = 0;
    std::optional<Clock::Duration> m_segmentStart;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
