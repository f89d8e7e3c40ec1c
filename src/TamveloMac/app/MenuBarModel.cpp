#include "TamveloMac/app/MenuBarModel.h"

#include "TamveloCore/L10nAccessors.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/ShellActions.h"
#include "TamveloMac/updates/UpdateController.h"

namespace tamvelo {

namespace {

MenuBarRow makeRow(MenuBarRow::Kind kind) {
    MenuBarRow row;
    row.kind = kind;
    return row;
}

}  // namespace

MenuBarModel::MenuBarModel(MacAppState& appState, AuthState& authState, ShellActions& actions, QObject* parent)
    : QObject(parent), m_appState(appState), m_authState(authState), m_actions(actions) {
    for (auto signal : {&MacAppState::isPresentingChanged, &MacAppState::presentationNameChanged,
                        &MacAppState::currentSlideChanged, &MacAppState::totalSlidesChanged,
                        &MacAppState::isConnectedChanged, &MacAppState::connectedDeviceNameChanged,
                        &MacAppState::recentPresentationsChanged})
        connect(&m_appState, signal, this, &MenuBarModel::rowsChanged);
    connect(&m_authState, &AuthState::isAuthenticatedChanged, this, &MenuBarModel::rowsChanged);
    connect(&m_authState, &AuthState::userChanged, this, &MenuBarModel::rowsChanged);
}

QList<MenuBarRow> MenuBarModel::rows() const {
    using Kind = MenuBarRow::Kind;
    QList<MenuBarRow> rows;
    const MenuBarRow divider;
    if (m_authState.isAuthenticated()) {
        MenuBarRow user = makeRow(Kind::SignedInUser);
        const QString name = m_authState.userDisplayName();
        user.title = name.isEmpty() ? L10n::MenuBar::signedInAs() : name;
        if (m_authState.hasUserEmail()) user.subtitle = m_authState.userEmail();
        user.icon = QStringLiteral("person.circle.fill");
        rows << user << divider;
    }
    if (m_appState.isPresenting()) {
        MenuBarRow presenting = makeRow(Kind::Presenting);
        presenting.title = L10n::MenuBar::presenting();
        presenting.subtitle = m_appState.presentationName();
        if (m_appState.totalSlides() > 0)
            presenting.detail = L10n::MenuBar::slideProgress(m_appState.currentSlide(), m_appState.totalSlides());
        rows << presenting << divider;
    }
    if (m_appState.isConnected()) {
        MenuBarRow connected = makeRow(Kind::Connected);
        connected.title = L10n::MenuBar::connected();
        connected.subtitle = m_appState.connectedDeviceNameText();
        connected.icon = QStringLiteral("iphone");
        connected.enabled = false;
        rows << connected;
    } else {
        MenuBarRow pair = makeRow(Kind::PairDevice);
        pair.title = L10n::MenuBar::pairDevice();
        pair.icon = QStringLiteral("antenna.radiowaves.left.and.right");
        rows << pair;
    }
    rows << divider;
    if (!m_appState.recentPresentations().isEmpty()) {
        MenuBarRow recent = makeRow(Kind::RecentPresentations);
        recent.title = L10n::MenuBar::recentPresentations();
        recent.icon = QStringLiteral("clock");
        recent.entries = m_appState.recentPresentations();
        rows << recent << divider;
    }
    MenuBarRow showApp = makeRow(Kind::ShowApp);
    showApp.title = L10n::MenuBar::showApp();
    showApp.icon = QStringLiteral("macwindow");
    showApp.shortcut = QKeySequence(Qt::CTRL | Qt::Key_O);
    MenuBarRow settings = makeRow(Kind::Settings);
    settings.title = L10n::MenuBar::settings();
    settings.icon = QStringLiteral("gearshape");
    settings.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma);
    MenuBarRow about = makeRow(Kind::About);
    about.title = L10n::MenuBar::aboutApp();
    about.icon = QStringLiteral("info.circle");
    MenuBarRow quit = makeRow(Kind::Quit);
    quit.title = L10n::MenuBar::quit();
    quit.icon = QStringLiteral("power");
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    rows << showApp << settings << divider << about;
    if (m_updates && m_updates->availability() == UpdateController::Availability::Ready) {
        MenuBarRow check = makeRow(Kind::CheckForUpdates);
        check.title = L10n::MenuBar::checkForUpdates();
        check.icon = QStringLiteral("arrow.triangle.2.circlepath");
        check.enabled = m_updates->canCheckForUpdates();
        rows << check;
    }
    rows << divider << quit;
    return rows;
}

void MenuBarModel::trigger(MenuBarRow::Kind kind) {
    using Kind = MenuBarRow::Kind;
    switch (kind) {
    case Kind::SignedInUser:
    case Kind::Presenting:
    case Kind::RecentPresentations:
    case Kind::ShowApp: openMainWindow(); break;
    case Kind::PairDevice: requestPairing(); break;
    case Kind::Settings: openSettings(); break;
    case Kind::About: m_actions.showAbout(); break;
    case Kind::CheckForUpdates:
        if (m_updates) m_updates->checkForUpdates();
        break;
    case Kind::Quit: m_actions.quit(); break;
    case Kind::Connected:
    case Kind::Divider: break;
    }
}

void MenuBarModel::useUpdates(UpdateController& updates) {
    m_updates = &updates;
    m_canCheckForUpdates = updates.canCheckForUpdates();
    // The controller announces every step of a download; the menu only follows the check button.
    connect(&updates, &UpdateController::changed, this, [this] {
        if (m_updates->canCheckForUpdates() == m_canCheckForUpdates) return;
        m_canCheckForUpdates = m_updates->canCheckForUpdates();
        emit rowsChanged();
    });
    emit rowsChanged();
}

void MenuBarModel::openMainWindow() { m_actions.bringMainWindowToFront(); }

void MenuBarModel::requestPairing() { m_appState.setShowPairingFromMenuBar(true); }

void MenuBarModel::openSettings() {
    m_appState.setIsShowingSettings(true);
    openMainWindow();
}

}  // namespace tamvelo
