#pragma once
// The settings screen's state: which section is shown (kept in the preferences, so the
// settings reopen where they were left), the general preferences (start at login through the
// autostart entry, the menu-bar icon), the language choice with its restart prompt, the
// version, the product's web pages, closing and quitting. Appearance lives with the
// appearance provider and the language with the localization manager. GUI thread.
#include "Platform/Log.h"
#include "Platform/LoginItem.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tamvelo {

class UserDefaults;

class SettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedSection READ selectedSection WRITE setSelectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString page READ page NOTIFY selectedSectionChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool showMenuBarIcon READ showMenuBarIcon WRITE setShowMenuBarIcon NOTIFY showMenuBarIconChanged)
    Q_PROPERTY(bool showRestartAlert READ showRestartAlert WRITE setShowRestartAlert NOTIFY showRestartAlertChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)

public:
    static constexpr auto kSelectedSectionKey = "macSettingsSelectedSection";
    static constexpr auto kLaunchAtLoginKey = "launchAtLogin";
    static constexpr auto kShowMenuBarIconKey = "showMenuBarIcon";

    struct Environment {
        LoginItem loginItem;
        // Starts the program anew and ends this one; the reason when it could not start.
        std::function<std::optional<QString>()> restart;
        std::function<void(const QUrl&)> openURL;  // in the user's browser
        QUrl website;  // the product's web site, without a trailing slash
        std::function<void()> closeSettings;
        std::function<void()> quit;  // ends the application
    };

    SettingsModel(UserDefaults& defaults, Environment environment, QObject* parent = nullptr);

    QString selectedSection() const;
    void setSelectedSection(const QString& raw);
    // The section whose page shows: the selected one, or General when it names none.
    QString page() const;
    // Each section in sidebar order: rawValue, titleKey, image ("" for none), group (1 or 2).
    QVariantList sections() const;

    bool launchAtLogin() const;
    // Stores the choice, then writes or removes the autostart entry; a refusal is logged only.
    void setLaunchAtLogin(bool enabled);
    bool showMenuBarIcon() const;
    void setShowMenuBarIcon(bool shown);
    bool showRestartAlert() const { return m_showRestartAlert; }
    void setShowRestartAlert(bool shown);

    // The Info.plist's version ("1.0.0" without one) and build ("1" without one).
    static QString appVersion();
    static QString buildNumber();
    // The product's web site from the Info.plist, else the built-in one.
    static QUrl configuredWebsite();

    // The text of a format key filled with one or two texts, in the application language.
    Q_INVOKABLE static QString format(const QString& key, const QStringList& args);
    Q_INVOKABLE void restartApp();
    // Opens the site address followed by `path` ("" for the home page).
    Q_INVOKABLE void openWebPage(const QString& path);
    Q_INVOKABLE void close();
    Q_INVOKABLE void quit();

signals:
    void selectedSectionChanged();
    void launchAtLoginChanged();
    void showMenuBarIconChanged();
    void showRestartAlertChanged();

private:
    UserDefaults& m_defaults;
    Environment m_environment;
    bool m_showRestartAlert = false;
    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("Settings")};
};

}  // namespace tamvelo
