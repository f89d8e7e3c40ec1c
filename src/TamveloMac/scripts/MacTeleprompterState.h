#pragma once
// The teleprompter's state: the user's teleprompter settings (read when it opens, brought
// within the teleprompter's bounds, saved one second after the last change), the scrolling speed
// the view moves the text at, the countdown before scrolling starts, and whether it scrolls.
// A save writes every field, so nothing is saved until the stored settings are known: changes
// made before then wait for them (also when the teleprompter closes first), and a failed read
// keeps them local until a later read succeeds. Without a settings repository (tests, no backend) it starts from the defaults and
// keeps changes to itself. GUI thread.
#include "Platform/ClockTimer.h"
#include "Platform/Lifetime.h"
#include "TamveloData/TeleprompterSettingsDTO.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tamvelo {

class UserSettingsRepository;

class MacTeleprompterState : public QObject {
    Q_OBJECT
    Q_PROPERTY(double scrollSpeed READ scrollSpeed NOTIFY settingsChanged)
    Q_PROPERTY(double pixelsPerSecond READ pixelsPerSecond NOTIFY settingsChanged)
    Q_PROPERTY(int fontSize READ fontSize NOTIFY settingsChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY settingsChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY settingsChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY settingsChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing NOTIFY settingsChanged)
    Q_PROPERTY(int marginSize READ marginSize NOTIFY settingsChanged)
    Q_PROPERTY(bool mirrorHorizontal READ mirrorHorizontal NOTIFY settingsChanged)
    Q_PROPERTY(bool mirrorVertical READ mirrorVertical NOTIFY settingsChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY settingsChanged)
    Q_PROPERTY(bool highlightCurrentLine READ highlightCurrentLine NOTIFY settingsChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor NOTIFY settingsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(int countdownRemaining READ countdownRemaining NOTIFY countdownRemainingChanged)

public:
    // Scrolled pixels per second at speed 1.0.
    static constexpr double kBasePixelsPerSecond = 30.0;
    static constexpr double kSpeedStep = 0.25;
    static constexpr double kMinSpeed = 0.25;
    static constexpr double kMaxSpeed = 4.0;
    static constexpr qint64 kMinFontSize = 24;
    static constexpr qint64 kMaxFontSize = 120;
    static constexpr double kMinLineSpacing = 1.0;
    static constexpr double kMaxLineSpacing = 3.0;
    static constexpr qint64 kMaxMargin = 200;
    static constexpr qint64 kMaxCountdownSeconds = 10;

    // Stored settings within what the teleprompter can show: every size and the speed inside
    // its bounds, a value that is not a number replaced by the default's.
    static TeleprompterSettingsDTO bounded(TeleprompterSettingsDTO settings);

    explicit MacTeleprompterState(QObject* parent = nullptr);
    MacTeleprompterState(std::shared_ptr<UserSettingsRepository> repository, Clock& clock, QObject* parent = nullptr);
    ~MacTeleprompterState() override;

    // The repository every teleprompter made from QML reads and saves through (the program
    // sets it once; null: none).
    static void useRepository(std::shared_ptr<UserSettingsRepository> repository);

    const TeleprompterSettingsDTO& settings() const { return m_settings; }
    double scrollSpeed() const { return m_settings.scrollSpeed; }
    double pixelsPerSecond() const { return kBasePixelsPerSecond * m_settings.scrollSpeed; }
    int fontSize() const { return int(m_settings.fontSizePt); }
    QString fontFamily() const { return m_settings.fontFamily; }
    QColor backgroundColor() const;
    QColor textColor() const;
    double lineSpacing() const { return m_settings.lineSpacing; }
    int marginSize() const { return int(m_settings.marginPx); }
    bool mirrorHorizontal() const { return m_settings.mirrorHorizontal; }
    bool mirrorVertical() const { return m_settings.mirrorVertical; }
    // "1.25×".
    QString speedText() const;
    bool highlightCurrentLine() const { return m_settings.highlightCurrentLine; }
    QColor highlightColor() const;
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing);
    // Seconds left before scrolling starts; 0 when no countdown runs.
    int countdownRemaining() const { return m_countdownRemaining; }

    // Play: scrolling starts after the settings' countdown (at once without one). Pressed while
    // counting down or scrolling, it stops.
    Q_INVOKABLE void togglePlaying();

    // Reads the user's settings; the defaults stay when there are none. After a failed read the
    // next change reads them again.
    Q_INVOKABLE void open();
    Q_INVOKABLE void faster() { setScrollSpeed(m_settings.scrollSpeed + kSpeedStep); }
    Q_INVOKABLE void slower() { setScrollSpeed(m_settings.scrollSpeed - kSpeedStep); }
    Q_INVOKABLE void largerText() { setFontSize(m_settings.fontSizePt + 4); }
    Q_INVOKABLE void smallerText() { setFontSize(m_settings.fontSizePt - 4); }
    Q_INVOKABLE void toggleMirror();
    void setScrollSpeed(double speed);
    void setFontSize(qint64 points);

signals:
    void settingsChanged();
    void isPlayingChanged();
    void countdownRemainingChanged();
    // A read of the stored settings has ended, whether they arrived, there were none, or it failed.
    void opened();

private:
    using Change = std::function<void(TeleprompterSettingsDTO&)>;
    // Applies a change; one made before the stored settings are known is applied again on top
    // of them, so it wins for its own field only.
    void change(const Change& change);
    void readStored();
    void applyStored(const TeleprompterSettingsDTO& stored);
    void scheduleSave();
    void setCountdownRemaining(int seconds);
    void countDown();

    std::shared_ptr<UserSettingsRepository> m_repository;
    TeleprompterSettingsDTO m_settings = TeleprompterSettingsDTO::defaultSettings();
    ClockTimer m_saveTimer;
    ClockTimer m_countdownTimer;
    bool m_isPlaying = false;
    int m_countdownRemaining = 0;
    bool m_storedKnown = false;
    bool m_reading = false;
    std::vector<Change> m_changesBeforeRead;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
