#pragma once
// A browser tab of our own as presentation control sees it: the tab's engine behind the
// control service's tab interface, and its TVL bridge behind the deck-bridge interface. Both
// hold the engine weakly: a closed tab reads as an empty page with no bridge.
#include "TamveloServices/BrowserTab.h"
#include "TamveloServices/DeckBridge.h"

#include <QPointer>
#include <map>

namespace tamvelo {

class TVLBridgeService;
class WebViewService;

class WebDeckBridge final : public DeckBridge {
public:
    explicit WebDeckBridge(TVLBridgeService* bridge);
    std::optional<TVLCapabilities> capabilities() const override;
    std::optional<TVLSlideState> currentSlideState() const override;
    WatchStateSnapshot watchStateSnapshot() const override;
    QCoro::Task<> request(QString method, std::optional<AnyCodableObject> params = std::nullopt) override;
    TVLBridgeService* bridge() const { return m_bridge; }

private:
    QPointer<TVLBridgeService> m_bridge;
};

class WebDeckTab final : public BrowserTab {
public:
    explicit WebDeckTab(WebViewService* service);
    ~WebDeckTab() override;

    WebViewService* service() const { return m_service; }
    bool isTVLEnabled() const override;
    std::shared_ptr<DeckBridge> tvlBridge() const override;
    BrowserNavigationState navigationState() const override;
    PresentationPlatform detectedPlatform() const override;
    std::optional<qint64> currentSlideNumber() const override;
    ScreenEffect screenEffect() const override;
    void setScreenEffect(ScreenEffect effect) override;
    QCoro::Task<> runPageCommand(PageCommand command) override;
    ObserverId addChangeObserver(std::function<void()> observer) override;
    void removeChangeObserver(ObserverId id) override;

private:
    QPointer<WebViewService> m_service;
    mutable std::shared_ptr<WebDeckBridge> m_bridge;
    std::map<ObserverId, QMetaObject::Connection> m_observers;
    ObserverId m_nextObserver = 1;
};

}  // namespace tamvelo
