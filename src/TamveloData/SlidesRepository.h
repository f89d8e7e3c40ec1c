#pragma once
// The slides of presentations in the backend: table "slides" and "upsert_slides". Requests go
// out with whatever session the client holds; the backend keeps them to the user's slides.
// Stateless; main thread; failures are thrown unchanged.
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/SlideDTO.h"

#include <QList>
#include <optional>

namespace tamvelo {

class SlidesRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit SlidesRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    // In slide-number order.
    QCoro::Task<QList<SlideDTO>> fetchSlides(QUuid presentationId);
    QCoro::Task<std::optional<SlideDTO>> fetchSlide(QUuid slideId);
    QCoro::Task<std::optional<SlideDTO>> fetchSlideByNumber(QUuid presentationId, qint64 slideNumber);
    QCoro::Task<SlideDTO> createSlide(SlideDTO::Insert slide);
    // One request for the whole list; nothing at all for an empty one.
    QCoro::Task<QList<SlideDTO>> createSlides(QList<SlideDTO::Insert> slides);
    QCoro::Task<SlideDTO> updateSlide(QUuid slideId, SlideDTO::Update changes);
    QCoro::Task<> deleteSlide(QUuid slideId);
    QCoro::Task<> deleteAllSlides(QUuid presentationId);
    QCoro::Task<> updateNotes(QUuid presentationId, qint64 slideNumber, QString notes);
    QCoro::Task<> updateSlidePaths(QUuid presentationId, qint64 slideNumber, QString fullImagePath,
                                   QString thumbnailPath);
    QCoro::Task<QList<SlideDTO>> insertSlides(QList<SlideDTO::Insert> slides);
    // Makes the presentation's slides exactly `slides`; an empty list deletes them all.
    QCoro::Task<> upsertSlides(QUuid presentationId, QList<SlideDTO::Insert> slides);

private:
    QCoro::Task<> updateByNumber(QUuid presentationId, qint64 slideNumber, SlideDTO::Update changes);
};

}  // namespace tamvelo
