#include "TamveloData/SlidesRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

struct UpsertSlidesParams {
    QUuid pPresentationId;
    QList<SlideDTO::Insert> pSlides;
    TAMVELO_JSON_KEYED_FIELDS(UpsertSlidesParams, (pPresentationId, "p_presentation_id"), (pSlides, "p_slides"))
};

WriteOptions slideRowsBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

}  // namespace

SlidesRepository::SlidesRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("SlidesRepo"), std::move(owner)) {}

QCoro::Task<QList<SlideDTO>> SlidesRepository::fetchSlides(QUuid presentationId) {
    FilterBuilder query = selectAll(Table::slides);
    query.eq(Column::presentationId, presentationId).order(Column::slideNumber, OrderOptions{true, false});
    const auto slides = co_await query.value<QList<SlideDTO>>();
    logger().info(u"Fetched %ld slides for presentation %s", slides.size(), upperUUIDString(presentationId));
    co_return slides;
}

QCoro::Task<std::optional<SlideDTO>> SlidesRepository::fetchSlide(QUuid slideId) {
    FilterBuilder query = selectAll(Table::slides);
    query.eq(QStringLiteral("id"), slideId).limit(1);
    const auto slides = co_await query.value<QList<SlideDTO>>();
    co_return slides.isEmpty() ? std::nullopt : std::optional(slides.first());
}

QCoro::Task<std::optional<SlideDTO>> SlidesRepository::fetchSlideByNumber(QUuid presentationId, qint64 slideNumber) {
    FilterBuilder query = selectAll(Table::slides);
    query.eq(Column::presentationId, presentationId).eq(Column::slideNumber, slideNumber).limit(1);
    const auto slides = co_await query.value<QList<SlideDTO>>();
    co_return slides.isEmpty() ? std::nullopt : std::optional(slides.first());
}

QCoro::Task<SlideDTO> SlidesRepository::createSlide(SlideDTO::Insert slide) {
    FilterBuilder insert = from(Table::slides).insert(slide, slideRowsBack());
    insert.single();
    const auto row = co_await insert.value<SlideDTO>();
    logger().info(u"Created slide %ld for presentation %s", row.slideNumber, upperUUIDString(row.presentationId));
    co_return row;
}

QCoro::Task<QList<SlideDTO>> SlidesRepository::createSlides(QList<SlideDTO::Insert> slides) {
    if (slides.isEmpty()) co_return QList<SlideDTO>{};
    const FilterBuilder insert = from(Table::slides).insert(slides, slideRowsBack());
    const auto rows = co_await insert.value<QList<SlideDTO>>();
    logger().info(u"Batch created %ld slides", rows.size());
    co_return rows;
}

QCoro::Task<SlideDTO> SlidesRepository::updateSlide(QUuid slideId, SlideDTO::Update changes) {
    FilterBuilder write = from(Table::slides).update(changes, slideRowsBack());
    write.eq(QStringLiteral("id"), slideId).single();
    const auto row = co_await write.value<SlideDTO>();
    logger().info(u"Updated slide %s", upperUUIDString(slideId));
    co_return row;
}

QCoro::Task<> SlidesRepository::deleteSlide(QUuid slideId) {
    FilterBuilder remove = from(Table::slides).remove(slideRowsBack());
    remove.eq(QStringLiteral("id"), slideId);
    co_await remove.execute();
    logger().info(u"Deleted slide %s", upperUUIDString(slideId));
}

QCoro::Task<> SlidesRepository::deleteAllSlides(QUuid presentationId) {
    FilterBuilder remove = from(Table::slides).remove(slideRowsBack());
    remove.eq(Column::presentationId, presentationId);
    co_await remove.execute();
    logger().info(u"Deleted all slides for presentation %s", upperUUIDString(presentationId));
}

QCoro::Task<> SlidesRepository::updateByNumber(QUuid presentationId, qint64 slideNumber, SlideDTO::Update changes) {
    FilterBuilder write = from(Table::slides).update(changes, slideRowsBack());
    write.eq(Column::presentationId, presentationId).eq(Column::slideNumber, slideNumber);
    co_await write.execute();
}

QCoro::Task<> SlidesRepository::updateNotes(QUuid presentationId, qint64 slideNumber, QString notes) {
    SlideDTO::Update changes;
    changes.notes = std::move(notes);
    co_await updateByNumber(presentationId, slideNumber, std::move(changes));
    logger().info(u"Updated notes for slide %ld in presentation %s", slideNumber, upperUUIDString(presentationId));
}

QCoro::Task<> SlidesRepository::updateSlidePaths(QUuid presentationId, qint64 slideNumber, QString fullImagePath,
                                                 QString thumbnailPath) {
    SlideDTO::Update changes;
    changes.thumbnailPath = std::move(thumbnailPath);
    changes.fullImagePath = std::move(fullImagePath);
    co_await updateByNumber(presentationId, slideNumber, std::move(changes));
    logger().info(u"Updated paths for slide %ld in presentation %s", slideNumber, upperUUIDString(presentationId));
}

QCoro::Task<QList<SlideDTO>> SlidesRepository::insertSlides(QList<SlideDTO::Insert> slides) {
    QList<SlideDTO> rows = co_await createSlides(std::move(slides));
    co_return rows;
}

QCoro::Task<> SlidesRepository::upsertSlides(QUuid presentationId, QList<SlideDTO::Insert> slides) {
    if (slides.isEmpty()) {
        co_await deleteAllSlides(presentationId);
        co_return;
    }
    const qsizetype count = slides.size();
    const UpsertSlidesParams params{presentationId, std::move(slides)};
    const FilterBuilder request = rpc(RPC::upsertSlides, params);
    co_await request.execute();
    logger().info(u"Upserted %ld slides for presentation %s", count, upperUUIDString(presentationId));
}

}  // namespace tamvelo
