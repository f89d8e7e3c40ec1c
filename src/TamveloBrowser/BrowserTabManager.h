#pragma once
// The browser's tabs, at most ten: the ordered list, the active tab and its engine. Each tab
// owns one WebViewService, and its record follows what that service publishes. Main thread.
#include "Platform/Log.h"
#include "TamveloBrowser/BrowserTab.h"
#include "TamveloBrowser/WebViewService.h"

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tamvelo {

class BrowserTabManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList tabBarItems READ tabBarItemsForViews NOTIFY tabsChanged)
    Q_PROPERTY(QString activeTabId READ activeTabIdText NOTIFY activeTabChanged)
    Q_PROPERTY(tamvelo::WebViewService* activeWebService READ activeWebService NOTIFY activeTabChanged)
    Q_PROPERTY(int tabCount READ tabCount NOTIFY tabsChanged)
    Q_PROPERTY(bool canCloseTabs READ canCloseTabs NOTIFY tabsChanged)
public:
    using ServiceFactory = std::function<std::unique_ptr<WebViewService>()>;
    static constexpr int maxTabs = 10;

    explicit BrowserTabManager(ServiceFactory makeService, QObject* parent = nullptr);
    ~BrowserTabManager() override;

    const std::vector<browser::BrowserTab>& tabs() const { return m_tabs; }
    std::optional<QUuid> activeTabId() const { return m_activeTabId; }
    WebViewService* activeWebService() const { return m_activeWebService; }

    // The new tab's id; none when ten tabs are open (`tabLimitReached` tells the views).
    std::optional<QUuid> createTab(std::optional<QUrl> url = std::nullopt);
    void selectTab(const QUuid& id);
    void closeTab(const QUuid& id);
    void moveTabs(const QSet<int>& sources, int destination);
    std::optional<QUuid> duplicateTab(const QUuid& id);
    Q_INVOKABLE void selectNextTab();
    Q_INVOKABLE void selectPreviousTab();
    Q_INVOKABLE void selectTabAtPosition(int position);  // counted from 1

    std::optional<browser::BrowserTab> activeTab() const;
    int tabCount() const { return int(m_tabs.size()); }
    bool canCloseTabs() const { return m_tabs.size() > 1; }
    WebViewService* webService(const QUuid& id) const;
    std::vector<browser::TabBarItemViewModel> tabBarItems() const;

    // For the views: ids as text.
    Q_INVOKABLE void openTab(const QString& url = {});
    Q_INVOKABLE void selectTabId(const QString& id) { selectTab(QUuid::fromString(id)); }
    Q_INVOKABLE void closeTabId(const QString& id) { closeTab(QUuid::fromString(id)); }
    Q_INVOKABLE void closeActiveTab();
    Q_INVOKABLE void duplicateTabId(const QString& id) { duplicateTab(QUuid::fromString(id)); }
    Q_INVOKABLE void moveTab(int from, int to);

    static browser::BrowserTab applyNavigationState(browser::BrowserTab tab, const BrowserNavigationState& state,
                                                    PresentationPlatform platform);

signals:
    void tabsChanged();
    void activeTabChanged();
    void tabLimitReached();

private:
    QVariantList tabBarItemsForViews() const;
    QString activeTabIdText() const;
    void observeWebService(WebViewService* service, const QUuid& id);
    void updateTab(const QUuid& id, const BrowserNavigationState& state, PresentationPlatform platform);
    int position(const QUuid& id) const;

    ServiceFactory m_makeService;
    Logger m_logger;
    std::vector<browser::BrowserTab> m_tabs;
    std::optional<QUuid> m_activeTabId;
    WebViewService* m_activeWebService = nullptr;
    std::map<QUuid, std::unique_ptr<WebViewService>> m_webServices;
    std::map<QUuid, QMetaObject::Connection> m_observations;
};

}  // namespace tamvelo
