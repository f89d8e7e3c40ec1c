#pragma once
// What the library view model keeps in and reads from the local cache: only the signed-in
// user's records. Like the cache itself, none of these fail their caller: a missing or
// unreadable entry reads as nothing.
#include "Platform/CancellationToken.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/SlideDTO.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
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
    // The slides to show of a deck whose slide list the backend just gave: that list, kept in
    // the cache; but while the deck has work still to go up, the local copy is the truth and
    // stays as it is (the backend's list may be empty, or partial, until the work has landed).
    virtual QList<SlideDTO> keepFetchedSlides(const QList<SlideDTO>& fetched, const QUuid& presentationId) = 0;
    // Empty when nothing is cached.
    virtual QList<SlideDTO> loadCachedSlides(const QUuid& presentationId) = 0;
    virtual void saveThumbnail(const QByteArray& data, const QUuid& presentationId, qint64 slideNumber) = 0;
    virtual std::optional<QByteArray> loadThumbnail(const QUuid& presentationId, qint64 slideNumber) = 0;
    // Decks whose upload is still queued (made offline, or whose source or slides did not get
    // up yet), as kept here, with the slide count of their local slides: the backend may not
    // list them, or list them without their slides yet.
    virtual QList<PresentationDTO> waitingForUpload() = 0;
    // Of those, the decks whose work is no longer tried by itself: the user retries or deletes.
    virtual QSet<QUuid> failedUploads() = 0;
    // The failed work of the deck is due again.
    virtual void retryUploads(const QUuid& presentationId) = 0;
    // Whether the deck's record is still to be made in the backend (it exists only here).
    virtual bool awaitsCreation(const QUuid& presentationId) = 0;
    // Deck `presentationId`, whose record is not in the backend yet, copied here under a new id
    // and name `copyName`, with its slides, pictures and source, and all of it queued to go up as
    // a deck of its own; none when nothing of the deck is kept here.
    virtual std::optional<PresentationDTO> duplicateLocally(const QUuid& presentationId, const QString& copyName) = 0;
    // Deck `presentationId`, whose record is not in the backend yet, renamed here (its queued
    // create reads the name then); none when nothing of the deck is kept here.
    virtual std::optional<PresentationDTO> renameLocally(const QUuid& presentationId, const QString& name) = 0;
    // The deck is deleted: every task of its work ends at once, its queued work is replaced by
    // a delete of its backend record and written out, and its cached files go, before this
    // returns; nothing writes them again.
    virtual void forgetDeck(const QUuid& presentationId) = 0;
    // What the deck's downloads here run under (its page's thumbnails, the files it opens
    // with): forgetDeck ends it first, and it stays ended, so nothing of a deleted deck comes
    // into the cache afterwards.
    virtual CancellationToken deckWork(const QUuid& presentationId) = 0;
    // The backend has the deleted deck deleted: its queued delete is done.
    virtual void deckDeletedThere(const QUuid& presentationId) = 0;
    // Deck `copy` is a copy the backend just made of deck `original`: what of the original
    // still waits to go up (its slides' pictures, its source) is kept and queued for the copy
    // too, with a source of its own to draw the pictures not drawn yet, so that the copy is
    // whole once that work lands; it goes up at once.
    virtual void carryWaitingUploads(const QUuid& original, const QUuid& copy) = 0;
};

}  // namespace tamvelo
