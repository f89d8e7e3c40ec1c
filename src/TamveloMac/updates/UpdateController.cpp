#include "TamveloMac/updates/UpdateController.h"

#include "Platform/Clock.h"
#include "Platform/MainBundle.h"
#include "Platform/PropertyList.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "TamveloCore/SecureConfiguration.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

#include <stdexcept>
#include <unistd.h>

namespace tamvelo {

namespace {

const QString kChecksKey = QStringLiteral("SUEnableAutomaticChecks");
const QString kDownloadsKey = QStringLiteral("SUAutomaticallyUpdate");
const QString kLastCheckKey = QStringLiteral("SULastCheckTime");
const QString kSkippedKey = QStringLiteral("SUSkippedVersion");

std::optional<QString>& pendingRelaunch() {
    static std::optional<QString> program;
    return program;
}

bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

QString failureText(SoftwareUpdater::Failure failure) {
    return failure == SoftwareUpdater::Failure::Offline ? L10n::localized(QStringLiteral("settings.general.update.offline"))
                                                        : L10n::localized(QStringLiteral("settings.general.failedToCheck"));
}

}  // namespace

UpdateController::Setup UpdateController::Setup::fromBundle() {
    const PropertyList info = MainBundle::infoDictionary();
    Setup setup;
    setup.publicKey = info.string(QStringLiteral("SUPublicEDKey")).value_or(QString());
    const QString feed = qEnvironmentVariable("TAMVELO_UPDATE_FEED_URL", info.string(QStringLiteral("SUFeedURL")).value_or(QString()));
    setup.feedUrl = QUrl(feed, QUrl::StrictMode);
    setup.installedVersion = info.string(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("1.0.0"));
    setup.installedBuild = info.string(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("1"));
    setup.programFolder = MainBundle::path();
    setup.executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    setup.downloadPage = QUrl(info.string(QStringLiteral("TamveloDownloadPageURL")).value_or(QString()), QUrl::StrictMode);
    setup.restart = [](const QString& program, const QStringList&) {
        pendingRelaunch() = program;
        QCoreApplication::quit();
        return true;
    };
    return setup;
}

std::optional<QString> UpdateController::takePendingRelaunch() { return std::exchange(pendingRelaunch(), std::nullopt); }

UpdateController::Availability UpdateController::detectAvailability(const Setup& setup) {
    const QString folder = QFileInfo(setup.programFolder).absoluteFilePath();
    // A copy the system's package manager installed is updated by it, never behind its back.
    if (folder.startsWith(QLatin1String("/usr/")) && !folder.startsWith(QLatin1String("/usr/local/")))
        return Availability::ManagedByPackageManager;
    if (!SecureConfiguration::isOutsideAppStore()) return Availability::ManagedByPackageManager;
    if (setup.publicKey.startsWith(QLatin1String("PLACEHOLDER")) || UpdateFeed::publicKeyFromBase64(setup.publicKey).isEmpty())
        return Availability::Unavailable;
    if (!UpdateFeed::isAllowedAddress(setup.feedUrl)) return Availability::Unavailable;
    // Only into a folder the build marked as the program's own; the update is unpacked and
    // swapped in there.
    if (SoftwareUpdater::ownedFiles(folder, setup.executableName).isEmpty() || !writable(folder))
        return Availability::Unavailable;
    return Availability::Ready;
}

UpdateController::UpdateController(Setup setup, Clock& clock, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_clock(clock), m_defaults(defaults),
      m_logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("Updates")) {
    m_availability = detectAvailability(m_setup);
    if (m_availability != Availability::Ready) {
        m_logger.logger().info(u"Updater inactive: %{public}s", availabilityName());
        return;
    }
    SoftwareUpdater::Options options{m_setup.feedUrl, UpdateFeed::publicKeyFromBase64(m_setup.publicKey),
                                     m_setup.installedVersion, m_setup.programFolder, m_setup.executableName,
                                     m_setup.restart};
    m_updater = std::make_unique<SoftwareUpdater>(std::move(options), m_clock);
    const QDateTime last = m_defaults.value(kLastCheckKey).toDateTime();
    if (last.isValid()) m_updater->setLastCheckDate(last);
    connect(m_updater.get(), &SoftwareUpdater::found, this, &UpdateController::onFound);
    connect(m_updater.get(), &SoftwareUpdater::unsupported, this,
            [this](const UpdateItem& item, SoftwareUpdater::Incompatibility reason) { onUnsupported(item, reason); });
    connect(m_updater.get(), &SoftwareUpdater::notFound, this, [this] {
        setStatus(Status::UpToDate);
        if (m_withWindow) setWindow(Window::UpToDate, L10n::localized(QStringLiteral("settings.general.upToDate")));
    });
    connect(m_updater.get(), &SoftwareUpdater::checkFailed, this, &UpdateController::onCheckFailed);
    connect(m_updater.get(), &SoftwareUpdater::cycleFinished, this, [this] {
        m_withWindow = false;
        if (const auto date = m_updater->lastCheckDate()) m_defaults.set(kLastCheckKey, *date);
        emit changed();
    });
    connect(m_updater.get(), &SoftwareUpdater::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_progress = total > 0 ? double(received) / double(total) : 0;
        emit changed();
    });
    connect(m_updater.get(), &SoftwareUpdater::downloaded, this, [this](const UpdateItem& item) {
        if (m_window == Window::Downloading && item == m_offer) setWindow(Window::Ready);
        emit changed();
    });
    connect(m_updater.get(), &SoftwareUpdater::downloadFailed, this, [this](SoftwareUpdater::Failure failure) {
        m_logger.error(QStringLiteral("Update download failed"), std::runtime_error("update download failed"),
                       {{QStringLiteral("feature"), QStringLiteral("updates")},
                        {QStringLiteral("code"), QString::number(int(failure))}});
        if (m_window != Window::Downloading) return emit changed();
        setWindow(Window::Error, failure == SoftwareUpdater::Failure::Offline
                                     ? L10n::localized(QStringLiteral("settings.general.update.offline"))
                                     : L10n::localized(QStringLiteral("settings.general.update.downloadFailed")));
    });
    connect(m_updater.get(), &SoftwareUpdater::installFailed, this, [this] {
        m_logger.error(QStringLiteral("Update installation failed"), std::runtime_error("update installation failed"),
                       {{QStringLiteral("feature"), QStringLiteral("updates")}});
        setWindow(Window::Error, L10n::localized(QStringLiteral("settings.general.update.installFailed")));
    });
    connect(m_updater.get(), &SoftwareUpdater::installed, this, [this](const UpdateItem& item) {
        m_logger.logger().info(u"Installed update: %{public}s", item.version);
        setWindow(Window::None);
    });
    // The new version is in place; only starting it failed, so the user starts it.
    connect(m_updater.get(), &SoftwareUpdater::restartFailed, this, [this] {
        m_logger.error(QStringLiteral("Restart after update failed"), std::runtime_error("restart failed"),
                       {{QStringLiteral("feature"), QStringLiteral("updates")}});
        setWindow(Window::Error, L10n::localized(QStringLiteral("settings.general.update.installedRestartFailed")));
    });
    m_updater->setChecksAutomatically(checksAutomatically());
}

