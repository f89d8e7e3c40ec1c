#include "TamveloData/SharesRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

#include <QJsonDocument>
#include <algorithm>

namespace tamvelo {

namespace {

struct AcceptPayload {
    QDateTime acceptedAt;
    TAMVELO_JSON_FIELDS(AcceptPayload, acceptedAt)
};

struct PresentationPreviewRow {
    QUuid id;
    std::optional<QString> name;
    std::optional<QString> sourceFormat;
    std::optional<qint64> slideCount;
    TAMVELO_JSON_FIELDS(PresentationPreviewRow, id, name, sourceFormat, slideCount)
};

const OrderOptions kNewestFirst{false, false};

WriteOptions rowBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

QString roleText(ShareRole role) { return json::rawValue(role); }

// Built outside the coroutines: GCC 12 mishandles string literals in a co_await's full-expression.
QJsonObject singleParameter(const char* key, const QString& value) { return {{QLatin1String(key), value}}; }
QByteArray singleColumn(const char* key, const QJsonValue& value) {
    return QJsonDocument(QJsonObject{{QLatin1String(key), value}}).toJson(QJsonDocument::Compact);
}

}  // namespace

SharesRepository::SharesRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("SharesRepo"), std::move(owner)) {}

void SharesRepository::requireInvitable(ShareRole role) {
    const auto& roles = ShareRoleInfo::invitableRoles;
    if (std::find(roles.begin(), roles.end(), role) == roles.end())
        throw RepositoryError::invalidData(
            L10n::localizedNonisolated(QStringLiteral("error.repository.unsupportedPresentationShareRole")));
}

QCoro::Task<QList<SharedWithMeItemDTO>> SharesRepository::fetchSharedWithMe() {
    const auto items = co_await rpc(RPC::getSharedWithMeDetails).value<QList<SharedWithMeItemDTO>>();
    logger().info(u"Fetched %ld shared-with-me items", items.size());
    co_return items;
}

QCoro::Task<QList<PresentationShareDTO>> SharesRepository::fetchSharesForPresentation(QUuid presentationId) {
    FilterBuilder query = selectAll(Table::presentationShares);
    query.eq(Column::presentationId, presentationId).order(Column::createdAt, kNewestFirst);
    const auto shares = co_await query.value<QList<PresentationShareDTO>>();
    logger().info(u"Fetched %ld shares for presentation %s", shares.size(), upperUUIDString(presentationId));
    co_return shares;
}

QCoro::Task<QList<PresentationShareDTO>> SharesRepository::fetchAcceptedShares() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentationShares);
    query.eq(Column::sharedWithUserId, userId)
        .notFilter(Column::acceptedAt, QStringLiteral("is"), "null")
        .order(Column::createdAt, kNewestFirst);
    const auto shares = co_await query.value<QList<PresentationShareDTO>>();
    logger().info(u"Fetched %ld presentations shared with user", shares.size());
    co_return shares;
}

QCoro::Task<QList<PresentationShareDTO>> SharesRepository::fetchPendingInvitations() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentationShares);
    query.eq(Column::sharedWithUserId, userId).is(Column::acceptedAt, IsValue::Null).order(Column::createdAt, kNewestFirst);
    const auto shares = co_await query.value<QList<PresentationShareDTO>>();
    logger().info(u"Fetched %ld pending invitations", shares.size());
    co_return shares;
}

QCoro::Task<PresentationShareDTO> SharesRepository::createShare(QUuid presentationId, QUuid userId, ShareRole role) {
    requireInvitable(role);
    const QUuid inviter = co_await requireUserId();
    const PresentationShareDTO::Insert insert{presentationId, userId, role, inviter};
    FilterBuilder request = from(Table::presentationShares).insert(insert, rowBack());
    request.single();
    const auto share = co_await request.value<PresentationShareDTO>();
    logger().info(u"Created share for presentation %s with user %s", upperUUIDString(presentationId), upperUUIDString(userId));
    co_return share;
}

QCoro::Task<> SharesRepository::acceptShare(QUuid shareId) {
    // The backend keeps its own clock's time in place of the one sent.
    const AcceptPayload payload{QDateTime::currentDateTimeUtc()};
    FilterBuilder request = from(Table::presentationShares).update(payload);
    request.eq(QStringLiteral("id"), shareId);
    co_await request.execute();
    logger().info(u"Accepted share %s", upperUUIDString(shareId));
}

