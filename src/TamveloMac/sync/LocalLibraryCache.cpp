#include "TamveloMac/sync/LocalLibraryCache.h"

#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <set>

namespace tamvelo {

namespace {

// The records of `owner` alone, or all of them when `filtered` is false.
QList<PresentationDTO> recordsOf(QList<PresentationDTO> records, bool filtered, const std::optional<QUuid>& owner) {
    if (filtered) records.removeIf([&](const PresentationDTO& record) { return !owner || record.userId != *owner; });
    return records;
}

}  // namespace

QCoro::Task<QList<PresentationDTO>> LocalLibraryCache::loadAllCachedPresentationsInBackground() {
    // Who is signed in is read now: the cache itself may be gone once the read comes back.
    const bool filtered = bool(m_owner);
    const std::optional<QUuid> owner = filtered ? m_owner() : std::nullopt;
    QList<PresentationDTO> records = co_await m_cache.loadAllCachedPresentationsInBackground();
    co_return recordsOf(std::move(records), filtered, owner);
}

QList<PresentationDTO> LocalLibraryCache::ownRecords(QList<PresentationDTO> records) const {
    return recordsOf(std::move(records), bool(m_owner), m_owner ? m_owner() : std::nullopt);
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
