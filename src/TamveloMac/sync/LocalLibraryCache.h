#pragma once
// The library view model's cache: the encrypted local cache of the application.
#include "TamveloMac/sync/LibraryCache.h"
#include "TamveloMac/sync/LocalCacheManager.h"

namespace tamvelo {

class LocalLibraryCache final : public LibraryCache {
public:
    explicit LocalLibraryCache(LocalCacheManager& cache) : m_cache(cache) {}

    void cachePresentation(const PresentationDTO& presentation) override { m_cache.cachePresentation(presentation); }
    QList<PresentationDTO> loadAllCachedPresentations() override { return m_cache.loadAllCachedPresentations(); }
    QCoro::Task<> cachePresentations(QList<PresentationDTO> presentations) override {
        return m_cache.cachePresentations(std::move(presentations));
    }
    QCoro::Task<QList<PresentationDTO>> loadAllCachedPresentationsInBackground() override {
        return m_cache.loadAllCachedPresentationsInBackground();
    }
    void cacheSlides(const QList<SlideDTO>& slides, const QUuid& id) override { m_cache.cacheSlides(slides, id); }
    QList<SlideDTO> loadCachedSlides(const QUuid& id) override { return m_cache.loadCachedSlides(id); }
    void saveThumbnail(const QByteArray& data, const QUuid& id, qint64 number) override {
        m_cache.saveThumbnail(data, id, number);
    }
    std::optional<QByteArray> loadThumbnail(const QUuid& id, qint64 number) override {
        return m_cache.loadThumbnail(id, number);
    }
    void deleteCache(const QUuid& id) override { m_cache.deleteCache(id); }

private:
    LocalCacheManager& m_cache;
};

}  // namespace tamvelo
