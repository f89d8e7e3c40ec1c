#include "TamveloData/StorageCleanupService.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloData/UUIDString.h"

#include <algorithm>

namespace tamvelo {

StorageCleanupService::StorageCleanupService(BackendClient& client, int listingPageSize)
    : m_client(&client), m_pageSize(std::clamp(listingPageSize, 1, kListingPageSize)), m_logger(QStringLiteral("com.tamvelo.data"), QStringLiteral("StorageCleanup")) {}

QCoro::Task<> StorageCleanupService::deleteFolder(QString bucketId, QString folder) {
    const StorageBucket bucket = m_client->storage().from(bucketId);
    QStringList paths;
    QString failure;
    try {
        // Every page is listed before anything is removed, so removals cannot shift the pages.
        SearchOptions options;
        options.limit = m_pageSize;
        for (;;) {
            const QList<FileObject> page = co_await bucket.list(folder, options);
            for (const FileObject& entry : page)
                if (!entry.isFolder()) paths << folder + u'/' + entry.name;
            if (page.size() < options.limit) break;
            options.offset += options.limit;
        }
        if (paths.isEmpty()) co_return;
        for (qsizetype start = 0; start < paths.size(); start += m_pageSize) {
            const QStringList batch = paths.mid(start, m_pageSize);
            co_await bucket.remove(batch);
        }
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isNull()) {
        m_logger.error(u"Failed to delete from %s/%s: %@", bucketId, folder, failure);
        co_return;
    }
    m_logger.debug(u"Deleted %ld files from %s/%s", paths.size(), bucketId, folder);
}

QCoro::Task<> StorageCleanupService::deleteSlideAssets(QUuid userId, QUuid presentationId) {
    const QString folder = StorageURLBuilder::folder(userId, presentationId);
    const QString bucket = Bucket::presentationAssets;
    const QString slides = folder + QString::fromLatin1("/slides");
    const QString thumbnails = folder + QString::fromLatin1("/thumbnails");
    co_await deleteFolder(bucket, slides);
    co_await deleteFolder(bucket, thumbnails);
}

QCoro::Task<> StorageCleanupService::deleteSource(QUuid userId, QUuid presentationId) {
    const QString bucket = Bucket::presentationSources;
    const QString folder = StorageURLBuilder::folder(userId, presentationId);
    co_await deleteFolder(bucket, folder);
}

QCoro::Task<> StorageCleanupService::deleteAllAssets(QUuid userId, QUuid presentationId) {
    co_await deleteSlideAssets(userId, presentationId);
    co_await deleteSource(userId, presentationId);
    m_logger.info(u"Deleted all assets for presentation %s", upperUUIDString(presentationId));
}

}  // namespace tamvelo
