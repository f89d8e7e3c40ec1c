#include "TamveloMac/browser/BrowserScreenModel.h"

#include "Platform/Clock.h"
#include "Platform/Error.h"
#include "Platform/OpenPanelFolder.h"
#include "Platform/TaskHandle.h"
#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloMac/browser/BrowserTabStrip.h"
#include "TamveloMac/browser/QuickAccessButton.h"
#include "TamveloMac/browser/WebDeckTab.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloServices/PresentationControlService.h"

#include <QFileDialog>
#include <chrono>
#include <QQmlEngine>

namespace tamvelo {

BrowserScreenModel::BrowserScreenModel(QObject* parent) : QObject(parent) {}

BrowserScreenModel::~BrowserScreenModel() {
    disconnect(m_followConnection);
    // The tabs end here: presentation control lets go of the deck it drove in one of them, and
    // goes idle only if that deck is still what it presents.
    if (m_presentation && m_handedOver && m_presentation->browserService() == m_handedOver) {
        const bool presentingDeck = m_presentation->isWebBrowserActive();
        m_presentation->setBrowserService(nullptr);
        if (presentingDeck) m_presentation->resetToIdle();
    }
    m_tabs.reset();
}

QObject* BrowserScreenModel::presentation() const { return m_presentation; }

void BrowserScreenModel::setPresentation(QObject* presentation) {
    m_presentation = qobject_cast<PresentationControlService*>(presentation);
}

void BrowserScreenModel::componentComplete() {
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) return;
    QPointer<QQmlEngine> guardedEngine(engine);
    m_tabs = std::make_unique<BrowserTabManager>([guardedEngine] {
        auto service = std::make_unique<WebViewService>(*guardedEngine);
        // A file input gets a panel for exactly one file, shown without blocking the window.
        service->fileChooser = [](std::function<void(const QStringList&)> answer) {
            auto* dialog = new QFileDialog(nullptr, QString(), openPanelFolder());
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto answered = std::make_shared<bool>(false);
            QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer, answered](const QString& file) {
                *answered = true;
                answer({QUrl::fromLocalFile(file).toString()});
            });
            QObject::connect(dialog, &QFileDialog::finished, dialog, [answer, answered](int) {
                if (!*answered) answer({});
                *answered = true;
            });
            dialog->open();
        };
        return service;
    });
    connect(m_tabs.get(), &BrowserTabManager::activeTabChanged, this, &BrowserScreenModel::followActiveTab);
    emit tabManagerChanged();
}

void BrowserScreenModel::appear() {
    m_shown = true;
    if (m_tabs && m_tabs->tabCount() == 0) m_tabs->createTab();
    // Coming back leaves a deck opened elsewhere meanwhile in charge; with nothing in charge the
    // tab's deck takes control at once.
    follow(m_tabs ? m_tabs->activeWebService() : nullptr);
    if (m_presentation && m_presentation->currentSoftware() == PresentationSoftware::unknown) {
        m_handedOverDeck.clear();
        handOverDeck();
    }
}

void BrowserScreenModel::disappear() {
    m_shown = false;
    follow(nullptr);
}

void BrowserScreenModel::go(const QString& text) {
    if (WebViewService* service = m_tabs ? m_tabs->activeWebService() : nullptr) service->loadURL(text);
}

// The bar's and the full-screen overlay's commands go to the active tab's deck as presentation
// control sends them: a deck that speaks TVL moves through its bridge, not by the page's keys.
void BrowserScreenModel::deckCommand(BrowserTab::PageCommand command) {
    WebViewService* service = m_tabs ? m_tabs->activeWebService() : nullptr;
    if (!service) return;
    startTask([tab = deckTab(service), command](CancellationToken) -> QCoro::Task<> {
        co_await runDeckCommand(tab, command);
    });
}

void BrowserScreenModel::previousSlide() { deckCommand(BrowserTab::PageCommand::previousSlide); }
void BrowserScreenModel::nextSlide() { deckCommand(BrowserTab::PageCommand::nextSlide); }
void BrowserScreenModel::startPresentation() { deckCommand(BrowserTab::PageCommand::startPresentation); }
void BrowserScreenModel::exitPresentation() { deckCommand(BrowserTab::PageCommand::exitPresentation); }

std::shared_ptr<WebDeckTab> BrowserScreenModel::deckTab(WebViewService* service) {
    for (auto it = m_deckTabs.begin(); it != m_deckTabs.end();) {
        if (!it->second->service()) it = m_deckTabs.erase(it);  // its tab was closed
        else ++it;
    }
    auto& tab = m_deckTabs[service];
    if (!tab) tab = std::make_shared<WebDeckTab>(service);
    return tab;
}

void BrowserScreenModel::followActiveTab() {
    WebViewService* active = m_tabs ? m_tabs->activeWebService() : nullptr;
    if (!m_shown || active == m_followed) return;
    follow(active);
    m_handedOverDeck.clear();  // another tab: its deck takes control
    handOverDeck();
}

