#include "TamveloMac/sync/CloudSyncController.h"

#include "Platform/Clock.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/CloudNotesService.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QCoreApplication>

namespace tamvelo {

CloudSyncController::CloudSyncController(BackendClient& client, QObject* parent) : QObject(parent), m_client(client) {
    PendingOperationsQueue& queue = PendingOperationsQueue::shared();
    m_downloader = std::make_unique<AssetDownloader>(m_client, LocalCacheManager::shared(), Clock::shared());
    // Files of decks whose upload is still queued are never evicted from the cache.
    LocalCacheManager::shared().setEvictionGuard([&queue](const QUuid& id) { return queue.hasOperationsFor(id); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [&queue] { queue.flush(); });
}

CloudSyncController::~CloudSyncController() { PendingOperationsQueue::shared().flush(); }

void CloudSyncController::start() {
    if (m_ingestion) return;
    m_notes = std::make_unique<CloudNotesService>(m_client, LocalCacheManager::shared(),
                                                  PendingOperationsQueue::shared());
    m_ingestion = std::make_unique<CloudIngestionService>(m_client, LocalCacheManager::shared(),
                                                          PendingOperationsQueue::shared(),
                                                          std::make_unique<NetworkMonitor>());
    connect(m_ingestion.get(), &CloudIngestionService::lastSyncedPresentationIdChanged, this,
            &CloudSyncController::libraryChanged);
    connect(m_ingestion.get(), &CloudIngestionService::replayFinished, this, &CloudSyncController::libraryChanged);
    connect(m_ingestion.get(), &CloudIngestionService::queuedForLater, this, &CloudSyncController::libraryChanged);
    connect(m_ingestion.get(), &CloudIngestionService::uploadProgress, this, &CloudSyncController::uploadProgress);
    connect(m_ingestion.get(), &CloudIngestionService::uploadEnded, this, &CloudSyncController::uploadEnded);
    emit ingestionChanged();
}

QCoro::Task<> CloudSyncController::stop() {
    m_notes.reset();
    // Requests of a running replay or ingestion still refer to the service: it goes once they
    // have ended, even when this controller has gone meanwhile.
    std::unique_ptr<CloudIngestionService> retiring = std::move(m_ingestion);
    if (!retiring) co_return;
    disconnect(retiring.get(), nullptr, this, nullptr);
    emit ingestionChanged();
    co_await retiring->shutDown();
}

void CloudSyncController::clearLocalCache() { LocalCacheManager::shared().clearAll(); }

}  // namespace tamvelo
