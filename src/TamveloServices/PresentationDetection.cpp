// Choosing and detecting the control service's engine, the Accessibility permission, and the
// running presentation as remotes see it.
#include "Platform/Clock.h"
#include "Platform/KeyEventPoster.h"
#include "Platform/MainBundle.h"
#include "Platform/TaskHandle.h"
#include "Platform/Workspace.h"
#include "TamveloCore/L10n.h"
#include "TamveloServices/AlertPresenter.h"
#include "TamveloServices/DeckBridge.h"
#include "TamveloServices/KeynoteService.h"
#include "TamveloServices/PowerPointService.h"
#include "TamveloServices/RemoteControlCommandDispatcher.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/WebBrowserIdentification.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

using namespace std::chrono_literals;

namespace tamvelo {

namespace {
}

void PresentationControlService::selectExternalApp(PresentationSoftware software) {
    if (m_selectedExternalApp == software) {
        setSelectedExternalApp(std::nullopt);
        clearPresentationState();
        return;
    }
    setSelectedExternalApp(software);
    if (m_accessibilityStatus != AccessibilityStatus::granted) requestAccessibility();
    detectSoftware();
}

void PresentationControlService::detectSoftware() {
    if (!m_selectedExternalApp) return;
    setIsDetecting(true);
    setDetectionError(std::nullopt);
    startTask([this, software = *m_selectedExternalApp](CancellationToken) -> QCoro::Task<> {
        co_await m_env.clock.sleep(400ms, m_lifetime.token());
        switch (software) {
        case PresentationSoftware::keynote:
        case PresentationSoftware::powerpoint: detectNativeApp(software); break;
        case PresentationSoftware::googleSlides: detectBrowserDeck(); break;
        default: break;
        }
        setIsDetecting(false);
    });
}

void PresentationControlService::detectNativeApp(PresentationSoftware software) {
    const bool keynote = software == PresentationSoftware::keynote;
    PresentationAppDriver& driver = *driverFor(software);
    const QString name = driver.profile().displayName;
    if (driver.findRunningApp()) {
        m_logger.info(u"%s detected", name);
        if (const auto presentationName = driver.readPresentationName()) {
            setCurrentSoftware(software);
            updateWith(driver, *presentationName);
            setIsPresenting(true);
            setDetectionError(std::nullopt);
            return;
        }
        if (const auto error = driver.lastError()) {
            setDetectionError(*error);
            m_logger.error(u"%s detection failed: %s", name, *error);
        } else {
            setDetectionError(keynote ? L10n::Detection::keynoteNoDocument() : L10n::Detection::powerPointNoDocument());
        }
    } else {
        setDetectionError(keynote ? L10n::Detection::keynoteNotRunning() : L10n::Detection::powerPointNotRunning());
    }
    setCurrentSoftware(PresentationSoftware::unknown);
    setIsPresenting(false);
}

void PresentationControlService::updateWith(PresentationAppDriver& driver, const QString& name) {
    setPresentationName(name);
    applySlideshowState(hasSlideshowWindow(driver));
}

void PresentationControlService::detectBrowserDeck() {
    const auto front = m_env.workspace.frontmostApplication();
    if (!front || !isWebBrowser(*front)) {
        setDetectionError(L10n::Detection::noBrowser());
        setCurrentSoftware(PresentationSoftware::unknown);
        setIsPresenting(false);
        return;
    }
    setCurrentSoftware(PresentationSoftware::googleSlides);
    setPresentationName(L10n::Detection::googleSlidesWeb());
    setIsPresenting(true);
    setIsSlideshowActive(true);
    setTotalSlides(0);
    setCurrentNotes(QString());
    setDetectionError(std::nullopt);
    m_logger.info(u"Browser detected - ready for Google Slides");
}

void PresentationControlService::loadFromLibrary(const TamveloPresentation& presentation) {
    m_viewer->loadFromLibrary(presentation);
    setCurrentSoftware(PresentationSoftware::presentViewer);
    setSelectedExternalApp(std::nullopt);
    setIsPresenting(true);
    setDetectionError(std::nullopt);
    refreshFromViewer();
    m_logger.info(u"Loaded presentation from library: %s", presentation.name);
}

void PresentationControlService::activateWebBrowserMode(std::shared_ptr<BrowserTab> browser) {
    if (m_observedBrowser) m_observedBrowser->removeChangeObserver(m_browserObservation);
    m_browser = std::move(browser);
    m_observedBrowser = m_browser;
    // Changes that arrive within one turn of the event loop are handled once.
    m_browserObservation = m_browser->addChangeObserver([this] {
        if (m_browserRefreshPending) return;
        m_browserRefreshPending = true;
        m_env.clock.schedule(0ms, [this, lifetime = m_lifetime.token()] {
            if (lifetime.isCancelled()) return;
            m_browserRefreshPending = false;
            refreshFromBrowser();
            emit changed();
        });
    });
    setCurrentSoftware(PresentationSoftware::webBrowser);
    setIsPresenting(true);
    m_env.clock.schedule(0ms, [this, lifetime = m_lifetime.token()] {
        if (!lifetime.isCancelled()) refreshFromBrowser();
    });
    m_logger.info(u"Activated web browser mode");
}

void PresentationControlService::resetToIdle() {
    clearPresentationState();
    setSelectedExternalApp(std::nullopt);
    setDetectionError(std::nullopt);
    m_logger.info(u"Reset to idle state");
}

void PresentationControlService::requestAccessibility() {
    const QString executable = QCoreApplication::applicationFilePath();
    m_logger.info(u"Requesting Accessibility for: %s", executable.isEmpty() ? QStringLiteral("unknown") : executable);
    // The desktop has no permission prompt: key events are allowed exactly when the display
    // offers synthesised input, so the question is asked without one.
    (void)m_env.keys.isTrusted();
    startTask([this](CancellationToken) -> QCoro::Task<> {
        co_await m_env.clock.sleep(1s, m_lifetime.token());
        checkAccessibility();
        if (m_accessibilityStatus == AccessibilityStatus::denied) showAccessibilityDeniedAlert();
    });
}

void PresentationControlService::showAccessibilityDeniedAlert() {
    const QString bundle = MainBundle::path();
    m_logger.error(u"Accessibility denied for: %s", bundle);
    if (!m_env.alerts) return;
    AlertRequest request;
    request.style = AlertRequest::Style::warning;
    request.title = L10n::AccessibilityAlert::title();
    request.message = L10n::AccessibilityAlert::message(L10n::App::name());
    request.buttons = {L10n::AccessibilityAlert::openSettingsAndReveal(), L10n::Common::cancel()};
    m_env.alerts->present(request, [this, lifetime = m_lifetime.token(), bundle](int chosen) {
        if (chosen != 0 || lifetime.isCancelled()) return;
        if (m_env.revealInFileViewer) m_env.revealInFileViewer(bundle);
        else QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(bundle).absolutePath()));
        openAccessibilitySettings();
    });
}

