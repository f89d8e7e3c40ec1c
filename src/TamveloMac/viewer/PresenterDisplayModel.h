#pragma once
// The presenter display of the built-in viewer: what the speaker's window shows (current and
// next slide, notes, elapsed time and time of day, live or paused, the slide counter) and the
// controls it offers. It reads everything from the viewer service and acts only by calling
// it; its own state is the clock, the two preview images and the end confirmation. The clock
// ticks once a second. Each preview is loaded for its slide at its area's size (rounded to
// 8-point steps); a render that finishes after the slide changed or a newer load began is
// dropped. Main thread only.
#include "Platform/ClockTimer.h"
#include "Platform/Lifetime.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <optional>

namespace tamvelo {

class Clock;
class PresentViewerService;

// The identity of a preview load: the slide and the area's size in 8-point steps.
struct SlidePreviewKey {
    qint64 slide = 0;
    qint64 width = 0;
    qint64 height = 0;
    static SlidePreviewKey make(qint64 slide, double width, double height);
    friend bool operator==(const SlidePreviewKey&, const SlidePreviewKey&) = default;
};

class PresenterDisplayModel : public QObject {
    Q_OBJECT
    // Set once by the view (the application's viewer).
    Q_PROPERTY(QObject* viewer READ viewerObject WRITE setViewerObject NOTIFY viewerChanged)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY slideChanged)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY slideChanged)
    Q_PROPERTY(bool hasNextSlide READ hasNextSlide NOTIFY slideChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged)
    // 0 normal, 1 black, 2 white.
    Q_PROPERTY(int screenOverlay READ screenOverlay NOTIFY stateChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY slideChanged)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY slideChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY tick)
    Q_PROPERTY(QString timeOfDayText READ timeOfDayText NOTIFY tick)
    Q_PROPERTY(QString elapsedAccessibilityLabel READ elapsedAccessibilityLabel NOTIFY tick)
    Q_PROPERTY(QImage currentSlideImage READ currentSlideImage NOTIFY currentSlideImageChanged)
    Q_PROPERTY(bool hasCurrentSlideImage READ hasCurrentSlideImage NOTIFY currentSlideImageChanged)
    Q_PROPERTY(QImage nextSlideImage READ nextSlideImage NOTIFY nextSlideImageChanged)
    Q_PROPERTY(bool hasNextSlideImage READ hasNextSlideImage NOTIFY nextSlideImageChanged)
    Q_PROPERTY(bool showEndConfirmation READ showEndConfirmation WRITE setShowEndConfirmation NOTIFY showEndConfirmationChanged)

public:
    explicit PresenterDisplayModel(QObject* parent = nullptr);
    PresenterDisplayModel(PresentViewerService& viewer, Clock& clock, QObject* parent = nullptr);
    ~PresenterDisplayModel() override;

    void setViewer(PresentViewerService* viewer);

    qint64 currentSlide() const;
    qint64 totalSlides() const;
    bool hasNextSlide() const { return currentSlide() < totalSlides(); }
    bool isPaused() const;
    int screenOverlay() const;
    QString notes() const;
    bool hasNotes() const { return !notes().isEmpty(); }
    QString elapsedText() const;
    QString timeOfDayText() const;
    QString elapsedAccessibilityLabel() const;
    QDateTime currentTime() const { return m_currentTime; }
    QImage currentSlideImage() const { return m_currentSlideImage.value_or(QImage()); }
    bool hasCurrentSlideImage() const { return m_currentSlideImage.has_value() && !m_currentSlideImage->isNull(); }
    QImage nextSlideImage() const { return m_nextSlideImage.value_or(QImage()); }
    bool hasNextSlideImage() const { return m_nextSlideImage.has_value() && !m_nextSlideImage->isNull(); }
    bool showEndConfirmation() const { return m_showEndConfirmation; }
    void setShowEndConfirmation(bool show);

    // The measured preview areas (in the units the viewer's image sizes use).
    Q_INVOKABLE void setCurrentPreviewSize(double width, double height);
    Q_INVOKABLE void setNextPreviewSize(double width, double height);

    Q_INVOKABLE void goToFirstSlide();
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void goToLastSlide();
    Q_INVOKABLE void toggleBlackScreen();
    Q_INVOKABLE void toggleWhiteScreen();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void endPresentation();

signals:
    void viewerChanged();
    void slideChanged();
    void stateChanged();
    void tick();
    void currentSlideImageChanged();
    void nextSlideImageChanged();
    void showEndConfirmationChanged();

private:
    QObject* viewerObject() const;
    void setViewerObject(QObject* viewer);
    void scheduleTick();
    void followSlide();
    void restartCurrentLoad();
    void restartNextLoad();
    QCoro::Task<> loadCurrentSlideImage(quint64 job, qint64 slide, double width, double height);
    QCoro::Task<> loadNextSlideImage(quint64 job, qint64 slide, double width, double height);

    QPointer<PresentViewerService> m_viewer;
    Clock* m_clock;
    ClockTimer m_tickTimer;
    QDateTime m_currentTime;
    bool m_showEndConfirmation = false;
    std::optional<QImage> m_currentSlideImage;
    std::optional<QImage> m_nextSlideImage;
    QSizeF m_currentArea;
    QSizeF m_nextArea;
    std::optional<SlidePreviewKey> m_currentKey;
    std::optional<SlidePreviewKey> m_nextKey;  // holds the current slide, not the next one
    quint64 m_currentJob = 0;
    quint64 m_nextJob = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
