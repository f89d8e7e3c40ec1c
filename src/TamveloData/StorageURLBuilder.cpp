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
    co_return co_await m_client->storage().from(Bucket::presentationAssets).createSignedURL(path, expiresIn);
}

QCoro::Task<QUrl> StorageURLBuilder::slideURL(QUuid userId, QUuid presentationId, int slideNumber,
                                              SlideImageExtension extension) const {
    co_return co_await signedAssetURL(slidePath(userId, presentationId, slideNumber, extension), defaultExpiry);
}

QCoro::Task<QUrl> StorageURLBuilder::thumbnailURL(QUuid userId, QUuid presentationId, int slideNumber,
                                                  SlideImageExtension extension) const {
    co_return co_await signedAssetURL(thumbnailPath(userId, presentationId, slideNumber, extension), defaultExpiry);
}

QCoro::Task<QList<QUrl>> StorageURLBuilder::candidates(QString kind, QUuid userId, QUuid presentationId,
                                                       int slideNumber) const {
    QList<QUrl> urls;
    for (const SlideImageExtension extension : SlideImageExtensionInfo::allCases) {
        try {
            urls << co_await signedAssetURL(imagePath(kind, userId, presentationId, slideNumber, extension),
                                            defaultExpiry);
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
    co_return co_await candidates(QString::fromLatin1("slides"), userId, presentationId, slideNumber);
}

QCoro::Task<QList<QUrl>> StorageURLBuilder::thumbnailURLCandidates(QUuid userId, QUuid presentationId,
                                                                   int slideNumber) const {
    co_return co_await candidates(QString::fromLatin1("thumbnails"), userId, presentationId, slideNumber);
}

QCoro::Task<QUrl> StorageURLBuilder::signedSourceURL(QString path, double expiresIn) const {
    // 2^63 itself does not fit; everything below it does once the fraction is dropped.
    if (!std::isfinite(expiresIn) || std::abs(expiresIn) >= 9223372036854775808.0)
        throw RepositoryError::invalidData(QString::fromLatin1("The link lifetime is not a whole number of seconds."));
    co_return co_await m_client->storage().from(Bucket::presentationSources).createSignedURL(path, qint64(expiresIn));
}

QCoro::Task<QUrl> StorageURLBuilder::sourceURL(QUuid userId, QUuid presentationId, QString fileExtension,
                                               double expiresIn) const {
    co_return co_await signedSourceURL(sourcePath(userId, presentationId, fileExtension), expiresIn);
}

}  // namespace tamvelo
