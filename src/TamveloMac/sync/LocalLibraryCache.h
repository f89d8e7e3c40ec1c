#pragma once
// The library view model's cache: the encrypted local cache of the application, seen as the
// signed-in user's. The cache keeps other users' decks whose work is still queued; they are
// never read here.
#include "TamveloMac/sync/DeckLifetimes.h"
#include "TamveloMac/sync/LibraryCache.h"
#include "TamveloMac/sync/LocalCacheManager.h"

#include <functional>

namespace tamvelo {

class PendingOperationsQueue;

class LocalLibraryCache final : public LibraryCache {
public:
    using Owner = std::function<std::optional<QUuid>()>;
    // `queue` (none: nothing waits) and `owner`, the signed-in user (none given: every record
    // is the user's, for a cache only one user fills).
    explicit LocalLibraryCache(LocalCacheManager& cache, PendingOperationsQueue* queue = nullptr, Owner owner = {})
        : m_cache(cache), m_queue(queue), m_owner(std::move(owner)) {}

    void cachePresentation(const PresentationDTO& presentation) override { m_cache.cachePresentation(presentation); }
    QList<PresentationDTO> loadAllCachedPresentations() override { return ownRecords(m_cache.loadAllCachedPresentations()); }
    QCoro::Task<> cachePresentations(QList<PresentationDTO> presentations) override {
        return m_cache.cachePresentations(std::move(presentations));
    }
    QCoro::Task<QList<PresentationDTO>> loadAllCachedPresentationsInBackground() override;
    QList<SlideDTO> keepFetchedSlides(const QList<SlideDTO>& fetched, const QUuid& id) override;
    QList<SlideDTO> loadCachedSlides(const QUuid& id) override { return m_cache.loadCachedSlides(id); }
    void saveThumbnail(const QByteArray& data, const QUuid& id, qint64 number) override {
        m_cache.saveThumbnail(data, id, number);
    }
    std::optional<QByteArray> loadThumbnail(const QUuid& id, qint64 number) override {
        return m_cache.loadThumbnail(id, number);
    }
    QList<PresentationDTO> waitingForUpload() override;
    QSet<QUuid> failedUploads() override;
    void retryUploads(const QUuid& id) override;
    bool awaitsCreation(const QUuid& id) override;
    std::optional<PresentationDTO> duplicateLocally(const QUuid& id, const QString& copyName) override;
    std::optional<PresentationDTO> renameLocally(const QUuid& id, const QString& name) override;
    void forgetDeck(const QUuid& id) override;
    CancellationToken deckWork(const QUuid& id) override { return m_decks.of(id); }
    void deckDeletedThere(const QUuid& id) override;
    void carryWaitingUploads(const QUuid& original, const QUuid& copy) override;

private:
    QList<PresentationDTO> ownRecords(QList<PresentationDTO> records) const;
    // Queues for `copy` what of `original` still waits to go up; whether there was any.
    bool carryQueuedWork(const QUuid& original, const QUuid& copy);
    // A source copy of the copy's own, from the original's queued source or else the PDF its
    // slides are drawn from; none when neither is kept.
    std::optional<QUrl> keepSourceFor(const QUuid& copy, const std::optional<QString>& queuedSource, const QUuid& original);

    LocalCacheManager& m_cache;
    PendingOperationsQueue* m_queue;
    Owner m_owner;
    // Each deck's downloads, ended when the deck is deleted.
    DeckLifetimes m_decks{CancellationToken()};
};

}  // namespace tamvelo
