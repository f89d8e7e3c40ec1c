#include "TamveloMac/sync/LocalLibraryCache.h"

#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <set>

namespace tamvelo {

QCoro::Task<QList<PresentationDTO>> LocalLibraryCache::loadAllCachedPresentationsInBackground() {
    QList<PresentationDTO> records = co_await m_cache.loadAllCachedPresentationsInBackground();
    co_return ownRecords(std::move(records));
}

QList<PresentationDTO> LocalLibraryCache::ownRecords(QList<PresentationDTO> records) const {
    if (!m_owner) return records;
    const std::optional<QUuid> owner = m_owner();
    records.removeIf([&](const PresentationDTO& record) { return !owner || record.userId != *owner; });
    return records;
}

QList<PresentationDTO> LocalLibraryCache::waitingForUpload() {
    if (!m_queue) return {};
    const std::optional<QUuid> owner = m_owner ? m_owner() : std::nullopt;
    std::set<QUuid> ids;
    for (const PendingOperation& operation : m_queue->pendingOperations()) {
        const bool uploads = operation.type == PendingOperationType::createPresentation ||
                             operation.type == PendingOperationType::uploadSource ||
                             operation.type == PendingOperationType::uploadAssets;
        if (uploads && operation.entityId && (!m_owner || operation.ownerId == owner)) ids.insert(*operation.entityId);
    }
    QList<PresentationDTO> records;
    for (const QUuid& id : ids)
        if (std::optional<PresentationDTO> record = m_cache.loadCachedPresentation(id)) records.append(std::move(*record));
    return ownRecords(std::move(records));
}

}  // namespace tamvelo
