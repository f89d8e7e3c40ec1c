#pragma once
// The presenter's control panel while a PDF deck runs in the built-in viewer: the current and
// next slide images, notes, slide numbers, the annotation switch and the navigation commands.
// It owns no presentation state: everything comes from the control service and its built-in
// viewer, and every command is one call of the control service. The two slide images are
// loaded for the slide that was current when their load started; a result that arrives after
// the presenter has moved on is dropped. Main thread only.
#include <QImage>
#include "Platform/Lifetime.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QCoroTask>

namespace tamvelo {


class MacNavigatorViewModel : public QObject {
    Q_OBJECT
    // Both set once by the view that creates the model (the application's singletons).
    Q_PROPERTY(QObject* presentationService READ presentationServiceObject WRITE setPresentationService NOTIFY servicesChanged)
    Q_PROPERTY(QObject* viewer READ viewerObject WRITE setViewer NOTIFY servicesChanged)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY slidesChanged)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY slidesChanged)
    Q_PROPERTY(bool hasNextSlide READ hasNextSlide NOTIFY slidesChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(bool isAnnotating READ isAnnotating WRITE setAnnotating NOTIFY isAnnotatingChanged)
    Q_PROPERTY(QImage currentSlideImage READ currentSlideImage NOTIFY currentSlideImageChanged)
    Q_PROPERTY(QImage nextSlideImage READ nextSlideImage NOTIFY nextSlideImageChanged)
    // Width over height of the current slide's image; 16:9 until one is loaded.
    Q_PROPERTY(qreal slideAspectRatio READ slideAspectRatio NOTIFY currentSlideImageChanged)
    Q_PROPERTY(bool showsQuickJump READ showsQuickJump NOTIFY slidesChanged)
    // [{title, target, isCurrent}] for decks of 21 slides or more.
    Q_PROPERTY(QVariantList quickJumpChips READ quickJumpChips NOTIFY slidesChanged)

public:
    struct QuickJumpChip {
        QString title;
        qint64 target;
        bool operator==(const QuickJumpChip&) const = default;
    };

    explicit MacNavigatorViewModel(QObject* parent = nullptr);
    MacNavigatorViewModel(PresentationControlService& service, PresentViewerService* viewer, QObject* parent = nullptr);

    void setPresentationService(QObject* service);
    void setViewer(QObject* viewer);

    qint64 currentSlide() const;
    qint64 totalSlides() const;
    bool hasNextSlide() const { return currentSlide() < totalSlides(); }
    QString notes() const;
    bool isAnnotating() const { return m_isAnnotating; }
    void setAnnotating(bool on);
    QImage currentSlideImage() const { return m_currentSlideImage; }
    QImage nextSlideImage() const { return m_nextSlideImage; }
    qreal slideAspectRatio() const;
    // The slides the two shown images were loaded for (0 before the first one is stored).
    qint64 currentImageSlide() const { return m_currentImageSlide; }
    qint64 nextImageSlide() const { return m_nextImageSlide; }
    // Load results thrown away because the presenter had moved to another slide.
    int droppedResults() const { return m_droppedResults; }
    bool showsQuickJump() const { return totalSlides() >= 21; }
    QVariantList quickJumpChips() const;

    // first, 10, 20, … up to the count, last; empty below 21 slides.
    static std::vector<QuickJumpChip> quickJumpTargets(qint64 slideCount);

    Q_INVOKABLE double elapsedTime() const;
    Q_INVOKABLE void toggleAnnotating() { setAnnotating(!m_isAnnotating); }
    Q_INVOKABLE void goToFirstSlide();
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void endPresentation();
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void goToLastSlide();
    Q_INVOKABLE void goToSlide(qint64 slide);

signals:
    void servicesChanged();
    void slidesChanged();
    void notesChanged();
    void isAnnotatingChanged();
    void currentSlideImageChanged();
    void nextSlideImageChanged();

private:
    QObject* presentationServiceObject() const;
    QObject* viewerObject() const;
    void attach(PresentationControlService* service);
    void restartImageTasks();
    QCoro::Task<> loadCurrentImage(quint64 generation);
    QCoro::Task<> loadNextImage(quint64 generation);
    bool isStale(quint64 generation, qint64 slide) const;
    void storeCurrent(qint64 slide, const QImage& image);
    void storeNext(qint64 slide, const QImage& image);

    QPointer<PresentationControlService> m_service;
    QPointer<PresentViewerService> m_viewer;
    bool m_isAnnotating = false;
    QImage m_currentSlideImage;
    QImage m_nextSlideImage;
    qint64 m_currentImageSlide = 0;
    qint64 m_nextImageSlide = 0;
    qint64 m_tasksSlide = -1;  // the slide the running image tasks were started for
    quint64 m_generation = 0;
    int m_droppedResults = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
