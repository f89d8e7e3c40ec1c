#include "TamveloMac/mainwindow/MacMainView.h"

#include "Platform/JSONFields.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/external/ExternalAppDetectionCard.h"
#include "TamveloMac/kit/TamveloTheme.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloServices/BuiltInViewer.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

namespace {
constexpr auto kPresentationsViewModeKey = "presentationsViewMode";
constexpr auto kScriptsViewModeKey = "scriptsViewMode";
}  // namespace

// --- The rules ---

MacMainView::AppMode MacMainView::appModeFor(const ModeInputs& inputs) {
    if (inputs.viewerInPresentationMode) return AppMode::presenting;
    if (inputs.viewerHasPresentation) return AppMode::ready;
    if (!inputs.isPresenting) return AppMode::idle;
    return inputs.currentSoftware == PresentationSoftware::unknown ? AppMode::idle : AppMode::ready;
}

bool MacMainView::showsReadyContentFor(PresentationSoftware software, MainNavigationSection section) {
    switch (software) {
    case PresentationSoftware::presentViewer: return section == MainNavigationSection::home;
    case PresentationSoftware::powerpoint: return section == MainNavigationSection::powerpoint;
    case PresentationSoftware::keynote: return section == MainNavigationSection::keynote;
    // No program is current (the built-in viewer may still hold a deck after a detection found
    // none): the Keynote and PowerPoint pages show their own program's state, never that deck.
    case PresentationSoftware::unknown: return false;
    default: return section == MainNavigationSection::keynote || section == MainNavigationSection::powerpoint;
    }
}

MacMainView::ContentPane MacMainView::sectionContentFor(MainNavigationSection section) {
    switch (section) {
    case MainNavigationSection::sharedWithMe: return ContentPane::sharedWithMe;
    case MainNavigationSection::all:
    case MainNavigationSection::starred:
    case MainNavigationSection::recent:
    case MainNavigationSection::scripts: return ContentPane::library;
    case MainNavigationSection::browser: return ContentPane::browser;
    case MainNavigationSection::keynote:
    case MainNavigationSection::powerpoint: return ContentPane::externalApp;
    case MainNavigationSection::home: return ContentPane::home;
    }
    return ContentPane::home;
}

MacMainView::ContentPane MacMainView::contentPaneFor(AppMode mode, bool isJoinedAsViewer, bool builtInViewerActive,
                                                     PresentationSoftware software, MainNavigationSection section) {
    if (isJoinedAsViewer && mode != AppMode::presenting) return ContentPane::viewerSession;
    switch (mode) {
    case AppMode::idle: return sectionContentFor(section);
    case AppMode::ready: return showsReadyContentFor(software, section) ? ContentPane::ready : sectionContentFor(section);
    case AppMode::presenting: return builtInViewerActive ? ContentPane::viewerPresenting : ContentPane::externalPresenting;
    }
    return ContentPane::home;
}

QString MacMainView::contentPaneName(ContentPane pane) {
    switch (pane) {
    case ContentPane::viewerSession: return QStringLiteral("viewerSession");
    case ContentPane::home: return QStringLiteral("home");
    case ContentPane::browser: return QStringLiteral("browser");
    case ContentPane::externalApp: return QStringLiteral("externalApp");
    case ContentPane::library: return QStringLiteral("library");
    case ContentPane::sharedWithMe: return QStringLiteral("sharedWithMe");
    case ContentPane::ready: return QStringLiteral("ready");
    case ContentPane::viewerPresenting: return QStringLiteral("viewerPresenting");
    case ContentPane::externalPresenting: return QStringLiteral("externalPresenting");
    }
    return {};
}

QColor MacMainView::softwareColorFor(PresentationSoftware software, bool dark) {
    const ColorScheme scheme = dark ? ColorScheme::Dark : ColorScheme::Light;
    switch (software) {
    case PresentationSoftware::keynote: return TamveloTheme::keynote().toQColor(scheme);
    case PresentationSoftware::powerpoint: return TamveloTheme::powerPoint().toQColor(scheme);
    case PresentationSoftware::googleSlides: return TamveloTheme::googleSlides().toQColor(scheme);
    case PresentationSoftware::webBrowser:
    case PresentationSoftware::presentViewer: return QColor(QStringLiteral("#2563eb"));
    case PresentationSoftware::unknown: return QColor(dark ? QStringLiteral("#6b7280") : QStringLiteral("#9ca3af"));
    }
    return {};
}

QColor MacMainView::softwareColorIn(const QString& softwareRawValue, bool dark) {
    return softwareColorFor(json::fromRawValue<PresentationSoftware>(softwareRawValue).value_or(PresentationSoftware::unknown),
                            dark);
}