UpdateController::~UpdateController() = default;

QString UpdateController::availabilityName() const {
    switch (m_availability) {
    case Availability::Ready: return QStringLiteral("ready");
    case Availability::ManagedByPackageManager: return QStringLiteral("managedByAppStore");
    case Availability::Unavailable: break;
    }
    return QStringLiteral("unavailable");
}

QString UpdateController::statusName() const {
    switch (m_status) {
    case Status::Unknown: break;
    case Status::Checking: return QStringLiteral("checking");
    case Status::UpToDate: return QStringLiteral("upToDate");
    case Status::UpdateAvailable: return QStringLiteral("updateAvailable");
    case Status::Unsupported: return QStringLiteral("unsupported");
    case Status::Failed: return QStringLiteral("failed");
    }
    return QStringLiteral("unknown");
}

QString UpdateController::windowName() const {
    static const char* const names[] = {"", "found", "downloading", "ready", "upToDate", "error"};
    return QString::fromLatin1(names[int(m_window)]);
}

bool UpdateController::canCheckForUpdates() const { return m_updater && !m_updater->sessionInProgress(); }

std::optional<QDateTime> UpdateController::lastCheckDate() const {
    return m_updater ? m_updater->lastCheckDate() : std::nullopt;
}

QString UpdateController::lastCheckText() const {
    const auto date = lastCheckDate();
    if (!date) return L10n::localized(QStringLiteral("settings.general.upToDate"));
    return L10n::localized(QStringLiteral("settings.general.update.upToDateChecked"),
                           {RelativeDateFormatter::format(*date, m_clock.now())});
}

QString UpdateController::readyText() const {
    return L10n::localized(QStringLiteral("settings.general.update.ready"), {updateVersion()});
}

QString UpdateController::offerText() const {
    return L10n::localized(QStringLiteral("settings.general.update.ready"), {offerVersion()});
}

bool UpdateController::checksAutomatically() const { return m_updater && m_defaults.boolValue(kChecksKey, true); }

void UpdateController::setChecksAutomatically(bool on) {
    if (!m_updater) return;
    m_defaults.set(kChecksKey, on);
    m_updater->setChecksAutomatically(on);
    emit changed();
}

