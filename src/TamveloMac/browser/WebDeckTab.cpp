#include "TamveloMac/browser/WebDeckTab.h"

#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloBrowser/WebViewService.h"

namespace tamvelo {

WebDeckBridge::WebDeckBridge(TVLBridgeService* bridge) : m_bridge(bridge) {}

std::optional<TVLCapabilities> WebDeckBridge::capabilities() const {
    return m_bridge ? m_bridge->capabilities() : std::nullopt;
}

std::optional<TVLSlideState> WebDeckBridge::currentSlideState() const {
    return m_bridge ? m_bridge->currentSlideState() : std::nullopt;
}

DeckBridge::WatchStateSnapshot WebDeckBridge::watchStateSnapshot() const {
    if (!m_bridge) return {};
    const TVLWatchStateSnapshot s = m_bridge->watchStateSnapshot();
    return {s.currentSlide, s.totalSlides, s.isPlaying, s.currentNotesExcerpt, s.nextNotesExcerpt, s.presentationName};
}

QCoro::Task<> WebDeckBridge::request(QString method, std::optional<AnyCodableObject> params) {
    QPointer<TVLBridgeService> bridge = m_bridge;
    if (bridge) co_await bridge->sendCommand(std::move(method), std::move(params));
}

WebDeckTab::WebDeckTab(WebViewService* service) : m_service(service) {}

WebDeckTab::~WebDeckTab() {
    for (auto& [id, connection] : m_observers) QObject::disconnect(connection);
}

bool WebDeckTab::isTVLEnabled() const { return m_service && m_service->isTVLEnabled(); }

std::shared_ptr<DeckBridge> WebDeckTab::tvlBridge() const {
    TVLBridgeService* current = m_service ? m_service->tvlBridge() : nullptr;
    if (!current) return nullptr;
    if (!m_bridge || m_bridge->bridge() != current) m_bridge = std::make_shared<WebDeckBridge>(current);
    return m_bridge;
}

BrowserNavigationState WebDeckTab::navigationState() const {
    return m_service ? m_service->navigationState() : BrowserNavigationState{};
}

PresentationPlatform WebDeckTab::detectedPlatform() const {
    return m_service ? m_service->detectedPlatform() : PresentationPlatform::unknown;
}

std::optional<qint64> WebDeckTab::currentSlideNumber() const {
    return m_service ? m_service->currentSlideNumber() : std::nullopt;
}

BrowserTab::ScreenEffect WebDeckTab::screenEffect() const {
    if (!m_service) return ScreenEffect::normal;
    switch (m_service->screenEffect()) {
    case tamvelo::ScreenEffect::black: return ScreenEffect::black;
    case tamvelo::ScreenEffect::white: return ScreenEffect::white;
    case tamvelo::ScreenEffect::normal: break;
    }
    return ScreenEffect::normal;
}

void WebDeckTab::setScreenEffect(ScreenEffect effect) {
    if (!m_service) return;
    switch (effect) {
    case ScreenEffect::black: m_service->setScreenEffect(tamvelo::ScreenEffect::black); break;
    case ScreenEffect::white: m_service->setScreenEffect(tamvelo::ScreenEffect::white); break;
    case ScreenEffect::normal: m_service->setScreenEffect(tamvelo::ScreenEffect::normal); break;
    }
}

QCoro::Task<> WebDeckTab::runPageCommand(PageCommand command) {
    QPointer<WebViewService> service = m_service;
    if (!service) co_return;
    switch (command) {
    case PageCommand::startPresentation: co_await service->startPresentation(); break;
    case PageCommand::exitPresentation: co_await service->exitPresentation(); break;
    case PageCommand::nextSlide: co_await service->nextSlide(); break;
    case PageCommand::previousSlide: co_await service->previousSlide(); break;
    }
}

BrowserTab::ObserverId WebDeckTab::addChangeObserver(std::function<void()> observer) {
    const ObserverId id = m_nextObserver++;
    if (m_service) m_observers[id] = QObject::connect(m_service, &WebViewService::changed, std::move(observer));
    return id;
}

void WebDeckTab::removeChangeObserver(ObserverId id) {
    if (const auto found = m_observers.find(id); found != m_observers.end()) {
        QObject::disconnect(found->second);
        m_observers.erase(found);
    }
}

}  // namespace tamvelo
