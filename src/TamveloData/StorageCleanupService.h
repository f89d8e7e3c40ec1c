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

    explicit StorageCleanupService(BackendClient& client);

    QCoro::Task<> deleteAllAssets(QUuid userId, QUuid presentationId);
    QCoro::Task<> deleteSlideAssets(QUuid userId, QUuid presentationId);
    QCoro::Task<> deleteSource(QUuid userId, QUuid presentationId);

    // Removes every object directly inside `folder` of `bucket`.
    QCoro::Task<> deleteFolder(QString bucket, QString folder);

private:
    BackendClient* m_client;
    Logger m_logger;
};

}  // namespace tamvelo
