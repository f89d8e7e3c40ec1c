#include "TamveloData/StorageURLBuilder.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

#include <cmath>

namespace tamvelo {

namespace {

QString imagePath(const QString& kind, const QUuid& userId, const QUuid& presentationId, int slideNumber,
                  SlideImageExtension extension) {
    return StorageURLBuilder::folder(userId, presentationId) + u'/' + kind + u'/' +
           QStringLiteral("%1").arg(slideNumber, 3, 10, QLatin1Char('0')) + u'.' + json::rawValue(extension);
}

}  // namespace

QString StorageURLBuilder::folder(const QUuid& userId, const QUuid& presentationId) {
    return upperUUIDString(userId) + u'/' + upperUUIDString(presentationId);
}

QString StorageURLBuilder::sourcePath(const QUuid& userId, const QUuid& presentationId, const QString& fileExtension) {
    return folder(userId, presentationId) + QStringLiteral("/source.") + fileExtension.toLower();
}

QString StorageURLBuilder::slidePath(const QUuid& userId, const QUuid& presentationId, int slideNumber,
                                     SlideImageExtension extension) {
    return imagePath(QStringLiteral("slides"), userId, presentationId, slideNumber, extension);
}

QString StorageURLBuilder::thumbnailPath(const QUuid& userId, const QUuid& presentationId, int slideNumber,
                                         SlideImageExtension extension) {
    return imagePath(QStringLiteral("thumbnails"), userId, presentationId, slideNumber, extension);
}

QCoro::Task<QUrl> StorageURLBuilder::signedAssetURL(QString path, qint64 expiresIn) const {
    const StorageBucket bucket = m_client->storage().from(Bucket::presentationAssets);
    co_return co_await bucket.createSignedURL(path, expiresIn);
}

QCoro::Task<QUrl> StorageURLBuilder::slideURL(QUuid userId, QUuid presentationId, int slideNumber,
                                              SlideImageExtension extension) const {
    const QString path = slidePath(userId, presentationId, slideNumber, extension);
    co_return co_await signedAssetURL(path, defaultExpiry);
}

QCoro::Task<QUrl> StorageURLBuilder::thumbnailURL(QUuid userId, QUuid presentationId, int slideNumber,
                                                  SlideImageExtension extension) const {
    const QString path = thumbnailPath(userId, presentationId, slideNumber, extension);
    co_return co_await signedAssetURL(path, defaultExpiry);
}

QCoro::Task<QList<QUrl>> StorageURLBuilder::candidates(QString kind, QUuid userId, QUuid presentationId,
                                                       int slideNumber) const {
    QList<QUrl> urls;
    for (const SlideImageExtension extension : SlideImageExtensionInfo::allCases) {
        try {
            const QString path = imagePath(kind, userId, presentationId, slideNumber, extension);
            const QUrl url = co_await signedAssetURL(path, defaultExpiry);
            urls << url;
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            // This file type is missing or cannot be signed; the caller tries the others.
        }
    }
    co_return urls;
}

QCoro::Task<QList<QUrl>> StorageURLBuilder::slideURLCandidates(QUuid userId, QUuid presentationId,
                                                               int slideNumber) const {
    const QString kind = QString::fromLatin1("slides");
    co_return co_await candidates(kind, userId, presentationId, slideNumber);
}

QCoro::Task<QList<QUrl>> StorageURLBuilder::thumbnailURLCandidates(QUuid userId, QUuid presentationId,
                                                                   int slideNumber) const {
    const QString kind = QString::fromLatin1("thumbnails");
    co_return co_await candidates(kind, userId, presentationId, slideNumber);
}

QCoro::Task<QUrl> StorageURLBuilder::signedSourceURL(QString path, double expiresIn) const {
    // 2^63 itself does not fit; everything below it does once the fraction is dropped.
    if (!std::isfinite(expiresIn) || std::abs(expiresIn) >= 9223372036854775808.0)
        throw RepositoryError::invalidData(QString::fromLatin1("The link lifetime is not a whole number of seconds."));
    const StorageBucket bucket = m_client->storage().from(Bucket::presentationSources);
    co_return co_await bucket.createSignedURL(path, qint64(expiresIn));
}

QCoro::Task<QUrl> StorageURLBuilder::sourceURL(QUuid userId, QUuid presentationId, QString fileExtension,
                                               double expiresIn) const {
    const QString path = sourcePath(userId, presentationId, fileExtension);
    co_return co_await signedSourceURL(path, expiresIn);
}

}  // namespace tamvelo