QUrl PresentationControlService::accessibilitySettingsURL() {
    return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
}

void PresentationControlService::openAccessibilitySettings() {
    const QUrl url = accessibilitySettingsURL();
    if (!url.isValid()) return;
    if (m_env.openURL) m_env.openURL(url);
    else QDesktopServices::openUrl(url);
}

// --- the running presentation for remotes ---------------------------------------------------

LivePresentationInfo PresentationControlService::livePresentationInfo() const {
    std::optional<DeckBridge::WatchStateSnapshot> snapshot;
    if (const auto bridge = usableBridge()) snapshot = bridge->watchStateSnapshot();

    LivePresentationInfo info;
    info.software = m_currentSoftware;
    const std::optional<QString> ownNotes =
        m_currentNotes.isEmpty() ? std::nullopt : std::optional<QString>(m_currentNotes);
    if (snapshot) {
        info.presentationName = snapshot->presentationName.value_or(m_presentationName);
        info.currentSlide = snapshot->currentSlide;
        info.totalSlides = snapshot->totalSlides;
        info.isPlaying = snapshot->isPlaying;
        info.currentNotes = snapshot->currentNotesExcerpt ? snapshot->currentNotesExcerpt : ownNotes;
        info.nextNotes = snapshot->nextNotesExcerpt;
    } else {
        info.presentationName = m_presentationName;
        info.currentSlide = m_currentSlide;
        info.totalSlides = m_totalSlides;
        info.isPlaying = m_isSlideshowActive;
        info.currentNotes = ownNotes;
    }
    if (m_presentationStartTime)
        info.elapsedTime = double(m_presentationStartTime->msecsTo(m_env.clock.now())) / 1000.0;
    if (m_currentSoftware == PresentationSoftware::presentViewer && m_viewer->presentation())
        info.presentationId = m_viewer->presentation()->id;
    info.presenterContentSource = PresenterContentSource::deck;
    return info;
}

QString PresentationControlService::notesForSlide(qint64 slide) {
    switch (m_currentSoftware) {
    case PresentationSoftware::webBrowser: {
        const auto bridge = usableBridge();
        const auto deck = bridge ? bridge->capabilities() : std::nullopt;
        if (!deck || !deck->contentNotes) return {};
        const DeckBridge::WatchStateSnapshot snapshot = bridge->watchStateSnapshot();
        if (slide == snapshot.currentSlide) return snapshot.currentNotesExcerpt.value_or(QString());
        if (slide == snapshot.currentSlide + 1) return snapshot.nextNotesExcerpt.value_or(QString());
        return {};
    }
    case PresentationSoftware::presentViewer: {
        const TamveloPresentation* presentation = m_viewer->presentation();
        return presentation ? presentation->notesFor(slide).value_or(QString()) : QString();
    }
    default: return {};
    }
}

TVLJsonRpcResponse PresentationControlService::dispatchRemoteRequest(const TVLJsonRpcRequest& request) {
    return RemoteControlCommandDispatcher(*this).dispatch(request);
}

}  // namespace tamvelo
