#include "TamveloMac/sync/CloudNotesService.h"

namespace tamvelo {

CloudNotesService::CloudNotesService(BackendClient& client, LocalCacheManager& cache, PendingOperationsQueue& queue,
                                     QObject* parent)
    : QObject(parent),
      m_logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("CloudNotes")),
      m_slidesRepo(client),
      m_cacheManager(&cache),
      m_pendingQueue(&queue) {}

}  // namespace tamvelo
