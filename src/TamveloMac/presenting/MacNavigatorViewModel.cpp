#include "TamveloMac/presenting/MacNavigatorViewModel.h"

#include "Platform/Error.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

MacNavigatorViewModel::MacNavigatorViewModel(QObject* parent) : QObject(parent) {}

MacNavigatorViewModel::MacNavigatorViewModel(PresentationControlService& service, PresentViewerService* viewer,
                                             QObject* parent)
    : QObject(parent), m_viewer(viewer) {
    attach(&service);
}

QObject* MacNavigatorViewModel::presentationServiceObject() const { return m_service.data(); }
QObject* MacNavigatorViewModel::viewerObject() const { return m_viewer.data(); }

void MacNavigatorViewModel::setPresentationService(QObject* service) {
    attach(qobject_cast<PresentationControlService*>(service));
}

void MacNavigatorViewModel::setViewer(QObject* viewer) {
    m_viewer = qobject_cast<PresentViewerService*>(viewer);
    emit servicesChanged();
    restartImageTasks();
}

void MacNavigatorViewModel::attach(PresentationControlService* service) {
    if (m_service) disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (service) {
        const auto slides = [this] {
            emit slidesChanged();
            // A new current slide starts new image loads; the running ones become stale.
            if (currentSlide() != m_tasksSlide) restartImageTasks();
        };
        connect(service, &PresentationControlService::currentSlideChanged, this, slides);
        connect(service, &PresentationControlService::totalSlidesChanged, this, slides);
        connect(service, &PresentationControlService::currentNotesChanged, this, &MacNavigatorViewModel::notesChanged);
    }
    emit servicesChanged();
    emit slidesChanged();
    emit notesChanged();
    restartImageTasks();
}

qint64 MacNavigatorViewModel::currentSlide() const { return m_service ? m_service->currentSlide() : 0; }
qint64 MacNavigatorViewModel::totalSlides() const { return m_service ? m_service->totalSlides() : 0; }
QString MacNavigatorViewModel::notes() const { return m_service ? m_service->currentNotes() : QString(); }
double MacNavigatorViewModel::elapsedTime() const { return m_viewer ? m_viewer->elapsedTime() : 0; }

void MacNavigatorViewModel::setAnnotating(bool on) {
    if (m_isAnnotating == on) return;
    m_isAnnotating = on;
    emit isAnnotatingChanged();
}

std::vector<MacNavigatorViewModel::QuickJumpChip> MacNavigatorViewModel::quickJumpTargets(qint64 slideCount) {
    std::vector<QuickJumpChip> chips;
    if (slideCount < 21) return chips;
    chips.push_back({L10n::Navigator::first(), 1});
    for (qint64 mark = 10; mark <= slideCount; mark += 10) chips.push_back({QString::number(mark), mark});
    chips.push_back({L10n::Navigator::last(), slideCount});
    return chips;
}

QVariantList MacNavigatorViewModel::quickJumpChips() const {
    QVariantList list;
    const qint64 current = currentSlide();
    for (const QuickJumpChip& chip : quickJumpTargets(totalSlides()))
        list.append(QVariantMap{{QStringLiteral("title"), chip.title},
                                {QStringLiteral("target"), chip.target},
                                {QStringLiteral("isCurrent"), chip.target == current}});
    return list;
}

void MacNavigatorViewModel::goToFirstSlide() { goToSlide(1); }
void MacNavigatorViewModel::goToLastSlide() { goToSlide(totalSlides()); }

void MacNavigatorViewModel::goToSlide(qint64 slide) {
    if (m_service) m_service->goToSlide(slide);
}

void MacNavigatorViewModel::previousSlide() {
    if (m_service) m_service->previousSlide();
}

void MacNavigatorViewModel::nextSlide() {
    if (m_service) m_service->nextSlide();
}

void MacNavigatorViewModel::endPresentation() {
    if (m_service) m_service->endPresentation();
}

void MacNavigatorViewModel::restartImageTasks() {
    ++m_generation;
    m_tasksSlide = currentSlide();
    if (!m_service || !m_viewer) return;
    loadCurrentImage(m_generation);
    loadNextImage(m_generation);
}

bool MacNavigatorViewModel::isStale(quint64 generation, qint64 slide) const {
    return generation != m_generation || !m_service || m_service->currentSlide() != slide;
}

qreal MacNavigatorViewModel::slideAspectRatio() const {
    return m_currentSlideImage.isNull() ? 16.0 / 9.0 : qreal(m_currentSlideImage.width()) / m_currentSlideImage.height();
}

void MacNavigatorViewModel::storeCurrent(qint64 slide, const QImage& image) {
    m_currentSlideImage = image;
    m_currentImageSlide = slide;
    emit currentSlideImageChanged();
}

void MacNavigatorViewModel::storeNext(qint64 slide, const QImage& image) {
    m_nextSlideImage = image;
    m_nextImageSlide = slide;
    emit nextSlideImageChanged();
}

QCoro::Task<> MacNavigatorViewModel::loadCurrentImage(quint64 generation) {
    const CancellationToken lifetime = m_lifetime.token();
    QPointer<PresentViewerService> viewer = m_viewer;
    const qint64 slide = currentSlide();
    // Slides already rendered or stored show at once, without waiting for a render.
    if (auto image = viewer->slideImage(slide)) {
        storeCurrent(slide, *image);
        co_return;
    }
    std::optional<QImage> image;
    try {
        image = co_await viewer->loadSlideImage(slide);
    } catch (const CancellationError&) {
        co_return;  // the viewer went away
    }
    if (lifetime.isCancelled()) co_return;
    if (isStale(generation, slide)) {
        ++m_droppedResults;
        co_return;
    }
    storeCurrent(slide, image.value_or(QImage()));
}

QCoro::Task<> MacNavigatorViewModel::loadNextImage(quint64 generation) {
    const CancellationToken lifetime = m_lifetime.token();
    QPointer<PresentViewerService> viewer = m_viewer;
    const qint64 slide = currentSlide();
    const qint64 next = slide + 1;
    if (totalSlides() < next) {
        // The panel is gone on the last slide; the image it held is kept for going back.
        co_return;
    }
    if (auto image = viewer->slideImage(next)) {
        storeNext(next, *image);
        co_return;
    }
    std::optional<QImage> image;
    try {
        image = co_await viewer->loadSlideImage(next);
    } catch (const CancellationError&) {
        co_return;
    }
    if (lifetime.isCancelled()) co_return;
    if (isStale(generation, slide)) {
        ++m_droppedResults;
        co_return;
    }
    storeNext(next, image.value_or(QImage()));
}

}  // namespace tamvelo
