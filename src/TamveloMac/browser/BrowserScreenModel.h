#pragma once
// The state behind the browser screen: its tab manager, the deck tasks of its control bar and
// slide keys, and the hand-over of a tab that holds a web deck to presentation control. The
// window keeps one for as long as it lives, so tabs and their pages outlive the screen; the
// screen reports when it is shown and when it goes. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloServices/BrowserTab.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <functional>
#include <map>
#include <memory>

namespace tamvelo {

class PresentationControlService;
class WebDeckTab;

// Progress of the save-to-library flow, as the save button shows it.
enum class BrowserSaveState { idle, saving, saved };

class BrowserScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tamvelo::BrowserTabManager* tabManager READ tabManager NOTIFY tabManagerChanged)
    Q_PROPERTY(QObject* presentation READ presentation WRITE setPresentation)
    Q_PROPERTY(QVariantList quickAccessPlatforms READ quickAccessPlatforms CONSTANT)
    // The library the save button stores pages in (a LibraryViewModel); none hides the button.
    Q_PROPERTY(QObject* library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString saveState READ saveStateText NOTIFY saveStateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY libraryChanged)
public:
    // Stores the page (address, title, platform) in the library; true on success.
    using SaveCallback = std::function<QCoro::Task<bool>(QString, QString, PresentationPlatform)>;

    explicit BrowserScreenModel(QObject* parent = nullptr);
    ~BrowserScreenModel() override;

    BrowserTabManager* tabManager() const { return m_tabs.get(); }
    QObject* presentation() const;
    void setPresentation(QObject* presentation);

    // The screen is shown: opens the first tab when there is none and follows the active tab
    // again. A deck in it takes presentation control back only when the tab next changes, so
    // coming back never drops what was opened meanwhile.
    Q_INVOKABLE void appear();
    // The screen went: its tabs stay, but none of them takes presentation control unseen.
    Q_INVOKABLE void disappear();
    // The Go action: the address field's text into the active tab.
    Q_INVOKABLE void go(const QString& text);
    // Deck tasks on the active tab; each returns at once.
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void startPresentation();
    Q_INVOKABLE void exitPresentation();
    // The tab strip: a tab dragged to `x` against the drawn tabs' centres moves there; a
    // duplicate opens last and active, unless ten tabs are open (then false, nothing opens).
    Q_INVOKABLE void dropTab(const QString& id, const QVariantList& centres, double x);
    Q_INVOKABLE bool duplicateTab(const QString& id);

    static QVariantList quickAccessPlatforms();

    QObject* library() const { return m_library; }
    void setLibrary(QObject* library);
    // The save callback; setting a library supplies one that awaits its saveWebPresentation.
    void setOnSave(SaveCallback onSave);
    bool canSave() const { return bool(m_onSave); }
    BrowserSaveState saveState() const { return m_saveState; }
    QString saveStateText() const;
    // The save button: the active tab's page as it is now, once at a time; "saved" shows for
    // two seconds on the shared clock, a failure returns to idle at once.
    Q_INVOKABLE void save();

    void classBegin() override {}
    void componentComplete() override;

    // A tab to drive: the adapter presentation control holds for it.
    std::shared_ptr<WebDeckTab> deckTab(WebViewService* service);
    void deckCommand(BrowserTab::PageCommand command);
    // What makes the tab's deck a new one: its address (without fragment), platform and TVL.
    static QString deckIdentity(const WebViewService& service);

signals:
    void tabManagerChanged();
    void libraryChanged();
    void saveStateChanged();

private:
    void followActiveTab();
    void follow(WebViewService* service);
    void handOverDeck();

    std::unique_ptr<BrowserTabManager> m_tabs;
    QPointer<PresentationControlService> m_presentation;
    std::map<WebViewService*, std::shared_ptr<WebDeckTab>> m_deckTabs;
    QPointer<WebViewService> m_followed;
    QMetaObject::Connection m_followConnection;
    std::shared_ptr<WebDeckTab> m_handedOver;
    QString m_handedOverDeck;  // the followed tab's deck (address, platform, TVL) last handed over
    bool m_shown = false;
    QPointer<QObject> m_library;
    SaveCallback m_onSave;
    BrowserSaveState m_saveState = BrowserSaveState::idle;

    void setSaveState(BrowserSaveState state);
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
