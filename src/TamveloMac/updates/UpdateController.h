#pragma once
// The one object through which the application offers software updates: decides at start-up
// whether they can be offered here, drives the updater, turns its outcomes into one status for
// the settings block and the menu command, and holds the state of the update window (found,
// downloading, ready to install, up to date, error). GUI thread.
#include "Platform/SoftwareUpdater.h"
#include "TamveloCore/PrivacyLogger.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class Clock;
class UserDefaults;

class UpdateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availability READ availabilityName CONSTANT)
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY changed)
    Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
    Q_PROPERTY(QString offerText READ offerText NOTIFY changed)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed)
    Q_PROPERTY(bool isCritical READ isCritical NOTIFY changed)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(QString lastCheckText READ lastCheckText NOTIFY changed)
    Q_PROPERTY(bool checksAutomatically READ checksAutomatically WRITE setChecksAutomatically NOTIFY changed)
    Q_PROPERTY(bool downloadsAutomatically READ downloadsAutomatically WRITE setDownloadsAutomatically NOTIFY changed)
    Q_PROPERTY(bool automaticDownloadsAllowed READ automaticDownloadsAllowed NOTIFY changed)
    Q_PROPERTY(QString window READ windowName NOTIFY changed)
    Q_PROPERTY(QString windowText READ windowText NOTIFY changed)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool hasDownloadPage READ hasDownloadPage CONSTANT)
    // Set when the download page could not be opened: where it is, for the user to go by hand.
    Q_PROPERTY(QString downloadPageFailure READ downloadPageFailure NOTIFY changed)

public:
    enum class Availability { Ready, ManagedByPackageManager, Unavailable };
    enum class Status { Unknown, Checking, UpToDate, UpdateAvailable, Unsupported, Failed };
    enum class Window { None, Found, Downloading, Ready, UpToDate, Error };

    // Where the program is and what it was built with; from the Info.plist and the program's
    // folder by default.
    struct Setup {
        QString publicKey;       // base64, the Info.plist's "SUPublicEDKey"
        QUrl feedUrl;            // "SUFeedURL", or TAMVELO_UPDATE_FEED_URL
        QString installedVersion;
        QString installedBuild;
        QString programFolder;
        QString executableName;
        QUrl downloadPage;
        SoftwareUpdater::Restart restart;  // default: starts the new program once this one ended
        std::function<bool(const QUrl&)> openURL;  // default: the desktop's web browser
        static Setup fromBundle();
    };

    UpdateController(Setup setup, Clock& clock, UserDefaults& defaults, QObject* parent = nullptr);
    ~UpdateController() override;

    static Availability detectAvailability(const Setup& setup);
    // The program that the default restart starts once the event loop has ended, if any.
    static std::optional<QString> takePendingRelaunch();

    Availability availability() const { return m_availability; }
    Status status() const { return m_status; }
    Window window() const { return m_window; }
    QString availabilityName() const;
    QString statusName() const;
    QString windowName() const;
    QString statusText() const { return m_statusText; }
    // The newest version known (the settings block's).
    QString updateVersion() const { return m_item ? m_item->version : QString(); }
    QString readyText() const;
    // The version the update window offers, downloads and installs, whatever a later check found.
    QString offerVersion() const { return m_offer ? m_offer->version : QString(); }
    QString offerText() const;
    QString releaseNotes() const { return m_offer ? m_offer->notes : QString(); }
    bool isCritical() const { return m_offer && m_offer->critical; }
    bool canCheckForUpdates() const;
    std::optional<QDateTime> lastCheckDate() const;
    QString lastCheckText() const;
    bool checksAutomatically() const;
    void setChecksAutomatically(bool on);
    bool downloadsAutomatically() const;
    void setDownloadsAutomatically(bool on);
    bool automaticDownloadsAllowed() const { return m_updater != nullptr; }
    QString windowText() const { return m_windowText; }
    double downloadProgress() const { return m_progress; }
    QString versionText() const;
    bool hasDownloadPage() const { return m_setup.downloadPage.isValid(); }
    QString downloadPageFailure() const { return m_downloadPageFailure; }

    // The user's check, with the update window.
    Q_INVOKABLE void checkForUpdates();
    // A check without windows: when nothing is known yet, or always when forced.
    Q_INVOKABLE void refreshStatus(bool force);
    // Update window actions.
    Q_INVOKABLE void download();
    Q_INVOKABLE void installAndRelaunch();
    Q_INVOKABLE void skipThisVersion();
    Q_INVOKABLE void closeWindow();
    Q_INVOKABLE void openDownloadPage();

    SoftwareUpdater* updater() const { return m_updater.get(); }

signals:
    void changed();

private:
    void startCheck(bool withWindow);
    void setStatus(Status status, const QString& text = {});
    void setWindow(Window window, const QString& text = {});
    void onFound(const UpdateItem& item, bool scheduled);
    void onUnsupported(const UpdateItem& item, SoftwareUpdater::Incompatibility reason);
    void onCheckFailed(SoftwareUpdater::Failure failure, bool scheduled);

    Setup m_setup;
    Clock& m_clock;
    UserDefaults& m_defaults;
    PrivacyLogger m_logger;
    Availability m_availability = Availability::Unavailable;
    Status m_status = Status::Unknown;
    QString m_statusText;
    Window m_window = Window::None;
    QString m_windowText;
    QString m_downloadPageFailure;
    double m_progress = 0;
    bool m_withWindow = false;
    std::optional<UpdateItem> m_item;
    std::optional<UpdateItem> m_offer;
    std::unique_ptr<SoftwareUpdater> m_updater;
};

}  // namespace tamvelo
