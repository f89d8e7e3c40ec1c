#pragma once
// Removes the stored files of a presentation that is deleted for good: its slide images,
// thumbnails and source file. Never throws and never reports: a failure is one log line and
// the next folder is still tried.
#include "Platform/Log.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>

namespace tamvelo {

class BackendClient;

class StorageCleanupService {
public:
    // Objects asked for per listing request; every page is read, however many there are.
    static constexpr int kListingPageSize = 1000;

    // `listingPageSize` (1 to 1000) is smaller only in tests.
    explicit StorageCleanupService(BackendClient& client, int listingPageSize = kListingPageSize);

    QCoro::Task<> deleteAllAssets(QUuid userId, QUuid presentationId);
    QCoro::Task<> deleteSlideAssets(QUuid userId, QUuid presentationId);
    QCoro::Task<> deleteSource(QUuid userId, QUuid presentationId);

    // Removes every object directly inside `folder` of `bucket`.
    QCoro::Task<> deleteFolder(QString bucket, QString folder);

private:
    BackendClient* m_client;
    int m_pageSize;
    Logger m_logger;
};

}  // namespace tamvelo
