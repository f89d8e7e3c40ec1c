#include "TamveloBrowser/BrowserTabManager.h"

#include "TamveloBrowser/FaviconCache.h"
#include "TamveloCore/L10n.h"

#include <algorithm>

namespace tamvelo {

namespace {

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString newTabTitle() { return L10n::localized(QStringLiteral("browser.tab.new")); }

}  // namespace

BrowserTabManager::BrowserTabManager(ServiceFactory makeService, QObject* parent)
    : QObject(parent), m_makeService(std::move(makeService)),
      m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("BrowserTabs")) {
    // A tab's icon that arrives later redraws the strip.
    connect(&FaviconCache::shared(), &FaviconCache::imageStored, this, [this](const QUrl& url) {
        if (std::any_of(m_tabs.begin(), m_tabs.end(), [&](const auto& tab) { return tab.faviconURL == url; }))
            emit tabsChanged();
    });
}

BrowserTabManager::~BrowserTabManager() {
    for (auto& [id, connection] : m_observations) disconnect(connection);
}

int BrowserTabManager::position(const QUuid& id) const {
    const auto found = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const auto& tab) { return tab.id == id; });
    return found == m_tabs.end() ? -1 : int(found - m_tabs.begin());
}

std::optional<QUuid> BrowserTabManager::createTab(std::optional<QUrl> url) {
    if (m_tabs.size() >= std::size_t(maxTabs)) {
        // Refused where the user can see it, rather than quietly answering with another tab.
        m_logger.error(u"Maximum tab limit (%ld) reached", maxTabs);
        emit tabLimitReached();
        return std::nullopt;
    }
    const QUuid id = QUuid::createUuid();
    const QString title = (url && !url->host().isEmpty()) ? url->host() : newTabTitle();
    browser::BrowserTab tab{id, url, title, PresentationPlatform::unknown, false, false, false, std::nullopt,
                            QDateTime::currentDateTimeUtc()};
    std::unique_ptr<WebViewService> service = m_makeService();
    WebViewService* raw = service.get();
    m_webServices.emplace(id, std::move(service));
    observeWebService(raw, id);
    m_tabs.push_back(tab);
    emit tabsChanged();
    selectTab(id);
    if (url) raw->load(*url);
    m_logger.info(u"Created new tab: %s", idText(id));
    return id;
}

void BrowserTabManager::selectTab(const QUuid& id) {
    if (position(id) < 0) return;
    m_activeTabId = id;
    m_activeWebService = webService(id);
    m_logger.debug(u"Activated tab: %s", idText(id));
    emit tabsChanged();  // the active mark moved
    emit activeTabChanged();
}

void BrowserTabManager::closeTab(const QUuid& id) {
    if (m_tabs.size() < 2) return;
    const int index = position(id);
    if (index < 0) return;
    if (const auto found = m_observations.find(id); found != m_observations.end()) {
        disconnect(found->second);
        m_observations.erase(found);
    }
    std::unique_ptr<WebViewService> service;
    if (const auto found = m_webServices.find(id); found != m_webServices.end()) {
        service = std::move(found->second);
        m_webServices.erase(found);
    }
    m_tabs.erase(m_tabs.begin() + index);
    emit tabsChanged();
    if (m_activeTabId == id) selectTab(m_tabs[std::min<std::size_t>(index, m_tabs.size() - 1)].id);
    // The view may still be on screen until the views follow the new active tab.
    if (service) service.release()->deleteLater();
    m_logger.info(u"Closed tab: %s", idText(id));
}

void BrowserTabManager::moveTabs(const QSet<int>& sources, int destination) {
    std::vector<int> sorted(sources.begin(), sources.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::remove_if(sorted.begin(), sorted.end(), [&](int i) { return i < 0 || i >= tabCount(); }),
                 sorted.end());
    if (sorted.empty()) return;
    std::vector<browser::BrowserTab> moving;
    for (int index : sorted) moving.push_back(m_tabs[index]);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) m_tabs.erase(m_tabs.begin() + *it);
    const int below = int(std::count_if(sorted.begin(), sorted.end(), [&](int i) { return i < destination; }));
    const int at = std::clamp(destination - below, 0, tabCount());
    m_tabs.insert(m_tabs.begin() + at, moving.begin(), moving.end());
    emit tabsChanged();
}

void BrowserTabManager::moveTab(int from, int to) { moveTabs({from}, to); }

