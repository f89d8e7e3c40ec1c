#pragma once
// What the main window's ready state shows while a deck waits in the built-in viewer: the
// current slide and count, the notes of the current slide, and the large preview image, with
// the navigation and start commands. It keeps no presentation state: everything is read from
// the control service and its viewer. The preview comes from the viewer's caches or its render
// queue for the slide that was current when it was asked for; a result that arrives after the
// presenter has moved on is dropped. Main thread only.
#include "Platform/Lifetime.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>

namespace tamvelo {

class MacMainViewReadyState : public QObject {
    Q_OBJECT
    // Both set once by the view that creates the model.
    Q_PROPERTY(QObject* presentationService READ presentationServiceObject WRITE setPresentationService NOTIFY servicesChanged)
    Q_PROPERTY(QObject* viewer READ viewerObject WRITE setViewer NOTIFY servicesChanged)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY slidesChanged)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY slidesChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(bool showsNotes READ showsNotes NOTIFY notesChanged)
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY previewImageChanged)
    Q_PROPERTY(bool hasPreviewImage READ hasPreviewImage NOTIFY previewImageChanged)
    // Set by the view that shows the preview; the header and controls need no slide images.
    Q_PROPERTY(bool showsPreview READ showsPreview WRITE setShowsPreview NOTIFY showsPreviewChanged)

public:
    explicit MacMainViewReadyState(QObject* parent = nullptr);
    MacMainViewReadyState(PresentationControlService& service, PresentViewerService* viewer, QObject* parent = nullptr);

    void setPresentationService(QObject* service);
    void setViewer(QObject* viewer);

    qint64 currentSlide() const { return m_service ? m_service->currentSlide() : 0; }
    qint64 totalSlides() const { return m_service ? m_service->totalSlides() : 0; }
    QString notes() const { return m_service ? m_service->currentNotes() : QString(); }
    bool showsNotes() const { return !notes().isEmpty(); }
    // The current slide's image, or null while it is being rendered (the skeleton shows).
    QImage previewImage() const { return m_previewSlide == currentSlide() ? m_previewImage : QImage(); }
    bool hasPreviewImage() const { return !previewImage().isNull(); }
    // The slide the held image belongs to (0 before the first one).
    qint64 previewSlide() const { return m_previewSlide; }
    int droppedResults() const { return m_droppedResults; }
    bool showsPreview() const { return m_showsPreview; }
    void setShowsPreview(bool shows);

    Q_INVOKABLE void goToFirstSlide() { goToSlide(1); }
    Q_INVOKABLE void goToLastSlide() { goToSlide(totalSlides()); }
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void nextSlide();
    // Passed on unchanged; the service clamps.
    Q_INVOKABLE void goToSlide(qint64 slide);
    Q_INVOKABLE void startPresentation();

signals:
    void servicesChanged();
    void slidesChanged();
    void notesChanged();
    void previewImageChanged();
    void showsPreviewChanged();

private:
    QObject* presentationServiceObject() const { return m_service.data(); }
    QObject* viewerObject() const { return m_viewer.data(); }
    void attach(PresentationControlService* service);
    void reloadPreview();
    QCoro::Task<> loadPreview(quint64 generation, qint64 slide);
    void storePreview(qint64 slide, const QImage& image);

    QPointer<PresentationControlService> m_service;
    QPointer<PresentViewerService> m_viewer;
    QImage m_previewImage;
    qint64 m_previewSlide = 0;
    qint64 m_requestedSlide = -1;
    quint64 m_generation = 0;
    int m_droppedResults = 0;
    bool m_showsPreview = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