QString MacMainView::headerModePillTextFor(AppMode mode, const QString& presentationName) {
    if (mode == AppMode::presenting) return L10n::localized(QStringLiteral("main.presenting"));
    if (!presentationName.isEmpty()) return presentationName;
    return L10n::localized(QStringLiteral("main.ready"));
}

QString MacMainView::viewModeFrom(const QVariant& stored) {
    const QString text = stored.toString();
    return text == QLatin1String("grid") ? text : QStringLiteral("list");
}

// --- The window ---

MacMainView::MacMainView(MacMainViewState& state, MacAppState& appState, AuthState& auth, UserDefaults& defaults,
                         QObject* parent)
    : QObject(parent), m_state(state), m_appState(appState), m_auth(auth), m_defaults(defaults) {
    connect(&m_state, &MacMainViewState::changed, this, &MacMainView::refresh);
    // The mode follows the control service at once; the forwarded change catches the rest.
    connect(&m_state.presentation(), &PresentationControlService::changed, this, &MacMainView::refresh);
    m_lastMode = appMode();
    m_lastPane = contentPaneValue();
    m_lastPill = headerModePillText();
    m_lastSoftware = currentSoftwareName();
    m_lastViewerActive = isBuiltInViewerActive();
    m_lastConnected = externalAppConnected();
}

MacMainView::~MacMainView() = default;

MacMainView::AppMode MacMainView::appMode() const {
    const PresentationControlService& control = m_state.presentation();
    const BuiltInViewer& viewer = control.viewerService();
    return appModeFor({viewer.isPresentationMode(), viewer.presentation() != nullptr, control.isPresenting(),
                       control.currentSoftware()});
}

QString MacMainView::appModeName() const {
    switch (appMode()) {
    case AppMode::idle: return QStringLiteral("idle");
    case AppMode::ready: return QStringLiteral("ready");
    case AppMode::presenting: return QStringLiteral("presenting");
    }
    return {};
}

bool MacMainView::showsReadyContent() const {
    return showsReadyContentFor(m_state.presentation().currentSoftware(), m_selectedSection);
}

MacMainView::ContentPane MacMainView::contentPaneValue() const {
    const ViewerSessionService* following = m_wiring ? m_wiring->viewerSessions() : nullptr;
    const bool joinedAsViewer = following && following->isJoined();
    return contentPaneFor(appMode(), joinedAsViewer, isBuiltInViewerActive(), m_state.presentation().currentSoftware(),
                          m_selectedSection);
}

QString MacMainView::headerModePillText() const {
    // The Keynote and PowerPoint pages speak for their own program: its deck while it holds
    // one, else its name, whatever the built-in viewer holds.
    if (contentPaneValue() == ContentPane::externalApp) {
        const QString deck = externalAppConnected() ? m_state.presentation().presentationName() : QString();
        return deck.isEmpty() ? externalAppName() : deck;
    }
    return headerModePillTextFor(appMode(), openDeckName());
}

// The deck open in the built-in viewer is named as the library names it now, so that a rename
// shows at once; any other deck as the control service reported it when it opened.
QString MacMainView::openDeckName() const {
    const PresentationControlService& control = m_state.presentation();
    const TamveloPresentation* open = control.viewerService().presentation();
    const LibraryViewModel* library = m_state.libraryViewModel();
    if (open && library && control.currentSoftware() == PresentationSoftware::presentViewer) {
        for (const PresentationDTO& record : library->lists().presentations())
            if (record.id == open->id) return record.name;
    }
    return control.presentationName();
}

QString MacMainView::currentSoftwareName() const { return m_state.presentation().currentSoftwareName(); }

QColor MacMainView::softwareColor(bool dark) const { return softwareColorFor(m_state.presentation().currentSoftware(), dark); }

bool MacMainView::isBuiltInViewerActive() const { return m_state.presentation().isBuiltInViewerActive(); }

void MacMainView::setSelectedSection(MainNavigationSection section) {
    if (m_selectedSection == section) return;
    m_selectedSection = section;
    emit selectedSectionChanged();
    refresh();
    emit headerChanged();  // the external page's target changed with the section
}

void MacMainView::setSelectedSectionText(const QString& raw) {
    if (const auto section = MainNavigationSectionInfo::fromRawValue(raw)) setSelectedSection(*section);
}

PresentationSoftware MacMainView::externalAppTarget() const {
    return m_selectedSection == MainNavigationSection::keynote ? PresentationSoftware::keynote : PresentationSoftware::powerpoint;
}

QString MacMainView::externalAppSoftware() const { return json::rawValue(externalAppTarget()); }

QString MacMainView::externalAppName() const { return PresentationSoftwareInfo::displayName(externalAppTarget()); }

QColor MacMainView::externalAppColor() const { return softwareColorFor(externalAppTarget(), false); }

QString MacMainView::externalAppIcon() const {
    return externalAppTarget() == PresentationSoftware::keynote ? QStringLiteral("KeynoteIcon") : QStringLiteral("PowerPointIcon");
}