std::optional<QUuid> BrowserTabManager::duplicateTab(const QUuid& id) {
    const int index = position(id);
    if (index < 0) return std::nullopt;
    return createTab(m_tabs[index].url);
}

void BrowserTabManager::selectNextTab() {
    const int index = m_activeTabId ? position(*m_activeTabId) : -1;
    if (index < 0) return;
    selectTab(m_tabs[(index + 1) % m_tabs.size()].id);
}

void BrowserTabManager::selectPreviousTab() {
    const int index = m_activeTabId ? position(*m_activeTabId) : -1;
    if (index < 0) return;
    selectTab(m_tabs[(index - 1 + m_tabs.size()) % m_tabs.size()].id);
}

void BrowserTabManager::selectTabAtPosition(int n) {
    if (n >= 1 && n <= tabCount()) selectTab(m_tabs[n - 1].id);
}

std::optional<browser::BrowserTab> BrowserTabManager::activeTab() const {
    const int index = m_activeTabId ? position(*m_activeTabId) : -1;
    return index < 0 ? std::nullopt : std::optional<browser::BrowserTab>(m_tabs[index]);
}

WebViewService* BrowserTabManager::webService(const QUuid& id) const {
    const auto found = m_webServices.find(id);
    return found == m_webServices.end() ? nullptr : found->second.get();
}

std::vector<browser::TabBarItemViewModel> BrowserTabManager::tabBarItems() const {
    std::vector<browser::TabBarItemViewModel> items;
    for (const auto& tab : m_tabs) items.emplace_back(tab, m_activeTabId == tab.id);
    return items;
}

QVariantList BrowserTabManager::tabBarItemsForViews() const {
    QVariantList items;
    for (const auto& item : tabBarItems()) {
        items.append(QVariantMap{
            {QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("platformIcon"), item.platform == PresentationPlatform::unknown
                                                 ? QStringLiteral("macwindow")
                                                 : PresentationPlatformInfo::iconName(item.platform)},
            {QStringLiteral("isActive"), item.isActive},
            {QStringLiteral("isLoading"), item.isLoading},
            {QStringLiteral("favicon"), item.faviconURL && FaviconCache::shared().image(*item.faviconURL)
                                            ? FaviconCache::source(*item.faviconURL)
                                            : QString()}});
    }
    return items;
}

QString BrowserTabManager::activeTabIdText() const {
    return m_activeTabId ? m_activeTabId->toString(QUuid::WithoutBraces) : QString();
}

void BrowserTabManager::openTab(const QString& url) {
    if (url.isEmpty()) createTab();
    else createTab(QUrl(url));
}

void BrowserTabManager::closeActiveTab() {
    if (m_activeTabId) closeTab(*m_activeTabId);
}

void BrowserTabManager::observeWebService(WebViewService* service, const QUuid& id) {
    if (const auto found = m_observations.find(id); found != m_observations.end()) disconnect(found->second);
    // Records follow their service one turn of the event loop later, current state first.
    QPointer<WebViewService> guarded(service);
    const auto deliver = [this, guarded, id] {
        if (guarded) updateTab(id, guarded->navigationState(), guarded->detectedPlatform());
    };
    m_observations[id] = connect(service, &WebViewService::changed, this, deliver, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

void BrowserTabManager::updateTab(const QUuid& id, const BrowserNavigationState& state, PresentationPlatform platform) {
    const int index = position(id);
    if (index < 0) return;
    browser::BrowserTab updated = applyNavigationState(m_tabs[index], state, platform);
    if (updated == m_tabs[index]) return;
    if (updated.faviconURL && updated.faviconURL != m_tabs[index].faviconURL) FaviconCache::shared().load(*updated.faviconURL);
    m_tabs[index] = std::move(updated);
    emit tabsChanged();
}

browser::BrowserTab BrowserTabManager::applyNavigationState(browser::BrowserTab tab, const BrowserNavigationState& state,
                                                           PresentationPlatform platform) {
    if (!state.title.isEmpty()) tab.title = state.title;
    else if (state.currentURL && !state.currentURL->host().isEmpty()) tab.title = state.currentURL->host();
    else tab.title = newTabTitle();
    tab.url = state.currentURL;
    tab.isLoading = state.isLoading;
    tab.canGoBack = state.canGoBack;
    tab.canGoForward = state.canGoForward;
    tab.faviconURL = state.faviconURL;
    tab.platform = platform;
    return tab;
}

}  // namespace tamvelo
