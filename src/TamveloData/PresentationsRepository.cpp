#include "TamveloData/PresentationsRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/StorageCleanupService.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

const QString kPresentationIdParam = QStringLiteral("p_presentation_id");

OrderOptions newestFirst() { return OrderOptions{false, false}; }

WriteOptions returningRows() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

}  // namespace

PresentationsRepository::PresentationsRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("PresentationsRepo"), std::move(owner)) {}

QCoro::Task<QUuid> PresentationsRepository::requireUserId() { return RepositoryBase::requireUserId(); }

FilterBuilder PresentationsRepository::activeOfUser(const QUuid& userId) const {
    FilterBuilder query = selectAll(Table::presentations);
    query.eq(Column::userId, userId).is(Column::deletedAt, IsValue::Null);
    return query;
}

QCoro::Task<QList<PresentationDTO>> PresentationsRepository::fetchAll() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = activeOfUser(userId);
    query.order(Column::lastAccessedAt, newestFirst());
    const auto rows = co_await query.value<QList<PresentationDTO>>();
    logger().info(u"Fetched %ld presentations", rows.size());
    co_return rows;
}

QCoro::Task<QList<PresentationDTO>> PresentationsRepository::fetchPage(qint64 offset, qint64 limit) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = activeOfUser(userId);
    query.order(Column::lastAccessedAt, newestFirst()).range(offset, offset + limit - 1);
    const auto rows = co_await query.value<QList<PresentationDTO>>();
    logger().info(u"Fetched page of %ld presentations (offset: %ld)", rows.size(), offset);
    co_return rows;
}

QCoro::Task<QList<PresentationDTO>> PresentationsRepository::fetchStarred() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentations);
    query.eq(Column::userId, userId)
        .eq(Column::isStarred, true)
        .is(Column::deletedAt, IsValue::Null)
        .order(Column::lastAccessedAt, newestFirst());
    const auto rows = co_await query.value<QList<PresentationDTO>>();
    logger().info(u"Fetched %ld starred presentations", rows.size());
    co_return rows;
}

QCoro::Task<QList<PresentationDTO>> PresentationsRepository::fetchRecent(qint64 limit) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = activeOfUser(userId);
    query.order(Column::lastAccessedAt, newestFirst()).limit(limit);
    const auto rows = co_await query.value<QList<PresentationDTO>>();
    logger().info(u"Fetched %ld recent presentations", rows.size());
    co_return rows;
}

QCoro::Task<std::optional<PresentationDTO>> PresentationsRepository::fetchOne(QUuid id) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentations);
    query.eq(QStringLiteral("id"), id).eq(Column::userId, userId).limit(1);
    const auto rows = co_await query.value<QList<PresentationDTO>>();
    co_return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QCoro::Task<std::optional<PresentationDTO>> PresentationsRepository::fetchActive(QUuid id) {
    FilterBuilder query = selectAll(Table::presentations);
    query.eq(QStringLiteral("id"), id).is(Column::deletedAt, IsValue::Null).limit(1);
    const auto rows = co_await query.value<QList<PresentationDTO>>();
    co_return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QCoro::Task<QList<PresentationDTO>> PresentationsRepository::search(QString query) {
    const FilterBuilder call = procedure(RPC::searchPresentations, {{QStringLiteral("p_query"), query}});
    const auto rows = co_await call.value<QList<PresentationDTO>>();
    logger().info(u"Search '%s' returned %ld presentations", query, rows.size());
    co_return rows;
}

QCoro::Task<PresentationDTO> PresentationsRepository::create(PresentationDTO::Insert presentation) {
    FilterBuilder insert = from(Table::presentations).insert(presentation, returningRows());
    insert.single();
    const auto row = co_await insert.value<PresentationDTO>();
    logger().info(u"Created presentation '%s' (%s)", row.name, upperUUIDString(row.id));
    co_return row;
}

QCoro::Task<PresentationDTO> PresentationsRepository::update(QUuid id, PresentationDTO::Update changes) {
    FilterBuilder write = from(Table::presentations).update(changes, returningRows());
    write.eq(QStringLiteral("id"), id).single();
    const auto row = co_await write.value<PresentationDTO>();
    logger().info(u"Updated presentation %s", upperUUIDString(id));
    co_return row;
}

QCoro::Task<bool> PresentationsRepository::toggleStar(QUuid id) {
    const FilterBuilder call = procedure(RPC::toggleStar, {{kPresentationIdParam, upperUUIDString(id)}});
    const bool starred = co_await call.value<bool>();
    logger().info(u"Toggled star for %s: %{bool}d", upperUUIDString(id), starred);
    co_return starred;
}

QCoro::Task<> PresentationsRepository::touch(QUuid id) {
    const FilterBuilder call = procedure(RPC::touchPresentation, {{kPresentationIdParam, upperUUIDString(id)}});
    co_await call.execute();
    logger().info(u"Touched presentation %s", upperUUIDString(id));
}

QCoro::Task<> PresentationsRepository::softDelete(QUuid id) {
    const FilterBuilder call = procedure(RPC::softDeletePresentation, {{kPresentationIdParam, upperUUIDString(id)}});
    co_await call.execute();
    logger().info(u"Soft-deleted presentation %s", upperUUIDString(id));
}

QCoro::Task<> PresentationsRepository::restore(QUuid id) {
    const FilterBuilder call = procedure(RPC::restorePresentation, {{kPresentationIdParam, upperUUIDString(id)}});
    co_await call.execute();
    logger().info(u"Restored presentation %s", upperUUIDString(id));
}

QCoro::Task<QUuid> PresentationsRepository::duplicate(QUuid presentationId, std::optional<QString> newName) {
    QJsonObject params{{kPresentationIdParam, upperUUIDString(presentationId)}};
    if (newName) params.insert(QStringLiteral("p_new_name"), *newName);
    const FilterBuilder call = procedure(RPC::duplicatePresentation, params);
    const QUuid copyId = co_await call.value<QUuid>();
    logger().info(u"Duplicated presentation %s → %s", upperUUIDString(presentationId), upperUUIDString(copyId));
    co_return copyId;
}

QCoro::Task<> PresentationsRepository::hardDelete(QUuid id, StorageCleanupService& storageCleanup) {
    const std::optional<PresentationDTO> row = co_await fetchOne(id);
    if (!row) {
        logger().error(u"Hard delete: presentation %s not found", upperUUIDString(id));
        co_return;
    }
    const FilterBuilder call = procedure(RPC::hardDeletePresentation, {{kPresentationIdParam, upperUUIDString(id)}});
    co_await call.execute();
    co_await storageCleanup.deleteAllAssets(row->userId, id);
    logger().info(u"Hard-deleted presentation %s", upperUUIDString(id));
}

}  // namespace tamvelo
