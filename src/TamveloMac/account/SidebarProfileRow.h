#pragma once
// The sidebar's profile row: the signed-in user's initials (when no avatar is shown), the
// account menu's two ways into the settings, and signing out. A sign-out the backend cannot be
// reached for still ends the session here: the stored session goes, and with the user the
// local cache and the account's Bluetooth secret; the failure is logged. GUI thread.
#include "Platform/Log.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamvelo {

class UserDefaults;

class SidebarProfileRow : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)

public:
    static constexpr auto kSettingsSectionKey = "macSettingsSelectedSection";

    // What signing out does: end the user's services and then the session everywhere on the
    // backend (throws when that fails), forget the stored session here without the backend,
    // and clear the signed-in user.
    struct SignOut {
        std::function<QCoro::Task<>()> signOutEverywhere;
        std::function<void()> forgetLocalSession;
        std::function<void()> clearUserState;
    };

    // `showSettings` brings the settings up (the section is stored first).
    SidebarProfileRow(std::function<void()> showSettings, UserDefaults& defaults, SignOut signOut,
                      QObject* parent = nullptr);

    // Up to two upper-case letters: of the first and the last space-separated word; "U" when
    // there is no name.
    Q_INVOKABLE static QString initials(const QString& name);
    static QString initials(const std::optional<QString>& name);
    // "Account menu for <name>", or for the fallback user name.
    Q_INVOKABLE static QString accountMenuLabel(const QString& displayName);

    bool isSigningOut() const { return m_isSigningOut; }
    // Stores the settings section ("general" or "help") and shows the settings.
    Q_INVOKABLE void openSettings(const QString& section);
    // One sign-out at a time; a second request while one runs does nothing.
    Q_INVOKABLE void signOut();
    QCoro::Task<> signOutTask();

signals:
    void isSigningOutChanged();
    // The sign-out has ended (the menu closes).
    void signOutFinished();

private:
    void setSigningOut(bool value);

    std::function<void()> m_showSettings;
    UserDefaults& m_defaults;
    SignOut m_signOut;
    bool m_isSigningOut = false;
    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("Auth")};
};

}  // namespace tamvelo
