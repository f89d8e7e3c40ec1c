#pragma once
// What the library view model keeps in and reads from the local cache: only the signed-in
// user's records. Like the cache itself, none of these fail their caller: a missing or
// unreadable entry reads as nothing.
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/SlideDTO.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUuid>
#include <optional>

namespace tamvelo {

class LibraryCache {
public:
    virtual ~LibraryCache() = default;
    virtual void cachePresentation(const PresentationDTO& presentation) = 0;
    // Most recently accessed first.
    virtual QList<PresentationDTO> loadAllCachedPresentations() = 0;
    // The same two for the whole library at once, off the GUI thread.
    virtual QCoro::Task<> cachePresentations(QList<PresentationDTO> presentations) = 0;
    virtual QCoro::Task<QList<PresentationDTO>> loadAllCachedPresentationsInBackground() = 0;
    virtual void cacheSlides(const QList<SlideDTO>& slides, const QUuid& presentationId) = 0;
    // Empty when nothing is cached.
    virtual QList<SlideDTO> loadCachedSlides(const QUuid& presentationId) = 0;
    virtual void saveThumbnail(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber) = 0;
    virtual std::optional<QByteArray> loadThumbnail(const QUuid& presentationId, qint64 slideNumber) = 0;
    // Everything cached for the presentation.
    virtual void deleteCache(const QUuid& presentationId) = 0;
    // Decks whose upload is still queued (made offline, or whose source or slides did not get
    // up yet): the backend may not list them.
    virtual QList<PresentationDTO> waitingForUpload() = 0;
    // Deck `copy` is a copy the backend just made of deck `original`: what of the original
    // still waits to go up (its slides' pictures, its source) is kept and queued for the copy
    // too, so that the copy is whole once that work lands.
    virtual void carryWaitingUploads(const QUuid& original, const QUuid& copy) = 0;
};

}  // namespace tamvelo
