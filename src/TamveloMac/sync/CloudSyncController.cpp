#include "TamveloMac/sync/CloudSyncController.h"

#include "Platform/Clock.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/app/SharedBackendClient.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/CloudNotesService.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QCoreApplication>

namespace tamvelo {

CloudSyncController::CloudSyncController(AuthState& auth, QObject* parent) : QObject(parent), m_auth(&auth) {
    PendingOperationsQueue& queue = PendingOperationsQueue::shared();
    m_downloader = std::make_unique<AssetDownloader>(sharedBackendClient(), LocalCacheManager::shared(), Clock::shared());
    // Files of decks whose upload is still queued are never evicted from the cache.
    LocalCacheManager::shared().setEvictionGuard([&queue](const QUuid& id) { return queue.hasOperationsFor(id); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [&queue] { queue.flush(); });
    connect(m_auth, &AuthState::isAuthenticatedChanged, this, &CloudSyncController::followSignIn);
    followSignIn();
}

CloudSyncController::~CloudSyncController() { PendingOperationsQueue::shared().flush(); }

void CloudSyncController::followSignIn() {
    if (m_auth->isAuthenticated() == bool(m_ingestion)) return;
    if (!m_auth->isAuthenticated()) {
        m_notes.reset();
        // Requests of a running replay or ingestion still refer to the service: it goes once
        // they have ended.
        CloudIngestionService* retiring = m_ingestion.release();
        startTask([retiring](CancellationToken) -> QCoro::Task<> {
            co_await retiring->shutDown();
            delete retiring;
        });
        return;
    }
    m_notes = std::make_unique<CloudNotesService>(sharedBackendClient(), LocalCacheManager::shared(),
                                                  PendingOperationsQueue::shared());
    m_ingestion = std::make_unique<CloudIngestionService>(sharedBackendClient(), LocalCacheManager::shared(),
                                                          PendingOperationsQueue::shared(),
                                                          std::make_unique<NetworkMonitor>());
    connect(m_ingestion.get(), &CloudIngestionService::lastSyncedPresentationIdChanged, this,
            &CloudSyncController::libraryChanged);
    connect(m_ingestion.get(), &CloudIngestionService::replayFinished, this, &CloudSyncController::libraryChanged);
}

void CloudSyncController::clearLocalCache() { LocalCacheManager::shared().clearAll(); }

}  // namespace tamvelo