bool MacMainView::externalAppConnected() const { return m_state.presentation().currentSoftware() == externalAppTarget(); }

QString MacMainView::externalAppStatus() const {
    const PresentationControlService& control = m_state.presentation();
    return ExternalAppDetectionCard::statusName(
        ExternalAppDetectionCard::statusFor(control.isDetecting(), externalAppConnected(), control.detectionError()));
}

QString MacMainView::externalAppStatusText() const {
    const PresentationControlService& control = m_state.presentation();
    const auto status = ExternalAppDetectionCard::statusFor(control.isDetecting(), externalAppConnected(), control.detectionError());
    return ExternalAppDetectionCard::statusText(status, externalAppTarget(), control.detectionError());
}

void MacMainView::retryDetection() { m_state.presentation().detectSoftware(); }

QString MacMainView::presentationsViewMode() const { return viewModeFrom(m_defaults.value(QLatin1String(kPresentationsViewModeKey))); }

QString MacMainView::scriptsViewMode() const { return viewModeFrom(m_defaults.value(QLatin1String(kScriptsViewModeKey))); }

void MacMainView::setPresentationsViewMode(const QString& mode) {
    if (mode == presentationsViewMode()) return;
    m_defaults.set(QLatin1String(kPresentationsViewModeKey), viewModeFrom(mode));
    emit viewModesChanged();
}

void MacMainView::setScriptsViewMode(const QString& mode) {
    if (mode == scriptsViewMode()) return;
    m_defaults.set(QLatin1String(kScriptsViewModeKey), viewModeFrom(mode));
    emit viewModesChanged();
}

template <typename T>
void MacMainView::assignFlag(T& field, const T& value) {
    if (field == value) return;
    field = value;
    emit flagsChanged();
}

void MacMainView::setShowPairingSheet(bool value) { assignFlag(m_showPairingSheet, value); }
void MacMainView::setShowJoinSessionSheet(bool value) {
    if (!value || opensWithModel(LiveSheet::joinSession)) assignFlag(m_showJoinSessionSheet, value);
}
void MacMainView::setDeepLinkSessionCode(const QString& value) { assignFlag(m_deepLinkSessionCode, value); }
void MacMainView::setShowSessionCodeOverlay(bool value) {
    if (!value || opensWithModel(LiveSheet::sessionCode)) assignFlag(m_showSessionCodeOverlay, value);
}
void MacMainView::setShowHandRaiseQueue(bool value) {
    if (!value || opensWithModel(LiveSheet::handRaiseQueue)) assignFlag(m_showHandRaiseQueue, value);
}
void MacMainView::setShowRemoteControlPairing(bool value) {
    if (!value || opensWithModel(LiveSheet::remoteControlPairing)) assignFlag(m_showRemoteControlPairing, value);
}
void MacMainView::setShowFileImporter(bool value) {
    assignFlag(m_showFileImporter, value);
    // The panel opens once the flag's change has reached everyone bound to it.
    if (value && m_fileImportPanel) QMetaObject::invokeMethod(this, &MacMainView::presentFileImporter, Qt::QueuedConnection);
}

void MacMainView::presentFileImporter() {
    if (!m_showFileImporter || !m_fileImportPanel) return;
    const QList<QUrl> chosen = m_fileImportPanel();
    setShowFileImporter(false);
    if (!chosen.isEmpty()) handleFileImport(chosen);
}
void MacMainView::setIsDraggingFile(bool value) { assignFlag(m_isDraggingFile, value); }
void MacMainView::setBrowserInitialURL(const std::optional<QString>& value) { assignFlag(m_browserInitialURL, value); }
void MacMainView::setBrowserInitialURLText(const QString& value) {
    setBrowserInitialURL(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

void MacMainView::refresh() {
    const AppMode mode = appMode();
    if (mode != m_lastMode) {
        m_lastMode = mode;
        emit appModeChanged();
    }
    const ContentPane pane = contentPaneValue();
    if (pane != m_lastPane) {
        m_lastPane = pane;
        emit contentPaneChanged();
    }
    const QString pill = headerModePillText();
    const QString software = currentSoftwareName();
    const bool viewerActive = isBuiltInViewerActive();
    const bool connected = externalAppConnected();
    const QString externalStatus = externalAppStatus() + externalAppStatusText();
    if (pill != m_lastPill || software != m_lastSoftware || viewerActive != m_lastViewerActive ||
        connected != m_lastConnected || externalStatus != m_lastExternalStatusText) {
        m_lastExternalStatusText = externalStatus;
        m_lastPill = pill;
        m_lastSoftware = software;
        m_lastViewerActive = viewerActive;
        m_lastConnected = connected;
        emit headerChanged();
    }
}

}  // namespace tamvelo
