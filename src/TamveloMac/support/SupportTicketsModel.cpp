#include "TamveloMac/support/SupportTicketsModel.h"

#include "Platform/Clock.h"
#include "Platform/JSONFields.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "TamveloData/SupportService.h"
#include "TamveloData/UUIDString.h"

#include <QDesktopServices>

namespace tamvelo {

namespace {

std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return open;
}

QString categoryName(TicketCategory category) {
    switch (category) {
    case TicketCategory::bugReport: return QStringLiteral("bugReport");
    case TicketCategory::featureRequest: return QStringLiteral("featureRequest");
    case TicketCategory::accountBilling: return QStringLiteral("accountBilling");
    case TicketCategory::generalQuestion: break;
    }
    return QStringLiteral("generalQuestion");
}

QString statusName(TicketStatus status) {
    switch (status) {
    case TicketStatus::open: return QStringLiteral("open");
    case TicketStatus::inProgress: return QStringLiteral("inProgress");
    case TicketStatus::waitingOnUser: return QStringLiteral("waitingOnUser");
    case TicketStatus::resolved: return QStringLiteral("resolved");
    case TicketStatus::closed: break;
    }
    return QStringLiteral("closed");
}

}  // namespace

SupportTicketsModel::SupportTicketsModel(QObject* parent)
    : QObject(parent), m_clock(Clock::shared()), m_now(m_clock.now()) {
    m_tick = m_clock.schedule(std::chrono::seconds(1), [this] { tick(); });
}

SupportTicketsModel::~SupportTicketsModel() {
    m_clock.cancelScheduled(m_tick);
    m_detailTask.cancel();
}

void SupportTicketsModel::tick() {
    m_now = m_clock.now();
    emit nowChanged();
    m_tick = m_clock.schedule(std::chrono::seconds(1), [this] { tick(); });
}

QString SupportTicketsModel::relativeTime(const QDateTime& date, const QDateTime& now) const {
    return RelativeDateFormatter::format(std::min(date, now), now);
}

void SupportTicketsModel::setService(SupportService* service) {
    if (service == m_service) return;
    if (m_service) disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (m_service) {
        connect(m_service, &SupportService::ticketsChanged, this, &SupportTicketsModel::ticketsChanged);
        connect(m_service, &SupportService::currentTicketChanged, this, &SupportTicketsModel::threadChanged);
        connect(m_service, &SupportService::messagesChanged, this, &SupportTicketsModel::threadChanged);
        connect(m_service, &SupportService::attachmentsChanged, this, &SupportTicketsModel::threadChanged);
    }
    emit serviceChanged();
    emit ticketsChanged();
    emit threadChanged();
}

void SupportTicketsModel::setSelectedTab(int tab) {
    if (tab == m_selectedTab) return;
    m_selectedTab = tab;
    emit selectedTabChanged();
    emit ticketsChanged();
}

QVariantList SupportTicketsModel::tickets() const {
    QVariantList rows;
    if (!m_service) return rows;
    const auto list = m_selectedTab == 1 ? m_service->closedTickets() : m_service->openTickets();
    for (const SupportTicketListItemDTO& item : list) {
        rows.append(QVariantMap{{QStringLiteral("id"), upperUUIDString(item.id)},
                                {QStringLiteral("subject"), item.subject},
                                {QStringLiteral("category"), categoryName(item.category)},
                                {QStringLiteral("status"), statusName(item.status)},
                                {QStringLiteral("preview"), item.lastMessagePreview.value_or(QString())},
                                {QStringLiteral("fromSupport"), item.isLastMessageFromAdmin()},
                                {QStringLiteral("updatedAt"), item.updatedAt}});
    }
    return rows;
}

QVariantMap SupportTicketsModel::ticket() const {
    if (!m_service || !m_service->currentTicket()) return {};
    const SupportTicketDTO& ticket = *m_service->currentTicket();
    return {{QStringLiteral("id"), upperUUIDString(ticket.id)},
            {QStringLiteral("subject"), ticket.subject},
            {QStringLiteral("status"), statusName(ticket.status)},
            {QStringLiteral("number"), u'#' + QString::number(ticket.ticketNumber)},
            {QStringLiteral("category"), categoryName(ticket.category)}};
}

QVariantList SupportTicketsModel::messages() const {
    QVariantList rows;
    if (!m_service) return rows;
    for (const TicketMessageDTO& message : m_service->messages()) {
        rows.append(QVariantMap{{QStringLiteral("id"), upperUUIDString(message.id)},
                                {QStringLiteral("body"), message.body},
                                {QStringLiteral("fromUser"), message.isFromUser()},
                                {QStringLiteral("createdAt"), message.createdAt}});
    }
    return rows;
}

QVariantList SupportTicketsModel::attachments() const {
    QVariantList rows;
    if (!m_service) return rows;
    for (const TicketAttachmentDTO& file : m_service->attachments()) {
        rows.append(QVariantMap{{QStringLiteral("name"), file.fileName},
                                {QStringLiteral("size"), file.fileSize},
                                {QStringLiteral("path"), file.storagePath}});
    }
    return rows;
}

void SupportTicketsModel::load() {
    if (!m_service) return;
    QPointer<SupportService> service = m_service;
    startTask([service](CancellationToken) -> QCoro::Task<> {
        if (service) co_await service->loadTickets(true);
    });
}

void SupportTicketsModel::selectTicket(const QString& id) {
    const QUuid ticketId(id);
    if (!m_service || ticketId.isNull()) return;
    if (id != m_selectedTicketId) {
        m_selectedTicketId = id;
        emit selectedTicketIdChanged();
        setAttachmentError(QString());
    }
    m_detailTask.cancel();
    QPointer<SupportService> service = m_service;
    m_detailTask = startTask([service, ticketId](CancellationToken token) -> QCoro::Task<> {
        if (service) co_await service->loadTicketDetail(ticketId, true, token);
    });
}

bool SupportTicketsModel::sendReply(const QString& text) {
    const QString body = trimmed(text);
    const QUuid ticketId(m_selectedTicketId);
    if (body.isEmpty() || ticketId.isNull() || !m_service) return false;
    QPointer<SupportService> service = m_service;
    startTask([service, ticketId, body](CancellationToken) -> QCoro::Task<> {
        if (service) co_await service->sendReply(ticketId, body);
    });
    return true;
}

void SupportTicketsModel::openAttachment(const QString& storagePath) {
    if (!m_service) return;
    setAttachmentError(QString());
    QPointer<SupportService> service = m_service;
    startTask([this, lifetime = m_lifetime.token(), service, storagePath](CancellationToken) -> QCoro::Task<> {
        if (!service) co_return;
        const std::optional<QUrl> url = co_await service->attachmentURL(storagePath);
        const bool opened = url && opener()(*url);
        if (!opened && !lifetime.isCancelled()) {
            const QString name = storagePath.section(u'/', -1);
            setAttachmentError(L10n::localized(QStringLiteral("support.attachment.openFailed"), {name}));
        }
    });
}

void SupportTicketsModel::setAttachmentError(const QString& text) {
    if (text == m_attachmentError) return;
    m_attachmentError = text;
    emit attachmentErrorChanged();
}

QString SupportTicketsModel::trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

void SupportTicketsModel::setOpener(std::function<bool(const QUrl&)> open) { opener() = std::move(open); }

}  // namespace tamvelo
