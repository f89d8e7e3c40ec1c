#include "TamveloMac/viewer/PresenterDisplayModel.h"

#include "Platform/Clock.h"
#include "Platform/Error.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/presenting/TimerDisplay.h"
#include "TamveloServices/PresentViewerService.h"

#include <QLocale>
#include <cmath>

namespace tamvelo {

namespace {

qint64 roundedToStep(double points) { return qint64(std::round(points / 8.0)) * 8; }

}  // namespace

SlidePreviewKey SlidePreviewKey::make(qint64 slide, double width, double height) {
    return {slide, roundedToStep(width), roundedToStep(height)};
}

PresenterDisplayModel::PresenterDisplayModel(QObject* parent)
    : QObject(parent), m_clock(&Clock::shared()), m_tickTimer(*m_clock), m_currentTime(m_clock->now()) {
    scheduleTick();
}

PresenterDisplayModel::PresenterDisplayModel(PresentViewerService& viewer, Clock& clock, QObject* parent)
    : QObject(parent), m_clock(&clock), m_tickTimer(clock), m_currentTime(clock.now()) {
    setViewer(&viewer);
    scheduleTick();
}

PresenterDisplayModel::~PresenterDisplayModel() = default;

QObject* PresenterDisplayModel::viewerObject() const { return m_viewer.data(); }

void PresenterDisplayModel::setViewerObject(QObject* viewer) { setViewer(qobject_cast<PresentViewerService*>(viewer)); }

void PresenterDisplayModel::setViewer(PresentViewerService* viewer) {
    if (m_viewer == viewer) return;
    if (m_viewer) disconnect(m_viewer, nullptr, this, nullptr);
    m_viewer = viewer;
    if (viewer) {
        // Changes made anywhere (these controls, the keyboard, a remote) show at once.
        for (auto signal : {&PresentViewerService::currentSlideChanged, &PresentViewerService::presentationChanged})
            connect(viewer, signal, this, &PresenterDisplayModel::followSlide);
        for (auto signal : {&PresentViewerService::isPausedChanged, &PresentViewerService::screenOverlayChanged,
                            &PresentViewerService::stateChanged})
            connect(viewer, signal, this, &PresenterDisplayModel::stateChanged);
    }
    emit viewerChanged();
    followSlide();
    emit stateChanged();
}

void PresenterDisplayModel::scheduleTick() {
    m_tickTimer.start(std::chrono::seconds(1), [this] {
        m_currentTime = m_clock->now();
        emit tick();
        scheduleTick();
    });
}

qint64 PresenterDisplayModel::currentSlide() const { return m_viewer ? m_viewer->currentSlide() : 1; }
qint64 PresenterDisplayModel::totalSlides() const { return m_viewer ? m_viewer->totalSlides() : 0; }
bool PresenterDisplayModel::isPaused() const { return m_viewer && m_viewer->isPaused(); }
int PresenterDisplayModel::screenOverlay() const { return m_viewer ? int(m_viewer->screenOverlay()) : 0; }
QString PresenterDisplayModel::notes() const { return m_viewer ? m_viewer->currentNotes().value_or(QString()) : QString(); }

QString PresenterDisplayModel::elapsedText() const {
    return TimerDisplay::formattedTime(m_viewer ? m_viewer->elapsedTime() : 0.0);
}

QString PresenterDisplayModel::elapsedAccessibilityLabel() const {
    return L10n::Presenter::elapsedTimeLabel(elapsedText());
}

QString PresenterDisplayModel::timeOfDayText() const {
    return QLocale().toString(m_currentTime.toLocalTime().time(), QLocale::ShortFormat);
}

void PresenterDisplayModel::setShowEndConfirmation(bool show) {
    if (m_showEndConfirmation == show) return;
    m_showEndConfirmation = show;
    emit showEndConfirmationChanged();
}

void PresenterDisplayModel::followSlide() {
    emit slideChanged();
    restartCurrentLoad();
    restartNextLoad();
}

void PresenterDisplayModel::setCurrentPreviewSize(double width, double height) {
    m_currentArea = QSizeF(width, height);
    restartCurrentLoad();
}

void PresenterDisplayModel::setNextPreviewSize(double width, double height) {
    m_nextArea = QSizeF(width, height);
    restartNextLoad();
}

// A load runs per identity: a new slide, or an area that moved to another 8-point step.
void PresenterDisplayModel::restartCurrentLoad() {
    if (!m_viewer || m_currentArea.isNull()) return;
    const auto key = SlidePreviewKey::make(currentSlide(), m_currentArea.width(), m_currentArea.height());
    if (m_currentKey == key) return;
    m_currentKey = key;
    loadCurrentSlideImage(++m_currentJob, key.slide, m_currentArea.width(), m_currentArea.height());
}

void PresenterDisplayModel::restartNextLoad() {
    if (!m_viewer || m_nextArea.isNull()) return;
    const auto key = SlidePreviewKey::make(currentSlide(), m_nextArea.width(), m_nextArea.height());
    if (m_nextKey == key) return;
    m_nextKey = key;
    loadNextSlideImage(++m_nextJob, key.slide, m_nextArea.width(), m_nextArea.height());
}

QCoro::Task<> PresenterDisplayModel::loadCurrentSlideImage(quint64 job, qint64 slide, double width, double height) {
    if (width <= 0 || height <= 0) co_return;  // the shown image stays
    const CancellationToken lifetime = m_lifetime.token();
    const QPointer<PresentViewerService> viewer = m_viewer;
    if (auto image = viewer->sizedSlideImage(slide, width, height)) {
        m_currentSlideImage = std::move(image);
        emit currentSlideImageChanged();
        co_return;
    }
    std::optional<QImage> image;
    try {
        image = co_await viewer->renderSizedSlideImage(slide, width, height);
    } catch (const CancellationError&) {
        co_return;
    }
    if (lifetime.isCancelled() || job != m_currentJob || currentSlide() != slide) co_return;
    m_currentSlideImage = std::move(image);
    emit currentSlideImageChanged();
}

QCoro::Task<> PresenterDisplayModel::loadNextSlideImage(quint64 job, qint64 slide, double width, double height) {
    const qint64 next = slide + 1;
    if (width <= 0 || height <= 0 || next > totalSlides()) {
        m_nextSlideImage.reset();
        emit nextSlideImageChanged();
        co_return;
    }
    const CancellationToken lifetime = m_lifetime.token();
    const QPointer<PresentViewerService> viewer = m_viewer;
    if (auto image = viewer->sizedSlideImage(next, width, height)) {
        m_nextSlideImage = std::move(image);
        emit nextSlideImageChanged();
        co_return;
    }
    std::optional<QImage> image;
    try {
        image = co_await viewer->renderSizedSlideImage(next, width, height);
    } catch (const CancellationError&) {
        co_return;
    }
    if (lifetime.isCancelled() || job != m_nextJob || currentSlide() != slide) co_return;
    m_nextSlideImage = std::move(image);
    emit nextSlideImageChanged();
}

void PresenterDisplayModel::goToFirstSlide() {
    if (m_viewer) m_viewer->goToSlide(1);
}
void PresenterDisplayModel::previousSlide() {
    if (m_viewer) m_viewer->previousSlide();
}
void PresenterDisplayModel::nextSlide() {
    if (m_viewer) m_viewer->nextSlide();
}
void PresenterDisplayModel::goToLastSlide() {
    if (m_viewer) m_viewer->goToSlide(totalSlides());
}
void PresenterDisplayModel::toggleBlackScreen() {
    if (m_viewer) m_viewer->toggleBlackScreen();
}
void PresenterDisplayModel::toggleWhiteScreen() {
    if (m_viewer) m_viewer->toggleWhiteScreen();
}

void PresenterDisplayModel::togglePause() {
    if (!m_viewer) return;
    if (m_viewer->isPaused()) m_viewer->resumePresentation();
    else m_viewer->pausePresentation();
}

void PresenterDisplayModel::endPresentation() {
    setShowEndConfirmation(false);
    if (m_viewer) m_viewer->endPresentation();
}

}  // namespace tamvelo
