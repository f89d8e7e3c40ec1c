#pragma once
// The least update framework for a program whose folder the build marked: reads the signed feed
// (UpdateFeed.h), checks on a schedule of the injected clock, downloads and verifies the
// announced archive, and installs it by unpacking it into a hidden folder inside the program's
// folder (UpdateArchive.h) and exchanging, one rename each, exactly the files the folder's
// manifest names as the program's own (all undone if one fails), then starts the new program.
// Nothing unsigned or badly signed is ever unpacked; nothing the manifest does not name is ever
// replaced. GUI thread; the unpacking and the exchange run on a worker.
//
// The manifest, `<executable>.manifest` in the program's folder, is written by the build: one
// file name a line, among them the executable and "Info.plist". A folder without one is not
// the program's own (other programs may share it), and nothing is installed there. An archive
// must hold every file the manifest names, and nothing else.
#include "Platform/ClockTimer.h"
#include "Platform/UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>


namespace tamvelo {

class SoftwareUpdater : public QObject {
    Q_OBJECT
public:
    enum class Failure { Offline, Network, BadFeed, BadSignature, TooLarge, InstallFailed };
    Q_ENUM(Failure)
    // Why a newer version cannot run here.
    enum class Incompatibility { SystemTooOld, OtherArchitecture };
    Q_ENUM(Incompatibility)
    // Starts `program` with `arguments` in a new process; true when it started.
    using Restart = std::function<bool(const QString& program, const QStringList& arguments)>;

    // What a release's minimum system version is compared with: the C library's version,
    // which decides whether a Linux build runs.
    static QString runningSystemVersion();
    // The processor architecture this program was built for, as the feed names it.
    static QString runningArchitecture();

    struct Options {
        QUrl feedUrl;
        QByteArray publicKey;     // raw Ed25519 key
        QString installedVersion;
        QString programFolder;    // the folder holding the program and its manifest
        QString executableName;   // started after the swap
        Restart restart;
        std::chrono::seconds checkInterval = std::chrono::hours(24);
        QString systemVersion = runningSystemVersion();
        QString architecture = runningArchitecture();
    };
    // The names the folder's manifest gives as the program's own; empty when the folder has no
    // usable manifest (one naming the executable and "Info.plist", plain names only).
    static QSet<QString> ownedFiles(const QString& programFolder, const QString& executableName);
    static constexpr qint64 MaxArchiveSize = 512LL * 1024 * 1024;

    SoftwareUpdater(Options options, Clock& clock, QObject* parent = nullptr);
    ~SoftwareUpdater() override;

    // A check (feed only), a download or an installation is running.
    bool sessionInProgress() const { return m_reply != nullptr || m_installing; }
    std::optional<QDateTime> lastCheckDate() const { return m_lastCheck; }

    // Scheduled checks every checkInterval after the last one (the first a minute after start).
    void setChecksAutomatically(bool on);
    bool checksAutomatically() const { return m_checksAutomatically; }
    void setLastCheckDate(std::optional<QDateTime> date) { m_lastCheck = std::move(date); }

    // Fetches the feed; reports found, unsupported, notFound or checkFailed. Ignored during a
    // session.
    void check(bool scheduled = false);
    // Fetches the item's archive into a private folder and checks its signature.
    void download(const UpdateItem& item);
    // The verified item waiting for installation, if any.
    std::optional<UpdateItem> downloadedItem() const { return m_downloaded; }
    // Unpacks the verified archive of `item` in the program folder, swaps in the program's own
    // files and starts the new program. Reports installFailed when anything before the swap
    // fails (the program stays as it was), restartFailed when the new program is in place but
    // did not start. False when no such verified item waits or a session runs.
    bool installAndRestart(const UpdateItem& item);

signals:
    void found(const tamvelo::UpdateItem& item, bool scheduled);
    // The feed's version is newer but cannot run here.
    void unsupported(const tamvelo::UpdateItem& item, tamvelo::SoftwareUpdater::Incompatibility reason, bool scheduled);
    void notFound(bool scheduled);
    void checkFailed(tamvelo::SoftwareUpdater::Failure failure, bool scheduled);
    void cycleFinished();
    void downloadProgress(qint64 received, qint64 total);
    void downloaded(const tamvelo::UpdateItem& item);
    void downloadFailed(tamvelo::SoftwareUpdater::Failure failure);
    void installFailed();
    // The new version is in place; the restart comes next.
    void installed(const tamvelo::UpdateItem& item);
    void restartFailed(const tamvelo::UpdateItem& item);

private:
    QNetworkReply* get(const QUrl& url, qint64 limit);
    void finishCheck(bool scheduled);
    void finishDownload(const UpdateItem& item);
    void finishInstall(const UpdateItem& item, bool swapped);
    std::optional<Incompatibility> incompatibility(const UpdateItem& item) const;
    void scheduleNext();

    Options m_options;
    Clock& m_clock;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    ClockTimer m_timer;
    bool m_checksAutomatically = false;
    bool m_installing = false;
    std::optional<QDateTime> m_lastCheck;
    std::unique_ptr<QTemporaryDir> m_downloadDir;
    std::optional<UpdateItem> m_downloaded;
};

}  // namespace tamvelo
