#include "TamveloMac/app/BrowserCommands.h"

#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloMac/app/FocusedValues.h"

namespace tamvelo {

BrowserCommands::BrowserCommands(FocusedValues& values, QObject* parent) : QObject(parent), m_values(values) {
    connect(&m_values, &FocusedValues::changed, this, &BrowserCommands::follow);
    follow();
}

void BrowserCommands::follow() {
    for (const auto& c : std::as_const(m_following)) disconnect(c);
    m_following.clear();
    if (BrowserTabManager* tabs = m_values.tabManager()) {
        m_following << connect(tabs, &BrowserTabManager::activeTabChanged, this, &BrowserCommands::follow);
        if (WebViewService* service = tabs->activeWebService())
            m_following << connect(service, &WebViewService::changed, this, &BrowserCommands::changed);
    }
    emit changed();
}

WebViewService* BrowserCommands::activeService() const {
    BrowserTabManager* tabs = m_values.tabManager();
    return tabs ? tabs->activeWebService() : nullptr;
}

bool BrowserCommands::canNewTab() const { return m_values.tabManager() != nullptr; }
bool BrowserCommands::canCloseTab() const { return m_values.tabManager() && m_values.tabManager()->activeTabId(); }
bool BrowserCommands::canReload() const { return activeService() != nullptr; }
bool BrowserCommands::canGoBack() const { return activeService() && activeService()->navigationState().canGoBack; }
bool BrowserCommands::canGoForward() const { return activeService() && activeService()->navigationState().canGoForward; }

QList<BrowserCommands::Item> BrowserCommands::fileItems() const {
    return {{QStringLiteral("browser.tab.new"), newTabShortcut(), canNewTab()},
            {QStringLiteral("browser.tab.close"), closeTabShortcut(), canCloseTab()},
            {QString(), QKeySequence(), false},
            {QStringLiteral("browser.command.reload"), reloadShortcut(), canReload()}};
}

QList<BrowserCommands::Item> BrowserCommands::viewItems() const {
    return {{QStringLiteral("browser.nav.previous"), backShortcut(), canGoBack()},
            {QStringLiteral("browser.command.forward"), forwardShortcut(), canGoForward()}};
}

void BrowserCommands::newTab() {
    // At the limit the tab manager refuses, and says so to the views.
    if (BrowserTabManager* tabs = m_values.tabManager()) tabs->createTab();
}

void BrowserCommands::closeTab() {
    BrowserTabManager* tabs = m_values.tabManager();
    if (!tabs) return;
    // The tab active now, not when the menu was built.
    if (const auto id = tabs->activeTabId()) tabs->closeTab(*id);
}

void BrowserCommands::reload() {
    if (WebViewService* service = activeService()) service->reload();
}

// The service checks its history again, so a stale menu state cannot move past either end.
void BrowserCommands::goBack() {
    if (WebViewService* service = activeService()) service->goBack();
}

void BrowserCommands::goForward() {
    if (WebViewService* service = activeService()) service->goForward();
}

}  // namespace tamvelo
