#pragma once
// The main window once someone is signed in: its mode (idle, ready, presenting), which pane the
// content column shows for the mode and the selected section, the header's mode pill, the
// software colour, the window's own flags that its sheets, overlays and panes share, and the
// window's actions. The view (MacMainView.qml) binds to one of these, published to the views
// as "MainView"; the services come from the window state. GUI thread.
//
// The actions live in files of their own, by concern: MacMainViewActions.cpp (appearing,
// loading, the section toolbar's handlers), MacMainViewRemote.cpp (the Bluetooth link, remote
// commands, live sessions) and MacMainViewOpening.cpp (opening, importing, dropping, recent
// presentations, the way back to the library).
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloMac/mainwindow/MainNavigationSection.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tamvelo {

class AuthState;
class MacAppState;
class MacMainViewOpeningRoutes;
class MacMainViewState;
class MacMainWindowWiring;
class UserDefaults;

class MacMainView : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("TamveloMac/mainwindow/MacMainViewState.h")
    Q_PROPERTY(tamvelo::MacMainViewState* viewState READ viewState CONSTANT)
    Q_PROPERTY(AppMode appMode READ appMode NOTIFY appModeChanged)
    Q_PROPERTY(QString appModeName READ appModeName NOTIFY appModeChanged)
    Q_PROPERTY(QString selectedSection READ selectedSectionText WRITE setSelectedSectionText NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString contentPane READ contentPane NOTIFY contentPaneChanged)
    Q_PROPERTY(QString headerModePillText READ headerModePillText NOTIFY headerChanged)
    Q_PROPERTY(QString currentSoftware READ currentSoftwareName NOTIFY headerChanged)
    Q_PROPERTY(bool isBuiltInViewerActive READ isBuiltInViewerActive NOTIFY headerChanged)
    Q_PROPERTY(QString externalAppSoftware READ externalAppSoftware NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString externalAppName READ externalAppName NOTIFY selectedSectionChanged)
    Q_PROPERTY(QColor externalAppColor READ externalAppColor NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString externalAppIcon READ externalAppIcon NOTIFY selectedSectionChanged)
    Q_PROPERTY(bool externalAppConnected READ externalAppConnected NOTIFY headerChanged)
    Q_PROPERTY(QString externalAppStatus READ externalAppStatus NOTIFY headerChanged)
    Q_PROPERTY(QString externalAppStatusText READ externalAppStatusText NOTIFY headerChanged)
    Q_PROPERTY(QString presentationsViewMode READ presentationsViewMode WRITE setPresentationsViewMode NOTIFY viewModesChanged)
    Q_PROPERTY(QString scriptsViewMode READ scriptsViewMode WRITE setScriptsViewMode NOTIFY viewModesChanged)
    // The window's flags, shared by its sheets, overlays and panes.
    Q_PROPERTY(bool showPairingSheet READ showPairingSheet WRITE setShowPairingSheet NOTIFY flagsChanged)
    Q_PROPERTY(bool showJoinSessionSheet READ showJoinSessionSheet WRITE setShowJoinSessionSheet NOTIFY flagsChanged)
    Q_PROPERTY(QString deepLinkSessionCode READ deepLinkSessionCode WRITE setDeepLinkSessionCode NOTIFY flagsChanged)
    Q_PROPERTY(bool showSessionCodeOverlay READ showSessionCodeOverlay WRITE setShowSessionCodeOverlay NOTIFY flagsChanged)
    Q_PROPERTY(bool showHandRaiseQueue READ showHandRaiseQueue WRITE setShowHandRaiseQueue NOTIFY flagsChanged)
    Q_PROPERTY(bool showRemoteControlPairing READ showRemoteControlPairing WRITE setShowRemoteControlPairing NOTIFY flagsChanged)
    Q_PROPERTY(bool showFileImporter READ showFileImporter WRITE setShowFileImporter NOTIFY flagsChanged)
    // The name the library menu's Import command raises (the focused file-importer flag).
    Q_PROPERTY(bool isShowingFileImporter READ showFileImporter WRITE setShowFileImporter NOTIFY flagsChanged)
    Q_PROPERTY(bool isDraggingFile READ isDraggingFile WRITE setIsDraggingFile NOTIFY flagsChanged)
    Q_PROPERTY(QString browserInitialURL READ browserInitialURLText WRITE setBrowserInitialURLText NOTIFY flagsChanged)
    // The rehearsal and the session history sheets of one presentation: presentationId, name and
    // slideCount; empty while closed.
    Q_PROPERTY(QVariantMap rehearsalSheet READ rehearsalSheet NOTIFY flagsChanged)
    Q_PROPERTY(QVariantMap sessionHistorySheet READ sessionHistorySheet NOTIFY flagsChanged)
    // The presentation whose detail page the library pane shows instead of its lists; empty for none.

public:
    enum class AppMode { idle, ready, presenting };
    Q_ENUM(AppMode)

    // What decides the mode, read from the control service and its built-in viewer.
    struct ModeInputs {
        bool viewerInPresentationMode = false;
        bool viewerHasPresentation = false;
        bool isPresenting = false;
        PresentationSoftware currentSoftware = PresentationSoftware::unknown;
    };
    // The pane the content column shows.
    enum class ContentPane {
        viewerSession,        // the user follows someone else's live session
        home, browser, externalApp, library, sharedWithMe,  // the section's content
        ready, viewerPresenting, externalPresenting
    };

    static AppMode appModeFor(const ModeInputs& inputs);
    static bool showsReadyContentFor(PresentationSoftware software, MainNavigationSection section);
    static ContentPane sectionContentFor(MainNavigationSection section);
    static ContentPane contentPaneFor(AppMode mode, bool isJoinedAsViewer, bool builtInViewerActive,
                                      PresentationSoftware software, MainNavigationSection section);
    static QString contentPaneName(ContentPane pane);
    static QColor softwareColorFor(PresentationSoftware software, bool dark);
    static QString headerModePillTextFor(AppMode mode, const QString& presentationName);
    // A stored layout preference: "grid" or "list"; anything else reads as "list".
    static QString viewModeFrom(const QVariant& stored);

    MacMainView(MacMainViewState& state, MacAppState& appState, AuthState& auth, UserDefaults& defaults,
                QObject* parent = nullptr);
    ~MacMainView() override;

    MacMainViewState* viewState() const { return &m_state; }
    MacAppState& appState() const { return m_appState; }
    AuthState& authState() const { return m_auth; }

    AppMode appMode() const;
    QString appModeName() const;
    bool showsReadyContent() const;
    ContentPane contentPaneValue() const;
    QString contentPane() const { return contentPaneName(contentPaneValue()); }
    QString headerModePillText() const;
    QString currentSoftwareName() const;
    // The accent of the current software, for the ready and presenting panels.
    QColor softwareColor(bool dark) const;
    Q_INVOKABLE static QColor softwareColorIn(const QString& softwareRawValue, bool dark);
    bool isBuiltInViewerActive() const;

    MainNavigationSection selectedSection() const { return m_selectedSection; }
    QString selectedSectionText() const { return MainNavigationSectionInfo::rawValue(m_selectedSection); }
    void setSelectedSection(MainNavigationSection section);
    void setSelectedSectionText(const QString& raw);

    // The Keynote or PowerPoint page: Keynote when the section is "keynote", else PowerPoint.
    PresentationSoftware externalAppTarget() const;
    QString externalAppSoftware() const;
    QString externalAppName() const;
    QColor externalAppColor() const;
    QString externalAppIcon() const;
    bool externalAppConnected() const;
    QString externalAppStatus() const;
    QString externalAppStatusText() const;
    // The card's Retry: detect the running presentation software again.
    Q_INVOKABLE void retryDetection();

    QString presentationsViewMode() const;
    QString scriptsViewMode() const;
    void setPresentationsViewMode(const QString& mode);
    void setScriptsViewMode(const QString& mode);

    bool showPairingSheet() const { return m_showPairingSheet; }
    bool showJoinSessionSheet() const { return m_showJoinSessionSheet; }
    const QString& deepLinkSessionCode() const { return m_deepLinkSessionCode; }
    bool showSessionCodeOverlay() const { return m_showSessionCodeOverlay; }
    bool showHandRaiseQueue() const { return m_showHandRaiseQueue; }
    bool showRemoteControlPairing() const { return m_showRemoteControlPairing; }
    bool showFileImporter() const { return m_showFileImporter; }
    bool isDraggingFile() const { return m_isDraggingFile; }
    const std::optional<QString>& browserInitialURL() const { return m_browserInitialURL; }
    QString browserInitialURLText() const { return m_browserInitialURL.value_or(QString()); }
    void setShowPairingSheet(bool value);
    void setShowJoinSessionSheet(bool value);
    void setDeepLinkSessionCode(const QString& value);
    void setShowSessionCodeOverlay(bool value);
    void setShowHandRaiseQueue(bool value);
    void setShowRemoteControlPairing(bool value);
    void setShowFileImporter(bool value);
    void setIsDraggingFile(bool value);
    void setBrowserInitialURL(const std::optional<QString>& value);
    void setBrowserInitialURLText(const QString& value);

    // The file-import panel: chosen PDF and presentation files, empty when cancelled.
    using FileImportPanel = std::function<QList<QUrl>()>;
    void setFileImportPanel(FileImportPanel panel) { m_fileImportPanel = std::move(panel); }
    // The remote commands, Bluetooth link and live session the window's operations run on.
    void setWiring(MacMainWindowWiring* wiring);

    // --- The window's life (MacMainViewActions.cpp) ---
    // The window is on screen: configure the services, then load the library (and the sharing
    // data) and the recent list.
    Q_INVOKABLE void appear();
    // The window went away: stop the background work (the Bluetooth link is reset only when
    // nobody is signed in) and end the presenter's live session.
    Q_INVOKABLE void disappear();
    // The section toolbar's and the session bar's handlers.
    Q_INVOKABLE void handleSessionTap();
    Q_INVOKABLE void handlePairTap();
    Q_INVOKABLE void showRemoteControl();
    Q_INVOKABLE void toggleSessionCode();
    Q_INVOKABLE void showHandRaiseQueuePanel();
    // The rehearsal and session history sheets, of a presentation or of the deck the control
    // service holds (not recorded in the backend when it has no library id).
    const QVariantMap& rehearsalSheet() const { return m_rehearsalSheet; }
    const QVariantMap& sessionHistorySheet() const { return m_sessionHistorySheet; }
    Q_INVOKABLE void showRehearsal(const QString& presentationId, const QString& name, int slideCount);
    Q_INVOKABLE void showSessionHistory(const QString& presentationId, const QString& name, int slideCount);
    Q_INVOKABLE void rehearseOpenDeck();
    Q_INVOKABLE void showOpenDeckHistory();
    Q_INVOKABLE void closeRehearsal();
    Q_INVOKABLE void closeSessionHistory();
    QString openDeckLibraryId() const;

    // --- The Bluetooth link, remote commands and live sessions (MacMainViewRemote.cpp) ---
    void configureServices();
    void provisionBLESecret();
    void startPresentationChangeMonitor();
    void stopBackgroundWork(bool resetBluetooth);
    void startLiveSession();
    void endLiveSession();

    // --- Opening, importing and dropping (MacMainViewOpening.cpp) ---
    // The routes that carry these out; the window's section, browser address, import panel and
    // live session follow their requests. `routes` outlives the window.
    void useOpeningRoutes(MacMainViewOpeningRoutes& routes);
    Q_INVOKABLE void requestFileImport();
    Q_INVOKABLE void handleFileImport(const QList<QUrl>& urls);
    Q_INVOKABLE void handleFileDrop(const QList<QUrl>& urls);
    // A library presentation chosen to open (by id): in its program, the browser or the viewer.
    Q_INVOKABLE void openPresentation(const QString& id);
    Q_INVOKABLE void openInBrowser(const QString& url);
    // A speech's page: the speeches section with that script selected (its id as text).
    Q_INVOKABLE void showScriptDetail(const QString& scriptId);
    Q_INVOKABLE void returnToLibrary();
    // On one route, from the presentation's detail page: "viewer", "nativeApp" or "browser".
    Q_INVOKABLE void openPresentationIn(const QString& id, const QString& route);
    void updateRecentPresentations();

    // --- A presentation's page (MacMainViewOpening.cpp) ---
    // Selects the presentation in the library and brings a presentations section to the front
    // when another section is showing; the library pane shows the selection's page.
    Q_INVOKABLE void showPresentationDetail(const QString& id);
    void handleSlideshowStateChange(bool active);

signals:
    void appModeChanged();
    void selectedSectionChanged();
    void contentPaneChanged();
    void headerChanged();
    void viewModesChanged();
    void flagsChanged();

private:
    QString openDeckName() const;
    void refresh();
    template <typename T> void assignFlag(T& field, const T& value);
    // The sheets over the live session and remote control show their model, which exists only
    // with the backend (and the queue's only with the presenter's open session): without it a
    // sheet does not open, and one open when its model goes closes. Either is logged, with why.
    enum class LiveSheet { joinSession, sessionCode, handRaiseQueue, remoteControlPairing };
    bool hasModel(LiveSheet sheet) const;
    bool opensWithModel(LiveSheet sheet) const;
    // "<which sheet>: <why it has no model>", for the log.
    static QString withoutModel(LiveSheet sheet);
    void closeSheetsWithoutModel();
    void closeLiveSheets();
    void presentFileImporter();

    MacMainViewState& m_state;
    MacMainViewOpeningRoutes* m_routes = nullptr;
    MacAppState& m_appState;
    AuthState& m_auth;
    UserDefaults& m_defaults;
    bool m_appeared = false;
    MacMainWindowWiring* m_wiring = nullptr;

    bool m_showPairingSheet = false;
    bool m_showJoinSessionSheet = false;
    QString m_deepLinkSessionCode;
    bool m_showSessionCodeOverlay = false;
    bool m_showHandRaiseQueue = false;
    bool m_showRemoteControlPairing = false;
    bool m_showFileImporter = false;
    QVariantMap m_rehearsalSheet;
    QVariantMap m_sessionHistorySheet;
    bool m_isDraggingFile = false;
    MainNavigationSection m_selectedSection = MainNavigationSection::home;
    std::optional<QString> m_browserInitialURL;
    FileImportPanel m_fileImportPanel;

    // Last published values, so each signal reports a real change.
    AppMode m_lastMode = AppMode::idle;
    ContentPane m_lastPane = ContentPane::home;
    QString m_lastPill;
    QString m_lastSoftware;
    bool m_lastViewerActive = false;
    bool m_lastConnected = false;
    QString m_lastExternalStatusText;
};

}  // namespace tamvelo