QCoro::Task<> SharesRepository::deleteShare(QUuid shareId) {
    FilterBuilder request = from(Table::presentationShares).remove();
    request.eq(QStringLiteral("id"), shareId);
    co_await request.execute();
    logger().info(u"Deleted share %s", upperUUIDString(shareId));
}

QCoro::Task<> SharesRepository::updateShareRole(QUuid shareId, ShareRole role) {
    requireInvitable(role);
    FilterBuilder request = from(Table::presentationShares).updateJson(singleColumn("role", roleText(role)));
    request.eq(QStringLiteral("id"), shareId);
    co_await request.execute();
    logger().info(u"Updated share %s role to %s", upperUUIDString(shareId), roleText(role));
}

QCoro::Task<QList<PresentationShareLinkDTO>> SharesRepository::fetchShareLinks(QUuid presentationId) {
    FilterBuilder query = selectAll(Table::presentationShareLinks);
    query.eq(Column::presentationId, presentationId).order(Column::createdAt, kNewestFirst);
    const auto links = co_await query.value<QList<PresentationShareLinkDTO>>();
    logger().info(u"Fetched %ld share links for presentation %s", links.size(), upperUUIDString(presentationId));
    co_return links;
}

QCoro::Task<std::optional<PresentationShareLinkDTO>> SharesRepository::fetchShareLink(QString token) {
    FilterBuilder query = selectAll(Table::presentationShareLinks);
    query.eq(Column::token, token).eq(Column::isActive, true).limit(1);
    const auto links = co_await query.value<QList<PresentationShareLinkDTO>>();
    co_return links.isEmpty() ? std::nullopt : std::optional(links.first());
}

QCoro::Task<std::optional<ShareLinkPreviewDTO>> SharesRepository::fetchShareLinkPreview(QString token) {
    const auto link = co_await fetchShareLink(std::move(token));
    if (!link || !link->isUsable()) co_return std::nullopt;
    // A procedure rather than a read of "presentations": as a row policy there, the preview's
    // checks slowed every owner's read of the table.
    FilterBuilder query =
        procedure(RPC::getShareLinkPreview, singleParameter("p_presentation_id", upperUUIDString(link->presentationId)));
    query.single();
    const auto row = co_await query.value<PresentationPreviewRow>();
    co_return ShareLinkPreviewDTO{row.id, row.name, row.sourceFormat, row.slideCount, link->role};
}

QCoro::Task<PresentationShareLinkDTO> SharesRepository::createShareLink(QUuid presentationId, ShareRole role,
                                                                         std::optional<QDateTime> expiresAt,
                                                                         std::optional<qint64> maxUses) {
    requireInvitable(role);
    const QUuid creator = co_await requireUserId();
    const PresentationShareLinkDTO::Insert insert{presentationId, role, creator, std::move(expiresAt), maxUses};
    FilterBuilder request = from(Table::presentationShareLinks).insert(insert, rowBack());
    request.single();
    const auto link = co_await request.value<PresentationShareLinkDTO>();
    logger().info(u"Created share link for presentation %s with role %s", upperUUIDString(presentationId), roleText(role));
    co_return link;
}

QCoro::Task<> SharesRepository::redeemShareLink(QUuid linkId) {
    const FilterBuilder request = procedure(RPC::incrementShareLinkUseCount, singleParameter("p_link_id", upperUUIDString(linkId)));
    co_await request.execute();
    logger().info(u"Redeemed share link %s", upperUUIDString(linkId));
}

QCoro::Task<JoinShareLinkResultDTO> SharesRepository::joinViaShareLink(QString token) {
    FilterBuilder request = procedure(RPC::joinPresentationViaShareLink, singleParameter("p_token", token));
    request.single();
    const auto result = co_await request.value<JoinShareLinkResultDTO>();
    logger().info(u"Joined presentation via share link");
    co_return result;
}

QCoro::Task<> SharesRepository::deactivateShareLink(QUuid linkId) {
    FilterBuilder request = from(Table::presentationShareLinks).updateJson(singleColumn("is_active", false));
    request.eq(QStringLiteral("id"), linkId);
    co_await request.execute();
    logger().info(u"Deactivated share link %s", upperUUIDString(linkId));
}

QCoro::Task<> SharesRepository::deleteShareLink(QUuid linkId) {
    FilterBuilder request = from(Table::presentationShareLinks).remove();
    request.eq(QStringLiteral("id"), linkId);
    co_await request.execute();
    logger().info(u"Deleted share link %s", upperUUIDString(linkId));
}

}  // namespace tamvelo
