#include "TamveloMac/opening/MacMainViewReadyState.h"

#include "Platform/Error.h"

namespace tamvelo {

MacMainViewReadyState::MacMainViewReadyState(QObject* parent) : QObject(parent) {}

MacMainViewReadyState::MacMainViewReadyState(PresentationControlService& service, PresentViewerService* viewer,
                                             QObject* parent)
    : QObject(parent), m_viewer(viewer), m_showsPreview(true) {
    attach(&service);
}

void MacMainViewReadyState::setShowsPreview(bool shows) {
    if (m_showsPreview == shows) return;
    m_showsPreview = shows;
    emit showsPreviewChanged();
    m_requestedSlide = -1;
    reloadPreview();
}

void MacMainViewReadyState::setPresentationService(QObject* service) {
    attach(qobject_cast<PresentationControlService*>(service));
}

void MacMainViewReadyState::setViewer(QObject* viewer) {
    if (m_viewer) disconnect(m_viewer, nullptr, this, nullptr);
    m_viewer = qobject_cast<PresentViewerService*>(viewer);
    // Another deck in the viewer: its slide 1 is not the old deck's slide 1.
    if (m_viewer)
        connect(m_viewer, &PresentViewerService::presentationChanged, this, [this] {
            m_requestedSlide = -1;
            reloadPreview();
        });
    emit servicesChanged();
    m_requestedSlide = -1;
    reloadPreview();
}

void MacMainViewReadyState::attach(PresentationControlService* service) {
    if (m_service) disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (service) {
        const auto slides = [this] {
            emit slidesChanged();
            reloadPreview();
        };
        connect(service, &PresentationControlService::currentSlideChanged, this, slides);
        connect(service, &PresentationControlService::totalSlidesChanged, this, slides);
        connect(service, &PresentationControlService::currentNotesChanged, this, &MacMainViewReadyState::notesChanged);
    }
    emit servicesChanged();
    emit slidesChanged();
    emit notesChanged();
    m_requestedSlide = -1;
    reloadPreview();
}

void MacMainViewReadyState::previousSlide() {
    if (m_service) m_service->previousSlide();
}

void MacMainViewReadyState::nextSlide() {
    if (m_service) m_service->nextSlide();
}

void MacMainViewReadyState::goToSlide(qint64 slide) {
    if (m_service) m_service->goToSlide(slide);
}

void MacMainViewReadyState::startPresentation() {
    if (m_service) m_service->startPresentation();
}

void MacMainViewReadyState::reloadPreview() {
    const qint64 slide = currentSlide();
    if (!m_showsPreview || slide == m_requestedSlide) return;
    m_requestedSlide = slide;
    ++m_generation;
    // Slides already rendered or stored show at once, without waiting for a render.
    if (m_service && m_viewer && slide >= 1) {
        if (auto image = m_viewer->slideImage(slide)) {
            storePreview(slide, *image);
            return;
        }
    }
    // The image held so far belongs to another slide: the skeleton shows until this one is in.
    emit previewImageChanged();
    if (m_service && m_viewer && slide >= 1) loadPreview(m_generation, slide);
}

QCoro::Task<> MacMainViewReadyState::loadPreview(quint64 generation, qint64 slide) {
    QPointer<PresentViewerService> viewer = m_viewer;
    std::optional<QImage> image;
    try {
        image = co_await m_lifetime.guard(viewer->loadSlideImage(slide));
    } catch (const CancellationError&) {
        co_return;  // the viewer, or this state, went away
    }
    if (generation != m_generation || currentSlide() != slide) {
        ++m_droppedResults;
        co_return;
    }
    storePreview(slide, image.value_or(QImage()));
}

void MacMainViewReadyState::storePreview(qint64 slide, const QImage& image) {
    m_previewImage = image;
    m_previewSlide = slide;
    emit previewImageChanged();
}

}  // namespace tamvelo