void BrowserScreenModel::follow(WebViewService* service) {
    disconnect(m_followConnection);
    m_followed = service;
    m_handedOverDeck = service ? deckIdentity(*service) : QString();
    if (service) m_followConnection = connect(service, &WebViewService::changed, this, &BrowserScreenModel::handOverDeck);
}

QString BrowserScreenModel::deckIdentity(const WebViewService& service) {
    if (service.detectedPlatform() == PresentationPlatform::unknown && !service.isTVLEnabled()) return {};
    const std::optional<QUrl>& address = service.navigationState().currentURL;
    return (address ? address->adjusted(QUrl::RemoveFragment).toString() : QString()) + u'|' +
           QString::number(int(service.detectedPlatform())) + u'|' + QString::number(service.isTVLEnabled());
}

void BrowserScreenModel::handOverDeck() {
    // The active tab becomes presentation control's engine once it holds a web deck: a deck
    // platform was detected in it or its deck speaks TVL.
    WebViewService* active = m_followed;
    if (!m_presentation || !active) return;
    if (active->detectedPlatform() == PresentationPlatform::unknown && !active->isTVLEnabled()) return;
    // Only a new deck in the tab takes control: the page's later reports (its slide, its icon,
    // its title) leave a deck the user opened elsewhere meanwhile in charge.
    const QString deck = deckIdentity(*active);
    if (deck == m_handedOverDeck) return;
    m_handedOverDeck = deck;
    std::shared_ptr<WebDeckTab> tab = deckTab(active);
    if (m_presentation->browserService() == tab && m_presentation->isWebBrowserActive()) return;
    m_handedOver = tab;
    m_presentation->activateWebBrowserMode(tab);
}

QVariantList BrowserScreenModel::quickAccessPlatforms() { return QuickAccessButton::platformsForViews(); }

void BrowserScreenModel::dropTab(const QString& id, const QVariantList& centres, double x) {
    if (!m_tabs) return;
    const QUuid tab = QUuid::fromString(id);
    int from = -1;
    for (int i = 0; i < m_tabs->tabCount(); ++i)
        if (m_tabs->tabs()[std::size_t(i)].id == tab) from = i;
    // Centres drawn for another list (a tab closed meanwhile) are not trusted.
    if (from < 0 || centres.size() != m_tabs->tabCount()) return;
    QList<double> points;
    for (const QVariant& centre : centres) points << centre.toDouble();
    const int position = BrowserTabStrip::dropPosition(points, x);
    if (BrowserTabStrip::changesOrder(from, position)) m_tabs->moveTab(from, position);
}

bool BrowserScreenModel::duplicateTab(const QString& id) {
    return m_tabs && m_tabs->duplicateTab(QUuid::fromString(id)).has_value();
}

void BrowserScreenModel::setLibrary(QObject* library) {
    if (library == m_library) return;
    m_library = library;
    SaveCallback onSave;
    if (auto* viewModel = qobject_cast<LibraryViewModel*>(library)) {
        QPointer<LibraryViewModel> guarded(viewModel);
        onSave = [guarded](QString url, QString title, PresentationPlatform platform) -> QCoro::Task<bool> {
            if (!guarded) co_return false;
            co_return co_await guarded->webDecks().saveWebPresentation(url, title, platform);
        };
    }
    m_onSave = std::move(onSave);
    emit libraryChanged();
}

void BrowserScreenModel::setOnSave(SaveCallback onSave) {
    m_onSave = std::move(onSave);
    emit libraryChanged();
}

QString BrowserScreenModel::saveStateText() const {
    switch (m_saveState) {
    case BrowserSaveState::idle: return QStringLiteral("idle");
    case BrowserSaveState::saving: return QStringLiteral("saving");
    case BrowserSaveState::saved: return QStringLiteral("saved");
    }
    return QStringLiteral("idle");
}

void BrowserScreenModel::setSaveState(BrowserSaveState state) {
    if (state == m_saveState) return;
    m_saveState = state;
    emit saveStateChanged();
}

void BrowserScreenModel::save() {
    WebViewService* service = m_tabs ? m_tabs->activeWebService() : nullptr;
    if (!service) return;
    const BrowserNavigationState navigation = service->navigationState();
    if (!navigation.currentURL || !m_onSave || m_saveState != BrowserSaveState::idle) return;
    // What is saved is the page at the press, whatever the tabs do meanwhile.
    const QString address = navigation.currentURL->toString(QUrl::FullyEncoded);
    const QString title = navigation.title;
    const PresentationPlatform platform = service->detectedPlatform();
    setSaveState(BrowserSaveState::saving);
    startTask([this, lifetime = m_lifetime.token(), onSave = m_onSave, address, title,
               platform](CancellationToken) -> QCoro::Task<> {
        const bool saved = co_await onSave(address, title, platform);
        if (lifetime.isCancelled()) co_return;
        setSaveState(saved ? BrowserSaveState::saved : BrowserSaveState::idle);
        if (!saved) co_return;
        try {
            co_await Clock::shared().sleep(std::chrono::seconds(2));
        } catch (const CancellationError&) {
            // idle all the same
        }
        if (!lifetime.isCancelled()) setSaveState(BrowserSaveState::idle);
    });
}

}  // namespace tamvelo