bool UpdateController::downloadsAutomatically() const { return m_updater && m_defaults.boolValue(kDownloadsKey, false); }

void UpdateController::setDownloadsAutomatically(bool on) {
    if (!m_updater) return;
    m_defaults.set(kDownloadsKey, on);
    emit changed();
}

QString UpdateController::versionText() const {
    return L10n::localized(QStringLiteral("settings.general.version.subtitle"),
                           {m_setup.installedVersion, m_setup.installedBuild});
}

void UpdateController::checkForUpdates() {
    if (!canCheckForUpdates()) return;
    startCheck(true);
}

void UpdateController::refreshStatus(bool force) {
    if (!m_updater || (!force && m_status != Status::Unknown) || m_updater->sessionInProgress()) return;
    startCheck(false);
}

void UpdateController::startCheck(bool withWindow) {
    m_withWindow = withWindow;
    if (withWindow) setWindow(Window::None);
    m_updater->check();  // first, so that views see the check button disabled with the new status
    setStatus(Status::Checking);
}

void UpdateController::onFound(const UpdateItem& item, bool scheduled) {
    m_item = item;
    if (scheduled && m_defaults.stringValue(kSkippedKey) == item.version) return setStatus(Status::UpToDate);
    m_logger.logger().info(u"Update available: %{public}s", item.version);
    setStatus(Status::UpdateAvailable);
    // A window that offers a version keeps offering it: what it names is what it installs.
    const bool offering = m_window == Window::Found || m_window == Window::Downloading || m_window == Window::Ready;
    if (m_withWindow || (scheduled && item.critical && !offering)) {
        m_offer = item;
        setWindow(Window::Found);
    } else if (scheduled && downloadsAutomatically() && !offering) {
        m_updater->download(item);
    }
}

void UpdateController::onUnsupported(const UpdateItem& item, SoftwareUpdater::Incompatibility reason) {
    m_item.reset();
    const QString text =
        reason == SoftwareUpdater::Incompatibility::SystemTooOld
            ? L10n::localized(QStringLiteral("settings.general.update.requiresNewerMacOS"),
                              {item.version, item.minimumSystemVersion})
            : L10n::localized(QStringLiteral("settings.general.update.notCompatible"));
    setStatus(Status::Unsupported, text);
    if (m_withWindow) setWindow(Window::Error, text);
}

void UpdateController::onCheckFailed(SoftwareUpdater::Failure failure, bool scheduled) {
    if (scheduled || m_status != Status::Checking) return;
    setStatus(Status::Failed, failureText(failure));
    m_logger.error(QStringLiteral("Update check failed"), std::runtime_error("update check failed"),
                   {{QStringLiteral("feature"), QStringLiteral("updates")},
                    {QStringLiteral("code"), QString::number(int(failure))}});
    if (m_withWindow) setWindow(Window::Error, m_statusText);
}

void UpdateController::download() {
    if (!m_offer || !m_updater || m_updater->sessionInProgress()) return;
    if (m_updater->downloadedItem() == m_offer) return setWindow(Window::Ready);
    m_progress = 0;
    setWindow(Window::Downloading);
    m_updater->download(*m_offer);
}

void UpdateController::installAndRelaunch() {
    if (!m_updater || m_window != Window::Ready || !m_offer) return;
    m_logger.logger().info(u"Installing update: %{public}s", offerVersion());
    if (m_updater->installAndRestart(*m_offer)) emit changed();  // the window's buttons wait for it
}

void UpdateController::skipThisVersion() {
    if (m_offer) m_defaults.set(kSkippedKey, m_offer->version);
    setWindow(Window::None);
    setStatus(Status::UpToDate);
}

void UpdateController::closeWindow() { setWindow(Window::None); }

void UpdateController::openDownloadPage() {
    if (!m_setup.downloadPage.isValid()) return;
    const QUrl& page = m_setup.downloadPage;
    const bool opened = m_setup.openURL ? m_setup.openURL(page) : QDesktopServices::openUrl(page);
    // Where no browser starts, the press is not lost in silence: the address shows instead.
    m_downloadPageFailure =
        opened ? QString() : L10n::localized(QStringLiteral("settings.general.update.downloadPageFailed"), {page.toDisplayString()});
    if (!opened) m_logger.logger().error(u"No browser opened the download page");
    emit changed();
}

void UpdateController::setStatus(Status status, const QString& text) {
    m_status = status;
    m_statusText = text;
    emit changed();
}

void UpdateController::setWindow(Window window, const QString& text) {
    m_window = window;
    m_windowText = text;
    emit changed();
}

}  // namespace tamvelo
