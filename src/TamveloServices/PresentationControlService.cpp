// The control service itself: its state, the refresh per engine, the command chain and the
// capability answers.
#include "TamveloServices/PresentationControlService.h"

#include "Platform/Clock.h"
#include "Platform/KeyEventPoster.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/AssignIfChanged.h"
#include "TamveloServices/DeckBridge.h"
#include "TamveloServices/KeynoteService.h"
#include "TamveloServices/PowerPointService.h"
#include "TamveloServices/ServiceLog.h"
#include "TamveloServices/SlideshowWindowDetection.h"

using namespace std::chrono_literals;

namespace tamvelo {

PresentationControlService::PresentationControlService(Environment environment, std::unique_ptr<BuiltInViewer> viewer,
                                                       QObject* parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_logger(serviceLogger(QStringLiteral("Presentation"))),
      m_keynote(std::make_shared<KeynoteService>(m_env.workspace, m_env.keys, m_env.clock)),
      m_powerPoint(std::make_shared<PowerPointService>(m_env.workspace, m_env.keys, m_env.clock)),
      m_viewer(std::move(viewer)) {
    Q_ASSERT(m_viewer);
    m_viewerObservation = m_viewer->addChangeObserver([this] {
        // The rest follows at the next refresh, but a talk the viewer ended is over at once:
        // nobody may read a slideshow that is no longer shown as still running.
        if (m_isSlideshowActive && m_currentSoftware == PresentationSoftware::presentViewer &&
            !m_viewer->isPresentationMode()) {
            m_presentationStartTime.reset();
            setIsSlideshowActive(false);
        }
        emit changed();
    });
    m_logger.info(u"PresentationControlService initialized");
    checkAccessibility();
    startRefreshTimer();
}

PresentationControlService::~PresentationControlService() {
    // Queued and running key commands end here: they hold the workspace, the key poster and
    // the clock, which need not outlive this service by more than this destructor.
    m_externalCommandChain.cancelAll();
    m_viewer->removeChangeObserver(m_viewerObservation);
    if (m_observedBrowser) m_observedBrowser->removeChangeObserver(m_browserObservation);
}

template <typename T>
void PresentationControlService::publish(T& field, T value, void (PresentationControlService::*signal)()) {
    if (!assignIfChanged(std::move(value), field)) return;
    emit(this->*signal)();
    emit changed();
}

void PresentationControlService::setIsPresenting(bool v) {
    publish(m_isPresenting, v, &PresentationControlService::isPresentingChanged);
}
void PresentationControlService::setIsSlideshowActive(bool v) {
    publish(m_isSlideshowActive, v, &PresentationControlService::isSlideshowActiveChanged);
}
void PresentationControlService::setCurrentSoftware(PresentationSoftware v) {
    publish(m_currentSoftware, v, &PresentationControlService::currentSoftwareChanged);
}
void PresentationControlService::setPresentationName(const QString& v) {
    publish(m_presentationName, v, &PresentationControlService::presentationNameChanged);
}
void PresentationControlService::setCurrentSlide(qint64 v) {
    publish(m_currentSlide, v, &PresentationControlService::currentSlideChanged);
}
void PresentationControlService::setTotalSlides(qint64 v) {
    publish(m_totalSlides, v, &PresentationControlService::totalSlidesChanged);
}
void PresentationControlService::setCurrentNotes(const QString& v) {
    publish(m_currentNotes, v, &PresentationControlService::currentNotesChanged);
}
void PresentationControlService::setIsDetecting(bool v) {
    publish(m_isDetecting, v, &PresentationControlService::isDetectingChanged);
}

void PresentationControlService::setDetectionError(std::optional<QString> value) {
    m_detectionError = std::move(value);
    emit detectionErrorChanged();
    emit changed();
}

void PresentationControlService::setSelectedExternalApp(std::optional<PresentationSoftware> software) {
    m_selectedExternalApp = software;
    emit selectedExternalAppChanged();
    emit changed();
}

QString PresentationControlService::currentSoftwareName() const { return json::rawValue(m_currentSoftware); }

std::shared_ptr<PresentationAppDriver> PresentationControlService::driverFor(PresentationSoftware software) const {
    if (software == PresentationSoftware::keynote) return m_keynote;
    if (software == PresentationSoftware::powerpoint) return m_powerPoint;
    return nullptr;
}

std::vector<QSizeF> PresentationControlService::screenSizes() const {
    return m_env.screenSizes ? m_env.screenSizes() : attachedScreenSizes();
}

bool PresentationControlService::hasSlideshowWindow(PresentationAppDriver& driver) {
    const auto app = driver.findRunningApp();
    return app && hasFullScreenWindow(m_env.workspace, screenSizes(), app->processIdentifier);
}

void PresentationControlService::startRefreshTimer() {
    m_refreshTimer = std::make_unique<RepeatingTimer>(m_env.clock);
    // The timer goes with the service, and its callback with it.
    m_refreshTimer->start(2s, [this] {
        refreshState();
        checkAccessibility();
    });
}

void PresentationControlService::stopRefreshTimer() { m_refreshTimer.reset(); }

void PresentationControlService::checkAccessibility() {
    const AccessibilityStatus status =
        m_env.keys.isTrusted() ? AccessibilityStatus::granted : AccessibilityStatus::denied;
    if (status == m_accessibilityStatus) return;
    m_accessibilityStatus = status;
    emit accessibilityStatusChanged();
    emit changed();
    if (status == AccessibilityStatus::granted) m_logger.info(u"Accessibility permission granted");
    else m_logger.info(u"Accessibility permission denied");
}

void PresentationControlService::refreshState() {
    if (!m_isPresenting) return;
    switch (m_currentSoftware) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint: {
        const auto driver = driverFor(m_currentSoftware);
        const auto name = driver->readPresentationName();
        if (!name) {
            clearPresentationState();
            return;
        }
        setPresentationName(*name);
        applySlideshowState(hasSlideshowWindow(*driver));
        return;
    }
    case PresentationSoftware::presentViewer:
        if (m_viewer->presentation()) refreshFromViewer();
        else clearPresentationState();
        return;
    case PresentationSoftware::googleSlides:
    case PresentationSoftware::webBrowser:
    case PresentationSoftware::unknown:
        return;
    }
}

void PresentationControlService::refreshFromViewer() {
    const TamveloPresentation* presentation = m_viewer->presentation();
    setPresentationName(presentation ? presentation->name : QString());
    setTotalSlides(presentation ? presentation->slideCount() : 0);
    setCurrentSlide(m_viewer->currentSlide());
    setIsSlideshowActive(m_viewer->isPresentationMode());
    setCurrentNotes(m_viewer->currentNotes().value_or(QString()));
    if (m_viewer->isPresentationMode()) {
        if (!m_presentationStartTime) m_presentationStartTime = m_env.clock.now();
    } else {
        m_presentationStartTime.reset();
    }
}

std::shared_ptr<DeckBridge> PresentationControlService::usableBridge() const {
    if (!m_browser || !m_browser->isTVLEnabled()) return nullptr;
    return m_browser->tvlBridge();
}

std::optional<TVLCapabilities> PresentationControlService::bridgeCapabilities() const {
    const auto bridge = usableBridge();
    return bridge ? bridge->capabilities() : std::nullopt;
}

void PresentationControlService::refreshFromBrowser() {
    if (!m_browser) return;
    const QString title = m_browser->navigationState().title;
    setPresentationName(!title.isEmpty() ? title
                                         : PresentationPlatformInfo::displayName(m_browser->detectedPlatform()));
    const auto bridge = usableBridge();
    const auto slideState = bridge ? bridge->currentSlideState() : std::nullopt;
    if (slideState) {
        setCurrentSlide(slideState->slide);
        setTotalSlides(slideState->total);
    } else if (const auto slide = m_browser->currentSlideNumber()) {
        setCurrentSlide(*slide);
    }
    setCurrentNotes(QString());
}

bool PresentationControlService::enqueueExternalCommand(TaskBody operation) {
    if (m_waitingExternalCommands >= maximumWaitingExternalCommands) {
        m_logger.error(u"Key command dropped: too many are waiting");
        return false;
    }
    ++m_waitingExternalCommands;
    m_externalCommandChain.enqueue(
        // The chain ends with the service: a job runs only while it is there.
        [this, operation = std::move(operation)](CancellationToken token) -> QCoro::Task<> {
            --m_waitingExternalCommands;
            co_await operation(token);
        });
    return true;
}

void PresentationControlService::clearPresentationState() {
    setIsPresenting(false);
    setIsSlideshowActive(false);
    setCurrentSoftware(PresentationSoftware::unknown);
    setPresentationName(QString());
    setCurrentSlide(0);
    setTotalSlides(0);
    setCurrentNotes(QString());
    m_presentationStartTime.reset();
}

void PresentationControlService::applySlideshowState(bool isFullScreen) {
    if (isFullScreen) {
        if (!m_presentationStartTime) m_presentationStartTime = m_env.clock.now();
        setIsSlideshowActive(true);
        return;
    }
    // A slideshow that was just started gets 5 seconds to reach full screen.
    if (m_presentationStartTime && m_presentationStartTime->msecsTo(m_env.clock.now()) < 5000) return;
    if (m_isSlideshowActive) {
        setIsSlideshowActive(false);
        m_presentationStartTime.reset();
    }
}

TVLCapabilities PresentationControlService::capabilities() const {
    const TVLDisplayCapabilities both{true, true};
    switch (m_currentSoftware) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint:
    case PresentationSoftware::googleSlides:
        return {m_isSlideshowActive, false, false, both, false, false, true};
    case PresentationSoftware::webBrowser:
        if (const auto deck = m_browser ? bridgeCapabilities() : std::nullopt) {
            TVLCapabilities answer = *deck;
            answer.display = both;  // the tab's own overlay covers what the deck cannot
            return answer;
        }
        return {false, false, false, both, false, false, true};
    case PresentationSoftware::presentViewer:
        return {true, false, true, both, true, true, true};
    case PresentationSoftware::unknown:
        break;
    }
    return {false, false, false, TVLDisplayCapabilities{false, false}, false, false, false};
}

bool PresentationControlService::supportsDeckProtocol() const {
    switch (m_currentSoftware) {
    case PresentationSoftware::webBrowser: return m_browser && m_browser->isTVLEnabled();
    case PresentationSoftware::presentViewer: return true;
    default: return false;
    }
}

bool PresentationControlService::supportsJumpToSlide() const {
    if (m_currentSoftware != PresentationSoftware::webBrowser) return true;
    const auto deck = bridgeCapabilities();
    return deck && deck->navigationJump;
}

}  // namespace tamvelo
