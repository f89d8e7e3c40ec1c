#include "Platform/SoftwareUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QProcess>

#include <fcntl.h>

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

// Exchanges the two folders in one step where the file system can; otherwise two renames,
// undone when the second fails.
bool swapFolders(const QString& staged, const QString& current) {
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

}  // namespace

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
        check(true);
        if (!sessionInProgress()) scheduleNext();
    });
}

QNetworkReply* SoftwareUpdater::get(const QUrl& url, qint64 limit) {
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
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
    } else if (reply->error() != QNetworkReply::NoError) {
        emit checkFailed(failureOf(reply->error()), scheduled);
    } else if (const auto item = UpdateFeed::parse(reply->readAll(), m_options.publicKey, m_options.feedUrl); !item) {
        emit checkFailed(Failure::BadFeed, scheduled);
    } else if (UpdateFeed::isNewer(item->version, m_options.installedVersion)) {
        emit found(*item, scheduled);
    } else {
        emit notFound(scheduled);
    }
    emit cycleFinished();
    scheduleNext();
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

bool SoftwareUpdater::installAndRestart() {
    if (!m_downloaded || sessionInProgress()) return false;
    m_installing = true;
    const QFileInfo folder(m_options.programFolder);
    const QString current = folder.absoluteFilePath();
    const QString staged = folder.absolutePath() + QStringLiteral("/.") + folder.fileName() + QStringLiteral(".update");
    QDir(staged).removeRecursively();
    bool ok = QDir().mkpath(staged);
    if (ok) {
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), m_downloadDir->filePath(QStringLiteral("update.tar.gz")),
                                          QStringLiteral("-C"), staged, QStringLiteral("--no-same-owner")});
        ok = tar.waitForFinished(120'000) && tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
    }
    const QString program = staged + QLatin1Char('/') + m_options.executableName;
    ok = ok && QFileInfo(program).isExecutable() && swapFolders(staged, current);
    QDir(staged).removeRecursively();  // the old program after a swap, the partial copy otherwise
    ok = ok && m_options.restart && m_options.restart(current + QLatin1Char('/') + m_options.executableName, {});
    m_installing = false;
    if (!ok) emit installFailed();
    return ok;
}

}  // namespace tamvelo
