#include "Platform/SoftwareUpdater.h"

#include "Platform/BackgroundWork.h"
#include "Platform/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QSysInfo>
#include <QVersionNumber>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <gnu/libc-version.h>

#include <cerrno>
#include <cstdio>

namespace tamvelo {

namespace {

constexpr int TransferTimeoutMs = 30'000;
constexpr auto FirstScheduledCheck = std::chrono::minutes(1);

SoftwareUpdater::Failure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the transfer timeout
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::RemoteHostClosedError: return SoftwareUpdater::Failure::Offline;
    default: return SoftwareUpdater::Failure::Network;
    }
}

const QString kInfoPlistName = QStringLiteral("Info.plist");

// Exchanges two entries of one file system in one step where it can; otherwise two renames,
// undone when the second fails.
bool exchangeEntries(const QString& staged, const QString& current) {
    const QByteArray a = QFile::encodeName(staged), b = QFile::encodeName(current);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    const QByteArray aside = b + ".previous";
    if (::rename(b.constData(), aside.constData()) != 0) return false;
    if (::rename(a.constData(), b.constData()) != 0) {
        ::rename(aside.constData(), b.constData());
        return false;
    }
    return ::rename(aside.constData(), a.constData()) == 0;
}

// Unpacks the archive into `staged` and swaps each of the program's own files with its new
// copy; a failed swap puts back those already swapped. Afterwards `staged` holds what was
// replaced. Runs on a worker.
bool unpackAndSwap(const QString& archive, const QString& staged, const QString& folder, const QSet<QString>& owned,
                   const QString& executable) {
    if (!UpdateArchive::unpack(archive, staged, owned, owned)) return false;
    if (!QFileInfo(staged + QLatin1Char('/') + executable).isExecutable()) return false;
    QStringList swapped;
    for (const QString& name : owned) {
        if (!exchangeEntries(staged + QLatin1Char('/') + name, folder + QLatin1Char('/') + name)) {
            for (const QString& done : swapped) exchangeEntries(staged + QLatin1Char('/') + done, folder + QLatin1Char('/') + done);
            return false;
        }
        swapped << name;
    }
    return true;
}

}  // namespace

QString SoftwareUpdater::runningSystemVersion() { return QString::fromLatin1(gnu_get_libc_version()); }

QString SoftwareUpdater::runningArchitecture() { return QSysInfo::buildCpuArchitecture(); }

QSet<QString> SoftwareUpdater::ownedFiles(const QString& programFolder, const QString& executableName) {
    QFile manifest(programFolder + QLatin1Char('/') + executableName + QStringLiteral(".manifest"));
    if (executableName.isEmpty() || !manifest.open(QIODevice::ReadOnly) || manifest.size() > 64 * 1024) return {};
    QSet<QString> names;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (name.isEmpty()) continue;
        if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) return {};
        names.insert(name);
    }
    if (!names.contains(executableName) || !names.contains(kInfoPlistName)) return {};
    return names;
}

SoftwareUpdater::SoftwareUpdater(Options options, Clock& clock, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock), m_timer(clock) {}

SoftwareUpdater::~SoftwareUpdater() {
    // Aborting reports "finished" at once; nothing of a half-destroyed updater may hear it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void SoftwareUpdater::setChecksAutomatically(bool on) {
    m_checksAutomatically = on;
    scheduleNext();
}

void SoftwareUpdater::scheduleNext() {
    if (!m_checksAutomatically) return m_timer.cancel();
    // Never checked: soon after start. Otherwise an interval after the last check.
    Clock::Duration delay = FirstScheduledCheck;
    if (m_lastCheck)
        delay = m_options.checkInterval - std::chrono::milliseconds(m_lastCheck->msecsTo(m_clock.now()));
    delay = std::max<Clock::Duration>(delay, FirstScheduledCheck);
    m_timer.start(delay, [this] {
        // During a download or an installation the check waits for the next turn (a minute on).
        if (sessionInProgress()) return scheduleNext();
        check(true);
    });
}

