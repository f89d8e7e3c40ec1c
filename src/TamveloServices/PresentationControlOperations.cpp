// The ten presentation operations of the control service, per engine.
#include "Platform/Clock.h"
#include "Platform/TaskHandle.h"
#include "Platform/Workspace.h"
#include "TamveloDomain/TVLMethod.h"
#include "TamveloServices/DeckBridge.h"
#include "TamveloServices/KeyEventSender.h"
#include "TamveloServices/PresentationAppDriver.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/WebBrowserIdentification.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace tamvelo {

namespace {

// A task that does its work once, holding the deck bridge; it needs no cancellation.
void runDeckRequest(std::shared_ptr<DeckBridge> bridge, QString method,
                    std::optional<AnyCodableObject> params = std::nullopt) {
    startTask([bridge = std::move(bridge), method = std::move(method),
               params = std::move(params)](CancellationToken) -> QCoro::Task<> {
        co_await bridge->request(method, params);
    });
}

}  // namespace

// --- key commands ---------------------------------------------------------------------------

void PresentationControlService::sendAppKey(PresentationSoftware software, VirtualKeyCode key, KeyEventFlags flags) {
    // Holds only the driver: the command still runs when it was queued for an engine that
    // has changed since, though not once the service is gone (its token ends it).
    enqueueExternalCommand([driver = driverFor(software), key, flags](CancellationToken token) -> QCoro::Task<> {
        co_await driver->sendKeyCommand(key, flags, token);
    });
}

bool PresentationControlService::browserIsFrontmost() {
    const auto front = m_env.workspace.frontmostApplication();
    if (front && isWebBrowser(*front)) return true;
    m_logger.error(u"Key not sent: no web browser is frontmost");
    return false;
}

void PresentationControlService::sendFrontmostKey(VirtualKeyCode key, KeyEventFlags flags) {
    // A queued command runs only while the service is there: its chain ends with it.
    enqueueExternalCommand([this, key, flags](CancellationToken token) -> QCoro::Task<> {
        if (!browserIsFrontmost()) co_return;
        co_await sendKeyEvent(m_env.keys, m_env.clock, key, flags, m_logger, token);
    });
}

void PresentationControlService::enqueueJump(PresentationSoftware software, qint64 target) {
    const bool waiting = m_queuedJumpTarget.has_value();
    m_queuedJumpTarget = target;
    if (waiting) return;
    // Each wait below takes the chain's token, which ends with the service.
    const bool queued = enqueueExternalCommand([this, driver = driverFor(software)](CancellationToken token) -> QCoro::Task<> {
        const std::optional<qint64> latest = std::exchange(m_queuedJumpTarget, std::nullopt);
        if (!latest) co_return;
        const qint64 target = *latest;
        if (driver) {
            co_await driver->goToSlide(target, token);
            co_return;
        }
        // Google Slides: the number typed into the browser, then return.
        // The clock and key sender outlive the service; the logger is copied.
        Clock& clock = m_env.clock;
        KeyEventPoster& keys = m_env.keys;
        const Logger logger = m_logger;
        for (const QChar character : QString::number(target)) {
            if (!character.isDigit()) continue;
            if (!browserIsFrontmost()) co_return;
            // A refused digit does not stop the sequence.
            co_await sendKeyEvent(keys, clock, VirtualKey::digit(character.digitValue()), 0, logger, token);
            co_await clock.sleep(50ms, token);
        }
        if (!browserIsFrontmost()) co_return;
        co_await sendKeyEvent(keys, clock, VirtualKey::returnKey, 0, logger, token);
    });
    if (!queued) m_queuedJumpTarget.reset();
}

// --- web engine -----------------------------------------------------------------------------

void PresentationControlService::runWebCommand(WebCommand command) {
    startTask([this, command](CancellationToken) -> QCoro::Task<> {
        static const BrowserTab::PageCommand pageCommands[] = {
            BrowserTab::PageCommand::startPresentation, BrowserTab::PageCommand::exitPresentation,
            BrowserTab::PageCommand::nextSlide, BrowserTab::PageCommand::previousSlide};
        std::shared_ptr<BrowserTab> browser = m_browser;
        co_await m_lifetime.guard(runDeckCommand(std::move(browser), pageCommands[int(command)]));
        refreshFromBrowser();
    });
}

