// Presenting: screens, windows, the key monitor, paging, overlays and the presenting clock.
#include "TamveloServices/PresentViewerService.h"

#include "Platform/Clock.h"
#include "TamveloCore/L10n.h"
#include "TamveloServices/ViewerKeyMonitor.h"
#include "TamveloServices/NotesStorage.h"

#include <QPdfDocument>
#include <QPointer>
#include <algorithm>
#include <chrono>

namespace tamvelo {

namespace {
constexpr auto kFullScreenDelay = std::chrono::milliseconds(100);
}

std::vector<ViewerScreen> PresentViewerService::availableScreens() const {
    return m_windowHost ? m_windowHost->screens() : std::vector<ViewerScreen>{};
}

void PresentViewerService::startPresentation(const std::optional<ViewerScreen>& screen) {
    if (!m_presentation) return;

    const std::vector<ViewerScreen> screens = availableScreens();
    const std::optional<ViewerScreen> mainScreen = m_windowHost ? m_windowHost->mainScreen() : std::nullopt;
    std::optional<ViewerScreen> presentationScreen;
    std::optional<ViewerScreen> presenterScreen;
    if (screen) {
        presentationScreen = screen;
        presenterScreen = mainScreen;
    } else if (screens.size() >= 2 && mainScreen) {
        auto other = std::find_if(screens.begin(), screens.end(), [&](const auto& s) { return s != *mainScreen; });
        presentationScreen = other != screens.end() ? *other : *mainScreen;
        presenterScreen = mainScreen;
    } else if (mainScreen) {
        presentationScreen = mainScreen;
    } else if (!screens.empty()) {
        presentationScreen = screens.front();
    }
    // Without a screen nothing can be shown, so the viewer must not claim to be presenting.
    if (!presentationScreen || !m_windowHost) {
        m_logger.error(u"No screens available");
        emit presentationStartFailed(QStringLiteral("No screens available"));
        return;
    }

    // A second start replaces the windows and the monitor of the first instead of leaking them.
    closeWindows();
    removeKeyMonitor();

    setPresentationMode(true);
    setPaused(false);
    m_accumulatedPauseTime = 0;
    m_presentationStartTime = m_clock.now();
    setState(ViewerState{ViewerState::Presenting{}});
    setScreenOverlay(ScreenOverlay::normal);

    makePresentationWindow(*presentationScreen);
    if (presenterScreen) {
        makePresenterWindow(*presenterScreen);
        setPresenterDisplayVisible(true);
    }
    installKeyMonitor();
    m_logger.info(u"Started presentation on %s", presentationScreen->name);
}

void PresentViewerService::makePresentationWindow(const ViewerScreen& screen) {
    const ViewerWindowId window = m_windowHost->openPresentationWindow(*this, screen);
    m_presentationWindow = window;
    if (m_fullScreenTimer) m_clock.cancelScheduled(m_fullScreenTimer);
    // Cancelled as the viewer goes.
    m_fullScreenTimer = m_clock.schedule(kFullScreenDelay, [this, window] {
        m_fullScreenTimer = 0;
        // A window closed or replaced in the meantime is left alone.
        if (m_presentationWindow == window && m_windowHost) m_windowHost->enterFullScreen(window);
    });
}

void PresentViewerService::makePresenterWindow(const ViewerScreen& screen) {
    const QRect frame = screen.frame;
    const int width = int(std::min(0.85 * frame.width(), 1200.0));
    const int height = int(std::min(0.85 * frame.height(), 800.0));
    const QPoint centre = frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
    const QRect windowFrame(centre - QPoint(width / 2, height / 2), QSize(width, height));
    const QString title = L10n::Presenter::displayWindowTitle(
        m_presentation ? m_presentation->name : L10n::Common::fallbackPresentation());
    std::optional<QUrl> content;
    if (presenterWindowContentProvider) content = presenterWindowContentProvider();
    m_presenterWindow = m_windowHost->openPresenterWindow(*this, screen, windowFrame, title, content);
}

void PresentViewerService::closeWindows() {
    if (m_presentationWindow) {
        if (m_windowHost) m_windowHost->closeWindow(m_presentationWindow);
        m_presentationWindow = 0;
    }
    if (m_presenterWindow) {
        if (m_windowHost) m_windowHost->closeWindow(m_presenterWindow);
        m_presenterWindow = 0;
    }
}

void PresentViewerService::installKeyMonitor() {
    m_keyEventMonitor = std::make_unique<ViewerKeyMonitor>([this](VirtualKeyCode code, const QObject& window) {
        return m_isPresentationMode && !m_heldWindows.contains(&window) && handleKeyDown(code);
    });
}

void PresentViewerService::setWindowKeysHeld(QObject* window, bool held) {
    m_heldWindows.removeIf([window](const QPointer<QObject>& w) { return !w || w == window; });
    if (window && held) m_heldWindows.append(window);
}

void PresentViewerService::removeKeyMonitor() {
    if (!m_keyEventMonitor) return;
    // Escape ends presenting from inside the monitor's own handler: stop it now, free it later.
    m_keyEventMonitor->stop();
    m_keyEventMonitor.release()->deleteLater();
}

bool PresentViewerService::handleKeyDown(VirtualKeyCode keyCode) {
    static constexpr std::pair<VirtualKeyCode, qint64> digitSlides[] = {
        {VirtualKey::digit1, 1}, {VirtualKey::digit2, 2}, {VirtualKey::digit3, 3},
        {VirtualKey::digit4, 4}, {VirtualKey::digit5, 5}, {VirtualKey::digit6, 6},
        {VirtualKey::digit7, 7}, {VirtualKey::digit8, 8}, {VirtualKey::digit9, 9}};
    switch (keyCode) {
    case VirtualKey::b: toggleBlackScreen(); return true;
    case VirtualKey::w: toggleWhiteScreen(); return true;
    case VirtualKey::p: togglePresenterDisplay(); return true;
    case VirtualKey::space:
    case VirtualKey::rightArrow: nextSlide(); return true;
    case VirtualKey::leftArrow: previousSlide(); return true;
    case VirtualKey::escape: endPresentation(); return true;
    case VirtualKey::pageUp:
    case VirtualKey::home: goToSlide(1); return true;
    case VirtualKey::pageDown:
    case VirtualKey::end: goToSlide(totalSlides()); return true;
    default: break;
    }
    for (const auto& [code, slide] : digitSlides) {
        if (code == keyCode) {
            goToSlide(slide);
            return true;
        }
    }
    return false;
}

double PresentViewerService::elapsedTime() const {
    if (m_isPaused) return m_accumulatedPauseTime;
    if (!m_presentationStartTime) return m_accumulatedPauseTime;
    return m_accumulatedPauseTime + double(m_presentationStartTime->msecsTo(m_clock.now())) / 1000.0;
}

void PresentViewerService::pausePresentation() {
    if (!m_isPresentationMode || m_isPaused) return;
    m_accumulatedPauseTime = elapsedTime();
    m_presentationStartTime.reset();
    setPaused(true);
    m_logger.info(u"Paused presentation");
}

void PresentViewerService::resumePresentation() {
    if (!m_isPresentationMode || !m_isPaused) return;
    m_presentationStartTime = m_clock.now();
    setPaused(false);
    m_logger.info(u"Resumed presentation");
}

void PresentViewerService::togglePresenterDisplay() {
    if (m_isPresenterDisplayVisible) {
        if (m_presenterWindow && m_windowHost) m_windowHost->closeWindow(m_presenterWindow);
        m_presenterWindow = 0;
        setPresenterDisplayVisible(false);
        return;
    }
    if (!m_isPresentationMode || !m_windowHost) return;
    const auto mainScreen = m_windowHost->mainScreen();
    if (!mainScreen) return;
    makePresenterWindow(*mainScreen);
    setPresenterDisplayVisible(true);
}

qint64 PresentViewerService::totalSlides() const { return m_presentation ? m_presentation->slideCount() : 0; }

void PresentViewerService::nextSlide() {
    if (m_currentSlide < totalSlides()) setCurrentSlide(m_currentSlide + 1);
}

void PresentViewerService::previousSlide() {
    if (m_currentSlide >= 2) setCurrentSlide(m_currentSlide - 1);
}

void PresentViewerService::goToSlide(qint64 slide) { setCurrentSlide(std::max(std::min(slide, totalSlides()), qint64(1))); }

void PresentViewerService::toggleBlackScreen() {
    setScreenOverlay(m_screenOverlay == ScreenOverlay::black ? ScreenOverlay::normal : ScreenOverlay::black);
}

void PresentViewerService::toggleWhiteScreen() {
    setScreenOverlay(m_screenOverlay == ScreenOverlay::white ? ScreenOverlay::normal : ScreenOverlay::white);
}

void PresentViewerService::returnToNormalScreen() { setScreenOverlay(ScreenOverlay::normal); }

std::optional<QString> PresentViewerService::notesForSlide(qint64 slide) const {
    return m_presentation ? m_presentation->notesFor(slide) : std::nullopt;
}

LivePresentationInfo PresentViewerService::livePresentationInfo() const {
    LivePresentationInfo info;
    info.presentationName = m_presentation ? m_presentation->name : QString();
    info.software = PresentationSoftware::presentViewer;
    info.currentSlide = m_currentSlide;
    info.totalSlides = totalSlides();
    info.isPlaying = m_isPresentationMode && !m_isPaused;
    info.currentNotes = currentNotes();
    if (m_presentation) {
        if (const TamveloSlide* next = m_presentation->slide(m_currentSlide + 1)) info.nextSlideTitle = next->title;
        info.presentationId = m_presentation->id;
    }
    info.nextNotes = notesForSlide(m_currentSlide + 1);
    info.elapsedTime = elapsedTime();
    info.presenterContentSource = PresenterContentSource::deck;
    info.isLiveControlActive = false;
    info.liveControlControllerCount = 0;
    return info;
}

void PresentViewerService::endPresentation() {
    setPresentationMode(false);
    setPaused(false);
    m_accumulatedPauseTime = 0;
    m_presentationStartTime.reset();
    setState(ViewerState{ViewerState::Ready{}});
    setScreenOverlay(ScreenOverlay::normal);
    setPresenterDisplayVisible(false);
    closeWindows();
    removeKeyMonitor();
    m_logger.info(u"Ended presentation");
}

void PresentViewerService::closePresentation() {
    if (m_presentation && m_notesStore) m_notesStore->saveNotes(m_presentation->notes, m_presentation->id);
    endPresentation();
    setPresentation(std::nullopt);
    openPdfDocument(nullptr, QString());
    setCurrentSlide(1);
    setState(ViewerState{ViewerState::Empty{}});
    clearRenderedImages();
}

}  // namespace tamvelo
