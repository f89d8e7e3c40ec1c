#include "TamveloMac/sync/LocalLibraryCache.h"

#include "TamveloMac/sync/PendingOperationsQueue.h"

#include "Platform/Log.h"

#include <QDateTime>
#include <QFileInfo>
#include <set>

namespace tamvelo {

namespace {

const Logger& libraryCacheLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("LibraryCache"));
    return logger;
}

// Whether `path` is one of the cache's own source copies, the only files a queued upload reads.
bool holdsSourceCopy(const LocalCacheManager& cache, const QString& path) {
    const std::optional<QString> folder = cache.sourceFilesDirectory();
    const QString file = QFileInfo(path).canonicalFilePath();
    return folder && !file.isEmpty() && QFileInfo(file).path() == QFileInfo(*folder).canonicalFilePath();
}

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

QList<SlideDTO> LocalLibraryCache::keepFetchedSlides(const QList<SlideDTO>& fetched, const QUuid& id) {
    if (m_queue && m_queue->hasUploadsFor(id)) {
        QList<SlideDTO> local = m_cache.loadCachedSlides(id);
        if (!local.isEmpty()) return local;
    }
    m_cache.cacheSlides(fetched, id);
    return fetched;
}

QList<PresentationDTO> LocalLibraryCache::waitingForUpload() {
    if (!m_queue) return {};
    const std::optional<QUuid> owner = m_owner ? m_owner() : std::nullopt;
    std::set<QUuid> ids;
    for (const PendingOperation& operation : m_queue->pendingOperations())
        if (operation.uploadsDeck() && operation.entityId && (!m_owner || operation.ownerId == owner))
            ids.insert(*operation.entityId);
    QList<PresentationDTO> records;
    for (const QUuid& id : ids) {
        std::optional<PresentationDTO> record = m_cache.loadCachedPresentation(id);
        if (!record) continue;
        // The backend counts only the slides that have landed; the deck has all of its own here.
        if (const qsizetype local = m_cache.loadCachedSlides(id).size(); local > 0) record->slideCount = local;
        records.append(std::move(*record));
    }
    return ownRecords(std::move(records));
}

QSet<QUuid> LocalLibraryCache::failedUploads() { return m_queue ? m_queue->failedUploads() : QSet<QUuid>(); }

void LocalLibraryCache::retryUploads(const QUuid& id) {
    if (m_queue) m_queue->retryUploads(id);
}

bool LocalLibraryCache::awaitsCreation(const QUuid& id) { return m_queue && m_queue->awaitsCreation(id); }

std::optional<PresentationDTO> LocalLibraryCache::duplicateLocally(const QUuid& id, const QString& copyName) {
    if (!m_queue) return std::nullopt;
    const std::optional<PresentationDTO> original = m_cache.loadCachedPresentation(id);
    if (!original) return std::nullopt;
    PresentationDTO copy = *original;
    copy.id = QUuid::createUuid();
    copy.name = copyName;
    copy.sourceStoragePath.reset();
    copy.createdAt = copy.updatedAt = copy.lastAccessedAt = QDateTime::currentDateTimeUtc();
    m_cache.cachePresentation(copy);
    // The copy's record is queued first, so its slides and source go up after it.
    m_queue->enqueue(PendingOperation::make(PendingOperationType::createPresentation, copy.id, std::nullopt, original->userId));
    carryQueuedWork(id, copy.id);
    m_queue->flush();
    m_queue->askForReplay();
    return copy;
}

std::optional<PresentationDTO> LocalLibraryCache::renameLocally(const QUuid& id, const QString& name) {
    std::optional<PresentationDTO> record = m_cache.loadCachedPresentation(id);
    if (!record) return std::nullopt;
    record->name = name;
    record->updatedAt = QDateTime::currentDateTimeUtc();
    m_cache.cachePresentation(*record);
    return record;
}

void LocalLibraryCache::forgetDeck(const QUuid& id) {
    m_decks.end(id);
    if (!m_queue) {
        m_cache.deleteCache(id);
        return;
    }
    const bool recordOnItsWay = m_queue->awaitsCreation(id);
    const std::optional<PresentationDTO> record = m_cache.loadCachedPresentation(id);
    const std::optional<QUuid> owner = record ? std::optional<QUuid>(record->userId) : m_owner ? m_owner() : std::nullopt;
    // The queue goes first, saved: a quit between the two leaves files nothing reads, never
    // work for a deck whose files are gone.
    m_queue->deleteDeck(id, owner);
    m_cache.deleteCache(id);
    // Its record may land after this: the replay deletes it there once its create has ended.
    if (recordOnItsWay) m_queue->askForReplay();
}

void LocalLibraryCache::deckDeletedThere(const QUuid& id) {
    if (!m_queue) return;
    m_queue->removeAllFor(id);
    m_queue->flush();
}

void LocalLibraryCache::carryWaitingUploads(const QUuid& original, const QUuid& copy) {
    if (!m_queue || !carryQueuedWork(original, copy)) return;
    // The copy's work goes up now, beside the original's, not at the next start.
    m_queue->flush();
    m_queue->askForReplay();
}

bool LocalLibraryCache::carryQueuedWork(const QUuid& original, const QUuid& copy) {
    std::optional<PendingOperation> slides;
    std::optional<PendingOperation> source;
    for (const PendingOperation& operation : m_queue->pendingOperations()) {
        if (operation.entityId != original) continue;
        if (operation.type == PendingOperationType::uploadAssets && !slides) slides = operation;
        const std::optional<QString> path = operation.sourceUploadPath();
        if (path && !source && holdsSourceCopy(m_cache, *path)) source = operation;
    }
    if (!slides && !source) return false;
    // The copy keeps a source of its own, whether or not the original's still goes up: its
    // slides not drawn yet are drawn from it.
    const std::optional<QUrl> kept = keepSourceFor(copy, source ? source->sourceUploadPath() : std::nullopt, original);
    if (source && kept) m_queue->enqueue(PendingOperation::makeSourceUpload(copy, *kept, source->ownerId));
    if (slides) {
        m_cache.copyCachedSlides(original, copy);
        m_queue->enqueue(PendingOperation::make(PendingOperationType::uploadAssets, copy, std::nullopt, slides->ownerId));
    }
    return true;
}

std::optional<QUrl> LocalLibraryCache::keepSourceFor(const QUuid& copy, const std::optional<QString>& queuedSource,
                                                     const QUuid& original) {
    std::optional<QString> from = queuedSource;
    if (!from)
        if (const std::optional<QUrl> drawnFrom = m_cache.cachedSourceFileURL(original, QStringLiteral("pdf")))
            from = drawnFrom->toLocalFile();
    if (!from) return std::nullopt;
    // The copy's upload reads a copy of its own: the original's goes with the original.
    try {
        m_cache.cacheSourceFile(QUrl::fromLocalFile(*from), copy);
    } catch (const Error& error) {
        libraryCacheLog().error(u"Cannot keep the source file for the copy's upload: %@", error.localizedDescription());
        return std::nullopt;
    }
    return m_cache.cachedSourceFileURL(copy, QFileInfo(*from).suffix());
}

}  // namespace tamvelo