void PresentationControlService::runWebLifecycle(const QString& method) {
    const auto bridge = usableBridge();
    const auto deck = bridge ? bridge->capabilities() : std::nullopt;
    if (deck && deck->lifecycle) runDeckRequest(bridge, method);
}

void PresentationControlService::jumpInWeb(qint64 target) {
    const auto bridge = usableBridge();
    if (!bridge) {
        m_logger.info(u"Jump to slide unsupported in web browser without TVL");
        return;
    }
    AnyCodableObject params;
    params.emplace(QStringLiteral("slide"), AnyCodableValue::integer(target));
    startTask([this, bridge, params = std::move(params)](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(bridge->request(TVLMethod::gotoSlide, params));
        refreshFromBrowser();
    });
}

void PresentationControlService::applyWebScreenEffect(BrowserTab::ScreenEffect effect) {
    if (!m_browser) return;
    const auto bridge = usableBridge();
    const auto deck = bridge ? bridge->capabilities() : std::nullopt;
    if (deck && deck->display) {
        const TVLDisplayCapabilities display = *deck->display;
        const bool handled = effect == BrowserTab::ScreenEffect::black   ? display.blackout
                             : effect == BrowserTab::ScreenEffect::white ? display.whiteout
                                                                         : display.blackout || display.whiteout;
        if (handled) {
            const QString method = effect == BrowserTab::ScreenEffect::black   ? TVLMethod::blackout
                                   : effect == BrowserTab::ScreenEffect::white ? TVLMethod::whiteout
                                                                               : TVLMethod::normal;
            runDeckRequest(bridge, method);
            // The deck draws its own cover: the tab's must not hide it.
            m_browser->setScreenEffect(BrowserTab::ScreenEffect::normal);
            return;
        }
    }
    m_browser->setScreenEffect(effect);
}

// --- the operations -------------------------------------------------------------------------

void PresentationControlService::refreshLater(std::chrono::milliseconds delay) {
    startTask([this, delay](CancellationToken) -> QCoro::Task<> {
        co_await m_env.clock.sleep(delay, m_lifetime.token());
        refreshState();
    });
}

void PresentationControlService::startPresentation() {
    const PresentationSoftware engine = m_currentSoftware;
    switch (engine) {
    case PresentationSoftware::keynote:
        sendAppKey(engine, VirtualKey::p, KeyEventFlag::command | KeyEventFlag::option);
        break;
    case PresentationSoftware::powerpoint:
        sendAppKey(engine, VirtualKey::returnKey, KeyEventFlag::command | KeyEventFlag::shift);
        break;
    case PresentationSoftware::googleSlides:
        sendFrontmostKey(VirtualKey::returnKey, KeyEventFlag::command | KeyEventFlag::shift);
        break;
    case PresentationSoftware::webBrowser: runWebCommand(WebCommand::start); break;
    case PresentationSoftware::presentViewer:
        m_viewer->startPresentation();
        refreshFromViewer();
        break;
    case PresentationSoftware::unknown: break;
    }
    // With no engine nothing was started. The viewer reports itself whether it presents (it
    // cannot without a screen), so its state is left to the refresh from the viewer.
    if (engine != PresentationSoftware::unknown) {
        if (engine != PresentationSoftware::presentViewer) {
            setIsSlideshowActive(true);
            m_presentationStartTime = m_env.clock.now();
        }
        refreshLater(1000ms);
    }
    m_logger.info(u"Started presentation");
}

void PresentationControlService::endPresentation() {
    const PresentationSoftware engine = m_currentSoftware;
    switch (engine) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint: sendAppKey(engine, VirtualKey::escape, 0); break;
    case PresentationSoftware::googleSlides: sendFrontmostKey(VirtualKey::escape, 0); break;
    case PresentationSoftware::webBrowser: runWebCommand(WebCommand::end); break;
    case PresentationSoftware::presentViewer:
        m_viewer->endPresentation();
        refreshFromViewer();
        break;
    case PresentationSoftware::unknown: break;
    }
    setIsSlideshowActive(false);
    m_presentationStartTime.reset();
    refreshLater(500ms);
    m_logger.info(u"Ended presentation");
}

void PresentationControlService::pausePresentation() {
    if (m_currentSoftware == PresentationSoftware::webBrowser) {
        runWebLifecycle(TVLMethod::pause);
    } else if (m_currentSoftware == PresentationSoftware::presentViewer) {
        m_viewer->pausePresentation();
        refreshFromViewer();
    }
    m_logger.info(u"Paused presentation");
}

