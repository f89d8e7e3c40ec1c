#include "TamveloData/SupportService.h"

#include "Platform/Error.h"
#include "Platform/FirstFailure.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/SupportRepository.h"

namespace tamvelo {

namespace {

QString logSubsystem(DeviceType deviceType) {
    switch (deviceType) {
    case DeviceType::macos: return QStringLiteral("com.tamvelo.macos");
    case DeviceType::ios: return QStringLiteral("com.tamvelo.ios");
    default: return QStringLiteral("com.tamvelo");
    }
}

bool isOpenStatus(TicketStatus status) {
    return status == TicketStatus::open || status == TicketStatus::inProgress || status == TicketStatus::waitingOnUser;
}

}  // namespace

SupportService::SupportService(BackendClient& client, DeviceType deviceType, QObject* parent)
    : QObject(parent),
      m_repository(std::make_shared<SupportRepository>(client, m_lifetime.token())),
      m_logger(logSubsystem(deviceType), QStringLiteral("SupportVM")),
      m_deviceType(deviceType) {}

SupportService::~SupportService() = default;

QString SupportService::errorText() const { return describeFailure(m_error); }

QList<SupportTicketListItemDTO> SupportService::openTickets() const {
    QList<SupportTicketListItemDTO> open;
    for (const auto& ticket : m_tickets)
        if (isOpenStatus(ticket.status)) open.append(ticket);
    return open;
}

QList<SupportTicketListItemDTO> SupportService::closedTickets() const {
    QList<SupportTicketListItemDTO> closed;
    for (const auto& ticket : m_tickets)
        if (!isOpenStatus(ticket.status)) closed.append(ticket);
    return closed;
}

void SupportService::fail(std::exception_ptr failure, QStringView logFormat, const QString& operation) {
    if (!logHandledFailure(failure, m_logger, logFormat, QStringLiteral("support"), operation)) return;
    m_error = std::move(failure);
    emit errorChanged();
}

void SupportService::setLoadingList(bool value) {
    m_isLoadingList = value;
    emit isLoadingListChanged();
}

void SupportService::setLoadingDetail(bool value) {
    m_isLoadingDetail = value;
    emit isLoadingDetailChanged();
}

void SupportService::setSending(bool value) {
    m_isSending = value;
    emit isSendingChanged();
}

bool SupportService::showsThreadOf(const QUuid& ticketId) const {
    return m_currentTicket && m_currentTicket->id == ticketId;
}

void SupportService::setThread(std::optional<SupportTicketDTO> ticket, QList<TicketMessageDTO> messages,
                               QList<TicketAttachmentDTO> attachments) {
    m_currentTicket = std::move(ticket);
    emit currentTicketChanged();
    m_messages = std::move(messages);
    emit messagesChanged();
    m_attachments = std::move(attachments);
    emit attachmentsChanged();
}

// Each operation keeps the repository alive across its awaits, which end with the service's
// lifetime, and after each goes on only while the service has not been cleared since the
// operation began.
#define TAMVELO_SUPPORT_STILL_CURRENT (m_generation == generation)

QCoro::Task<> SupportService::loadTickets(bool showLoading) {
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    if (showLoading) setLoadingList(true);
    TaskOutcome<QList<SupportTicketListItemDTO>> tickets = co_await m_lifetime.attempt(repository->fetchMyTickets());
    if (!TAMVELO_SUPPORT_STILL_CURRENT) co_return;
    if (!tickets.succeeded()) {
        fail(tickets.failure, u"Failed to load tickets: %@", {});
    } else {
        m_tickets = std::move(*tickets.value);
        emit ticketsChanged();
    }
    if (showLoading) setLoadingList(false);
}

QCoro::Task<> SupportService::loadTicketDetail(QUuid ticketId, bool showLoading, CancellationToken token) {
    const CancellationToken lifetime = m_lifetime.token();  // read once every request has ended
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    const quint64 request = ++m_detailRequest;
    if (showLoading) {
        setThread(std::nullopt, {}, {});
        setLoadingDetail(true);
    }
    // The three requests are in flight together; their results are taken in order, and the
    // first failure met decides while the rest are still awaited and dropped.
    auto ticketRequest = repository->fetchTicket(ticketId, token);
    auto messagesRequest = repository->fetchMessages(ticketId, token);
    auto attachmentsRequest = repository->fetchAttachments(ticketId, token);
    std::exception_ptr failure;
    std::optional<SupportTicketDTO> ticket;
    QList<TicketMessageDTO> messages;
    QList<TicketAttachmentDTO> attachments;
    co_await awaitKeepingFirstFailure(std::move(ticketRequest), ticket, failure);
    co_await awaitKeepingFirstFailure(std::move(messagesRequest), messages, failure);
    co_await awaitKeepingFirstFailure(std::move(attachmentsRequest), attachments, failure);
    if (lifetime.isCancelled() || !TAMVELO_SUPPORT_STILL_CURRENT) co_return;
    // Another ticket was asked for meanwhile: its thread, not this one, is the one to show.
    if (m_detailRequest != request) co_return;
    if (failure) fail(failure, u"Failed to load ticket detail: %@", {});
    else setThread(std::move(ticket), std::move(messages), std::move(attachments));
    if (showLoading) setLoadingDetail(false);
}

QCoro::Task<std::optional<QUuid>> SupportService::createTicket(QString subject, TicketCategory category, QString body,
                                                               std::optional<QString> appVersion,
                                                               std::optional<QString> osVersion) {
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    setSending(true);
    const TaskOutcome<QUuid> created = co_await m_lifetime.attempt(repository->createTicket(
        std::move(subject), category, std::move(body), m_deviceType, std::move(appVersion), std::move(osVersion)));
    if (!TAMVELO_SUPPORT_STILL_CURRENT) co_return std::nullopt;
    if (!created.succeeded()) {
        fail(created.failure, u"Failed to create ticket: %@", QStringLiteral("create-ticket"));
        setSending(false);
        co_return std::nullopt;
    }
    co_await loadTickets(false);
    if (!TAMVELO_SUPPORT_STILL_CURRENT) co_return std::nullopt;
    setSending(false);
    co_return created.value;
}

QCoro::Task<> SupportService::sendReply(QUuid ticketId, QString body) {
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    setSending(true);
    const TaskOutcome<TicketMessageDTO> sent = co_await m_lifetime.attempt(repository->sendMessage(ticketId, std::move(body)));
    if (!TAMVELO_SUPPORT_STILL_CURRENT) co_return;
    if (!sent.succeeded()) {
        fail(sent.failure, u"Failed to send reply: %@", QStringLiteral("send-reply"));
    } else if (showsThreadOf(ticketId)) {
        m_messages.append(*sent.value);
        emit messagesChanged();
    }
    setSending(false);
}

QCoro::Task<bool> SupportService::uploadAttachment(QUuid ticketId, std::optional<QUuid> messageId, QByteArray data,
                                                   QString fileName, QString contentType) {
    const auto repository = m_repository;
    const quint64 generation = m_generation;
    const TaskOutcome<TicketAttachmentDTO> stored = co_await m_lifetime.attempt(
        repository->uploadAttachment(ticketId, messageId, std::move(data), std::move(fileName), std::move(contentType)));
    if (!TAMVELO_SUPPORT_STILL_CURRENT) co_return stored.succeeded();
    if (!stored.succeeded()) {
        fail(stored.failure, u"Failed to upload attachment: %@", QStringLiteral("upload-attachment"));
        co_return false;
    }
    if (showsThreadOf(ticketId)) {
        m_attachments.append(*stored.value);
        emit attachmentsChanged();
    }
    co_return true;
}

QCoro::Task<std::optional<QUrl>> SupportService::attachmentURL(QString storagePath) {
    const auto repository = m_repository;
    try {
        co_return co_await repository->attachmentSignedURL(std::move(storagePath));
    } catch (...) {
        co_return std::nullopt;
    }
}

#undef TAMVELO_SUPPORT_STILL_CURRENT

void SupportService::reload() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        co_await loadTickets(true);
    });
}

void SupportService::clearError() {
    m_error = nullptr;
    emit errorChanged();
}

void SupportService::clear() {
    ++m_generation;
    m_tickets.clear();
    emit ticketsChanged();
    setThread(std::nullopt, {}, {});
    setLoadingList(false);
    setLoadingDetail(false);
    setSending(false);
    clearError();
}

}  // namespace tamvelo