QNetworkReply* SoftwareUpdater::get(const QUrl& url, qint64 limit) {
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    // A redirect may not lead where a feed could not be fetched from (plain http elsewhere).
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (UpdateFeed::isAllowedAddress(target)) return emit reply->redirectAllowed();
        reply->setProperty("refusedRedirect", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    m_reply = reply;
    return reply;
}

void SoftwareUpdater::check(bool scheduled) {
    if (sessionInProgress()) return;
    QNetworkReply* reply = get(m_options.feedUrl, UpdateFeed::MaxFeedSize);
    connect(reply, &QNetworkReply::finished, this, [this, scheduled] { finishCheck(scheduled); });
}

void SoftwareUpdater::finishCheck(bool scheduled) {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    m_lastCheck = m_clock.now();
    if (reply->property("tooLarge").toBool()) {
        emit checkFailed(Failure::TooLarge, scheduled);
    } else if (reply->property("refusedRedirect").toBool()) {
        emit checkFailed(Failure::Network, scheduled);
    } else if (reply->error() != QNetworkReply::NoError) {
        emit checkFailed(failureOf(reply->error()), scheduled);
    } else if (const auto item = UpdateFeed::parse(reply->readAll(), m_options.publicKey, m_options.feedUrl); !item) {
        emit checkFailed(Failure::BadFeed, scheduled);
    } else if (!UpdateFeed::isNewer(item->version, m_options.installedVersion)) {
        emit notFound(scheduled);
    } else if (const auto reason = incompatibility(*item)) {
        emit unsupported(*item, *reason, scheduled);
    } else {
        emit found(*item, scheduled);
    }
    emit cycleFinished();
    scheduleNext();
}

std::optional<SoftwareUpdater::Incompatibility> SoftwareUpdater::incompatibility(const UpdateItem& item) const {
    if (!item.architectures.isEmpty() && !item.architectures.contains(m_options.architecture))
        return Incompatibility::OtherArchitecture;
    if (!item.minimumSystemVersion.isEmpty() &&
        QVersionNumber::compare(QVersionNumber::fromString(m_options.systemVersion),
                                QVersionNumber::fromString(item.minimumSystemVersion)) < 0)
        return Incompatibility::SystemTooOld;
    return std::nullopt;
}

void SoftwareUpdater::download(const UpdateItem& item) {
    if (sessionInProgress()) return;
    if (m_downloaded == item) return emit downloaded(item);
    m_downloaded.reset();
    m_downloadDir = std::make_unique<QTemporaryDir>();
    auto file = std::make_shared<QFile>(m_downloadDir->filePath(QStringLiteral("update.tar.gz")));
    if (!m_downloadDir->isValid() || !file->open(QIODevice::WriteOnly)) return emit downloadFailed(Failure::InstallFailed);
    QNetworkReply* reply = get(item.url, MaxArchiveSize);
    connect(reply, &QNetworkReply::readyRead, this, [reply, file] { file->write(reply->readAll()); });
    connect(reply, &QNetworkReply::downloadProgress, this, &SoftwareUpdater::downloadProgress);
    connect(reply, &QNetworkReply::finished, this, [this, item, file] {
        file->write(m_reply->readAll());
        file->close();
        finishDownload(item);
    });
}

void SoftwareUpdater::finishDownload(const UpdateItem& item) {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->property("tooLarge").toBool()) return emit downloadFailed(Failure::TooLarge);
    if (reply->property("refusedRedirect").toBool()) return emit downloadFailed(Failure::Network);
    if (reply->error() != QNetworkReply::NoError) return emit downloadFailed(failureOf(reply->error()));
    QFile archive(m_downloadDir->filePath(QStringLiteral("update.tar.gz")));
    const uchar* bytes = archive.open(QIODevice::ReadOnly) && archive.size() > 0 ? archive.map(0, archive.size()) : nullptr;
    const bool valid = bytes && UpdateFeed::verify(m_options.publicKey,
                                                   QByteArrayView(reinterpret_cast<const char*>(bytes), archive.size()),
                                                   item.archiveSignature);
    archive.close();
    if (!valid) {
        m_downloadDir.reset();
        return emit downloadFailed(Failure::BadSignature);
    }
    m_downloaded = item;
    emit downloaded(item);
}

bool SoftwareUpdater::installAndRestart(const UpdateItem& item) {
    if (m_downloaded != item || sessionInProgress()) return false;
    const QString folder = QFileInfo(m_options.programFolder).absoluteFilePath();
    const QSet<QString> owned = ownedFiles(folder, m_options.executableName);
    const QString staged = folder + QStringLiteral("/.") + m_options.executableName + QStringLiteral(".update");
    QDir(staged).removeRecursively();
    if (owned.isEmpty() || !QDir().mkdir(staged)) {
        emit installFailed();
        return true;
    }
    m_installing = true;
    const QString archive = m_downloadDir->filePath(QStringLiteral("update.tar.gz"));
    const QString executable = m_options.executableName;
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, item, staged] {
        watcher->deleteLater();
        QDir(staged).removeRecursively();  // the old files after a swap, the partial copy otherwise
        finishInstall(item, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&BackgroundWork::shared().pool(), unpackAndSwap, archive, staged, folder, owned, executable));
    return true;
}

void SoftwareUpdater::finishInstall(const UpdateItem& item, bool swapped) {
    m_installing = false;
    if (!swapped) return emit installFailed();
    m_downloaded.reset();
    m_downloadDir.reset();
    emit installed(item);
    const QString program = QFileInfo(m_options.programFolder).absoluteFilePath() + QLatin1Char('/') + m_options.executableName;
    if (!m_options.restart || !m_options.restart(program, {})) emit restartFailed(item);
}

}  // namespace tamvelo