void PresentationControlService::resumePresentation() {
    if (m_currentSoftware == PresentationSoftware::webBrowser) {
        runWebLifecycle(TVLMethod::resume);
    } else if (m_currentSoftware == PresentationSoftware::presentViewer) {
        m_viewer->resumePresentation();
        refreshFromViewer();
    }
    m_logger.info(u"Resumed presentation");
}

void PresentationControlService::nextSlide() {
    const PresentationSoftware engine = m_currentSoftware;
    switch (engine) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint: sendAppKey(engine, VirtualKey::rightArrow, 0); break;
    case PresentationSoftware::googleSlides: sendFrontmostKey(VirtualKey::rightArrow, 0); break;
    case PresentationSoftware::webBrowser: runWebCommand(WebCommand::next); break;
    case PresentationSoftware::presentViewer:
        m_viewer->nextSlide();
        refreshFromViewer();
        break;
    case PresentationSoftware::unknown: break;
    }
    m_logger.debug(u"Next slide");
}

void PresentationControlService::previousSlide() {
    const PresentationSoftware engine = m_currentSoftware;
    switch (engine) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint: sendAppKey(engine, VirtualKey::leftArrow, 0); break;
    case PresentationSoftware::googleSlides: sendFrontmostKey(VirtualKey::leftArrow, 0); break;
    case PresentationSoftware::webBrowser: runWebCommand(WebCommand::previous); break;
    case PresentationSoftware::presentViewer:
        m_viewer->previousSlide();
        refreshFromViewer();
        break;
    case PresentationSoftware::unknown: break;
    }
    m_logger.debug(u"Previous slide");
}

void PresentationControlService::goToSlide(qint64 slide) {
    qint64 target = slide;
    if (m_totalSlides >= 1) target = std::min(target, m_totalSlides);
    target = std::max<qint64>(target, 1);
    switch (m_currentSoftware) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint:
    case PresentationSoftware::googleSlides: enqueueJump(m_currentSoftware, target); break;
    case PresentationSoftware::webBrowser: jumpInWeb(target); break;
    case PresentationSoftware::presentViewer:
        // The viewer clamps to its own deck.
        m_viewer->goToSlide(slide);
        refreshFromViewer();
        break;
    case PresentationSoftware::unknown: break;
    }
    m_logger.debug(u"Jump to slide %ld", slide);
}

void PresentationControlService::toggleBlackScreen() {
    const PresentationSoftware engine = m_currentSoftware;
    switch (engine) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint: sendAppKey(engine, VirtualKey::b, 0); break;
    case PresentationSoftware::googleSlides: sendFrontmostKey(VirtualKey::b, 0); break;
    case PresentationSoftware::webBrowser: applyWebScreenEffect(BrowserTab::ScreenEffect::black); break;
    case PresentationSoftware::presentViewer: m_viewer->toggleBlackScreen(); break;
    case PresentationSoftware::unknown: break;
    }
    m_logger.debug(u"Toggle black screen");
}

void PresentationControlService::toggleWhiteScreen() {
    const PresentationSoftware engine = m_currentSoftware;
    switch (engine) {
    case PresentationSoftware::keynote:
    case PresentationSoftware::powerpoint: sendAppKey(engine, VirtualKey::w, 0); break;
    case PresentationSoftware::googleSlides: sendFrontmostKey(VirtualKey::w, 0); break;
    case PresentationSoftware::webBrowser: applyWebScreenEffect(BrowserTab::ScreenEffect::white); break;
    case PresentationSoftware::presentViewer: m_viewer->toggleWhiteScreen(); break;
    case PresentationSoftware::unknown: break;
    }
    m_logger.debug(u"Toggle white screen");
}

void PresentationControlService::returnToNormalScreen() {
    if (m_currentSoftware == PresentationSoftware::webBrowser) {
        applyWebScreenEffect(BrowserTab::ScreenEffect::normal);
    } else if (m_currentSoftware == PresentationSoftware::presentViewer) {
        m_viewer->setScreenOverlay(BuiltInViewer::ScreenOverlay::normal);
    }
    m_logger.debug(u"Return to normal screen");
}

}  // namespace tamvelo
