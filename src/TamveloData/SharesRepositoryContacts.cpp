// SharesRepository: contacts, contact requests, user search, share details and access checks.
#include "TamveloData/SharesRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

QJsonObject oneParameter(const char* key, const QString& value) { return {{QLatin1String(key), value}}; }

template <typename T>
std::optional<T> firstOf(const QList<T>& rows) {
    return rows.isEmpty() ? std::nullopt : std::optional<T>(rows.first());
}

}  // namespace

QString SharesRepository::normalizedEmail(const QString& email) { return email.trimmed().toLower(); }

QCoro::Task<QList<UserContactDTO>> SharesRepository::fetchContacts() {
    const auto contacts = co_await rpc(RPC::getMyContacts).value<QList<UserContactDTO>>();
    logger().info(u"Fetched %ld contacts", contacts.size());
    co_return contacts;
}

QCoro::Task<> SharesRepository::sendContactRequest(QUuid contactUserId) {
    co_await procedure(RPC::sendContactRequest, oneParameter("p_contact_user_id", upperUUIDString(contactUserId))).execute();
    logger().info(u"Sent contact request to %s", upperUUIDString(contactUserId));
}

QCoro::Task<> SharesRepository::removeContact(QUuid contactId) {
    FilterBuilder request = from(Table::userContacts).remove();
    request.eq(QStringLiteral("id"), contactId);
    co_await request.execute();
    logger().info(u"Removed contact %s", upperUUIDString(contactId));
}

QCoro::Task<QList<ContactRequestDTO>> SharesRepository::fetchPendingContactRequests() {
    const auto requests = co_await rpc(RPC::getPendingContactRequests).value<QList<ContactRequestDTO>>();
    logger().info(u"Fetched %ld pending contact requests", requests.size());
    co_return requests;
}

QCoro::Task<QList<SentContactRequestDTO>> SharesRepository::fetchSentContactRequests() {
    const auto requests = co_await rpc(RPC::getSentContactRequests).value<QList<SentContactRequestDTO>>();
    logger().info(u"Fetched %ld sent contact requests", requests.size());
    co_return requests;
}

QCoro::Task<> SharesRepository::acceptContactRequest(QUuid requestId) {
    co_await procedure(RPC::acceptContactRequest, oneParameter("p_contact_id", upperUUIDString(requestId))).execute();
    logger().info(u"Accepted contact request %s", upperUUIDString(requestId));
}

QCoro::Task<> SharesRepository::declineContactRequest(QUuid requestId) {
    co_await procedure(RPC::declineContactRequest, oneParameter("p_contact_id", upperUUIDString(requestId))).execute();
    logger().info(u"Declined contact request %s", upperUUIDString(requestId));
}

QCoro::Task<std::optional<UserSearchResultDTO>> SharesRepository::searchUserByEmail(QString email) {
    const auto rows = co_await procedure(RPC::searchUserByEmail, oneParameter("p_email", normalizedEmail(email)))
                          .value<QList<UserSearchResultDTO>>();
    logger().info(u"User search for email returned %ld result(s)", rows.size());
    co_return firstOf(rows);
}

QCoro::Task<std::optional<UserSearchResultDTO>> SharesRepository::searchUserById(QUuid userId) {
    const auto rows = co_await procedure(RPC::searchUserById, oneParameter("p_user_id", upperUUIDString(userId)))
                          .value<QList<UserSearchResultDTO>>();
    logger().info(u"User search for ID returned %ld result(s)", rows.size());
    co_return firstOf(rows);
}

QCoro::Task<QList<PresentationShareDetailDTO>> SharesRepository::fetchShareDetails(QUuid presentationId) {
    const auto details = co_await procedure(RPC::getPresentationSharesDetails,
                                            oneParameter("p_presentation_id", upperUUIDString(presentationId)))
                             .value<QList<PresentationShareDetailDTO>>();
    logger().info(u"Fetched %ld enriched share details for presentation %s", details.size(), upperUUIDString(presentationId));
    co_return details;
}

QCoro::Task<qint64> SharesRepository::countOwned(QUuid presentationId, QUuid userId) {
    FilterBuilder query = from(Table::presentations).select(QStringLiteral("id"), SelectOptions{true, CountOption::Exact});
    query.eq(QStringLiteral("id"), presentationId).eq(Column::userId, userId);
    const BackendResponse response = co_await query.execute();
    co_return response.count.value_or(0);
}

QCoro::Task<bool> SharesRepository::hasAccess(QUuid presentationId) {
    const QUuid userId = co_await requireUserId();
    const qint64 owned = co_await countOwned(presentationId, userId);
    if (owned > 0) co_return true;
    FilterBuilder query =
        from(Table::presentationShares).select(QStringLiteral("id"), SelectOptions{true, CountOption::Exact});
    query.eq(Column::presentationId, presentationId)
        .eq(Column::sharedWithUserId, userId)
        .notFilter(Column::acceptedAt, QStringLiteral("is"), "null");
    const BackendResponse response = co_await query.execute();
    co_return response.count.value_or(0) > 0;
}

QCoro::Task<std::optional<ShareRole>> SharesRepository::fetchEffectiveRole(QUuid presentationId) {
    const QUuid userId = co_await requireUserId();
    const qint64 owned = co_await countOwned(presentationId, userId);
    if (owned > 0) co_return ShareRole::controller;
    FilterBuilder query = selectAll(Table::presentationShares);
    query.eq(Column::presentationId, presentationId)
        .eq(Column::sharedWithUserId, userId)
        .notFilter(Column::acceptedAt, QStringLiteral("is"), "null")
        .limit(1);
    const auto shares = co_await query.value<QList<PresentationShareDTO>>();
    if (shares.isEmpty()) co_return std::nullopt;
    co_return shares.first().role;
}

}  // namespace tamvelo
