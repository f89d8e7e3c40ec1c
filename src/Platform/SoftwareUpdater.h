#pragma once
// The least update framework for a program that lives in its own folder: reads the signed feed
// (UpdateFeed.h), checks on a schedule of the injected clock, downloads and verifies the
// announced archive, and installs it by swapping the program folder for a staged copy in one
// rename, then starts the new program. Nothing unsigned or badly signed is ever unpacked.
// GUI thread.
#include "Platform/ClockTimer.h"
#include "Platform/UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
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
    // Starts `program` with `arguments` in a new process; true when it started.
    using Restart = std::function<bool(const QString& program, const QStringList& arguments)>;

    struct Options {
        QUrl feedUrl;
        QByteArray publicKey;     // raw Ed25519 key
        QString installedVersion;
        QString programFolder;    // the folder replaced by an update
        QString executableName;   // started from the new folder after the swap
        Restart restart;
        std::chrono::seconds checkInterval = std::chrono::hours(24);
    };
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

    // Fetches the feed; reports found, notFound or checkFailed. Ignored during a session.
    void check(bool scheduled = false);
    // Fetches the item's archive into a private folder and checks its signature.
    void download(const UpdateItem& item);
    // The verified item waiting for installation, if any.
    std::optional<UpdateItem> downloadedItem() const { return m_downloaded; }
    // Unpacks the verified archive next to the program folder, swaps the two folders and
    // starts the new program. False (with installFailed) when anything fails; the program
    // folder then stays as it was.
    bool installAndRestart();

signals:
    void found(const tamvelo::UpdateItem& item, bool scheduled);
    void notFound(bool scheduled);
    void checkFailed(tamvelo::SoftwareUpdater::Failure failure, bool scheduled);
    void cycleFinished();
    void downloadProgress(qint64 received, qint64 total);
    void downloaded(const tamvelo::UpdateItem& item);
    void downloadFailed(tamvelo::SoftwareUpdater::Failure failure);
    void installFailed();

private:
    QNetworkReply* get(const QUrl& url, qint64 limit);
    void finishCheck(bool scheduled);
    void finishDownload(const UpdateItem& item);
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
