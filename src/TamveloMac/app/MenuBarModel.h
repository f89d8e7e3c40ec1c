#pragma once
// The rows of the menu-bar extra, top to bottom, computed from the application state and the
// signed-in user, and the actions its items perform. The tray menu is built from these rows.
// GUI thread.
#include "TamveloMac/app/MacAppState.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

namespace tamvelo {

class AuthState;
class UpdateController;
class ShellActions;

struct MenuBarRow {
    enum class Kind { SignedInUser, Presenting, Connected, PairDevice, RecentPresentations, ShowApp, Settings,
                      About, CheckForUpdates, Quit, Divider };
    Kind kind = Kind::Divider;
    QString title;
    QString subtitle;  // second line, or the device name beside "connected"
    QString detail;    // third line: slide progress
    QString icon;      // symbol name; empty for none
    bool enabled = true;
    QKeySequence shortcut;
    QList<MacAppState::RecentPresentation> entries;  // the submenu of recent presentations
    bool operator==(const MenuBarRow&) const = default;
};

class MenuBarModel : public QObject {
    Q_OBJECT
public:
    MenuBarModel(MacAppState& appState, AuthState& authState, ShellActions& actions, QObject* parent = nullptr);

    QList<MenuBarRow> rows() const;
    // Performs what choosing a row of this kind does; a recent presentation only brings the
    // main window forward.
    void trigger(MenuBarRow::Kind kind);

    void openMainWindow();
    void requestPairing();
    void openSettings();
    // Adds "Check for Updates…" after About while the controller offers updates.
    void useUpdates(UpdateController& updates);

signals:
    // Some row may have changed.
    void rowsChanged();

private:
    MacAppState& m_appState;
    AuthState& m_authState;
    ShellActions& m_actions;
    UpdateController* m_updates = nullptr;
    bool m_canCheckForUpdates = false;
};

}  // namespace tamvelo
