#include "TamveloData/SupportRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

struct CreateResult {
    QUuid ticketId;
    QUuid messageId;
    TAMVELO_JSON_FIELDS(CreateResult, ticketId, messageId)
};

WriteOptions storedRowBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

QJsonValue textOrNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null); }

// All six keys, absent versions as null. Built outside the coroutine: GCC 12 mishandles
// braced lists in a coroutine's body.
QJsonObject ticketParameters(const QString& subject, TicketCategory category, const QString& body, DeviceType deviceType,
                             const std::optional<QString>& appVersion, const std::optional<QString>& osVersion) {
    return {{QStringLiteral("p_subject"), subject},
            {QStringLiteral("p_category"), json::rawValue(category)},
            {QStringLiteral("p_body"), body},
            {QStringLiteral("p_device_type"), json::rawValue(deviceType)},
            {QStringLiteral("p_app_version"), textOrNull(appVersion)},
            {QStringLiteral("p_os_version"), textOrNull(osVersion)}};
}

}  // namespace

SupportRepository::SupportRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("SupportRepo"), std::move(owner)) {}

bool SupportRepository::isBareFileName(const QString& fileName) {
    if (fileName.isEmpty() || fileName.size() > 255 || fileName == u"." || fileName.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : fileName)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

QCoro::Task<QList<SupportTicketListItemDTO>> SupportRepository::fetchMyTickets() {
    const auto tickets = co_await rpc(RPC::getMySupportTickets).value<QList<SupportTicketListItemDTO>>();
    logger().info(u"Fetched %ld support tickets", tickets.size());
    co_return tickets;
}

QCoro::Task<SupportTicketDTO> SupportRepository::fetchTicket(QUuid ticketId, CancellationToken token) {
    FilterBuilder query = selectAll(Table::supportTickets);
    query.eq(QStringLiteral("id"), ticketId).single();
    co_return co_await query.value<SupportTicketDTO>(token);
}

QCoro::Task<QUuid> SupportRepository::createTicket(QString subject, TicketCategory category, QString body,
                                                   DeviceType deviceType, std::optional<QString> appVersion,
                                                   std::optional<QString> osVersion) {
    FilterBuilder request =
        procedure(RPC::createSupportTicket, ticketParameters(subject, category, body, deviceType, appVersion, osVersion));
    const auto result = co_await request.value<CreateResult>();
    logger().info(u"Created support ticket %s", upperUUIDString(result.ticketId));
    co_return result.ticketId;
}

QCoro::Task<QList<TicketMessageDTO>> SupportRepository::fetchMessages(QUuid ticketId, CancellationToken token) {
    FilterBuilder query = selectAll(Table::ticketMessages);
    query.eq(Column::ticketId, ticketId).eq(Column::isInternal, false).order(Column::createdAt, OrderOptions{true, false});
    const auto messages = co_await query.value<QList<TicketMessageDTO>>(token);
    logger().info(u"Fetched %ld messages for ticket %s", messages.size(), upperUUIDString(ticketId));
    co_return messages;
}

QCoro::Task<TicketMessageDTO> SupportRepository::sendMessage(QUuid ticketId, QString body) {
    const QUuid userId = co_await requireUserId();
    const TicketMessageDTO::Insert insert(ticketId, userId, std::move(body));
    FilterBuilder request = from(Table::ticketMessages).insert(insert, storedRowBack());
    request.single();
    const auto message = co_await request.value<TicketMessageDTO>();
    logger().info(u"Sent message on ticket %s", upperUUIDString(ticketId));
    co_return message;
}

QCoro::Task<QList<TicketAttachmentDTO>> SupportRepository::fetchAttachments(QUuid ticketId, CancellationToken token) {
    FilterBuilder query = selectAll(Table::ticketAttachments);
    query.eq(Column::ticketId, ticketId).order(Column::createdAt, OrderOptions{true, false});
    co_return co_await query.value<QList<TicketAttachmentDTO>>(token);
}

QCoro::Task<TicketAttachmentDTO> SupportRepository::uploadAttachment(QUuid ticketId, std::optional<QUuid> messageId,
                                                                     QByteArray data, QString fileName,
                                                                     QString contentType) {
    // The name becomes part of the object's path: a name with folders or ".." would place the
    // file elsewhere than the ticket's folder.
    if (!isBareFileName(fileName))
        throw RepositoryError::invalidData(QStringLiteral("An attachment needs a plain file name."));
    const QUuid userId = co_await requireUserId();
    const QString path = upperUUIDString(userId) + u'/' + upperUUIDString(ticketId) + u'/' + fileName;
    const qint64 size = data.size();
    FileOptions options;
    options.cacheControl = QStringLiteral("3600");
    options.contentType = contentType;
    // A file left by a try whose row was never written is replaced; the backend refuses to
    // replace a file that an attachment row already describes.
    options.upsert = true;
    const CancellationToken owner = ownerToken();
    co_await client().storage().from(Bucket::ticketAttachments).upload(path, std::move(data), options, owner);
    const TicketAttachmentDTO::Insert insert{ticketId, messageId, userId, fileName, size, contentType, path};
    FilterBuilder request = from(Table::ticketAttachments).insert(insert, storedRowBack());
    request.single();
    const auto attachment = co_await request.value<TicketAttachmentDTO>();
    logger().info(u"Uploaded attachment '%s' for ticket %s", fileName, upperUUIDString(ticketId));
    co_return attachment;
}

QCoro::Task<QUrl> SupportRepository::attachmentSignedURL(QString storagePath) {
    const CancellationToken owner = ownerToken();
    co_return co_await client().storage().from(Bucket::ticketAttachments).createSignedURL(std::move(storagePath), 3600, owner);
}

}  // namespace tamvelo
