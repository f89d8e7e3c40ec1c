#pragma once
// The model behind the support screens: the signed-in user's tickets, the open ticket's thread
// (ticket, public messages, attachments), loading and sending flags and the last failure. It
// never throws to its callers: failures end in `error` and the log, and the write operations
// also report them. Every published field announces every assignment. `clear()` forgets the
// user's data and drops whatever its running loads bring back, so one user's tickets never
// reach the next. Main thread.
#include "Platform/CancellationToken.h"
#include "Platform/Lifetime.h"
#include "TamveloData/DeviceType.h"
#include "TamveloData/SupportTicketDTO.h"
#include "TamveloData/SupportTicketListItemDTO.h"
#include "TamveloData/TicketAttachmentDTO.h"
#include "TamveloData/TicketMessageDTO.h"

#include "Platform/Log.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>
#include <exception>
#include <memory>
#include <optional>

namespace tamvelo {

class BackendClient;
class SupportRepository;

class SupportService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingList READ isLoadingList NOTIFY isLoadingListChanged)
    Q_PROPERTY(bool isLoadingDetail READ isLoadingDetail NOTIFY isLoadingDetailChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(int ticketCount READ ticketCount NOTIFY ticketsChanged)
    Q_PROPERTY(int openTicketCount READ openTicketCount NOTIFY ticketsChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    SupportService(BackendClient& client, DeviceType deviceType, QObject* parent = nullptr);
    ~SupportService() override;

    const QList<SupportTicketListItemDTO>& tickets() const { return m_tickets; }
    const std::optional<SupportTicketDTO>& currentTicket() const { return m_currentTicket; }
    const QList<TicketMessageDTO>& messages() const { return m_messages; }
    const QList<TicketAttachmentDTO>& attachments() const { return m_attachments; }
    bool isLoadingList() const { return m_isLoadingList; }
    bool isLoadingDetail() const { return m_isLoadingDetail; }
    bool isSending() const { return m_isSending; }
    std::exception_ptr error() const { return m_error; }
    bool hasError() const { return bool(m_error); }
    QString errorText() const;
    DeviceType deviceType() const { return m_deviceType; }

    // Tickets open, in progress or waiting on the user; the rest (resolved, closed). Order kept.
    QList<SupportTicketListItemDTO> openTickets() const;
    QList<SupportTicketListItemDTO> closedTickets() const;
    int openTicketCount() const { return int(openTickets().size()); }
    int ticketCount() const { return int(m_tickets.size()); }

    QCoro::Task<> loadTickets(bool showLoading);
    // Only the last load asked for shows its thread: an earlier one that answers later is
    // dropped. A cancelled `token` stops the requests themselves.
    QCoro::Task<> loadTicketDetail(QUuid ticketId, bool showLoading, CancellationToken token = {});
    // The new ticket's id after the list has been refreshed; none on failure.
    QCoro::Task<std::optional<QUuid>> createTicket(QString subject, TicketCategory category, QString body,
                                                   std::optional<QString> appVersion, std::optional<QString> osVersion);
    QCoro::Task<> sendReply(QUuid ticketId, QString body);
    // Whether the file is stored and recorded.
    QCoro::Task<bool> uploadAttachment(QUuid ticketId, std::optional<QUuid> messageId, QByteArray data,
                                       QString fileName, QString contentType);
    // None on any failure, silently.
    QCoro::Task<std::optional<QUrl>> attachmentURL(QString storagePath);

    // For the views: load the list with loading shown; forget the shown failure.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void clearError();
    // Empties every list, the thread, the flags and the error; loads still running end unseen.
    Q_INVOKABLE void clear();

signals:
    void ticketsChanged();
    void currentTicketChanged();
    void messagesChanged();
    void attachmentsChanged();
    void isLoadingListChanged();
    void isLoadingDetailChanged();
    void isSendingChanged();
    void errorChanged();

private:
    // Logs the failure, reports it under `operation` (none: no report) and keeps it in
    // `error`; nothing for a cancellation.
    void fail(std::exception_ptr failure, QStringView logFormat, const QString& operation);
    void setLoadingList(bool value);
    void setLoadingDetail(bool value);
    void setSending(bool value);
    // Whether the open thread is that ticket's: what a reply or an upload brings back joins the
    // thread of the ticket it went to, never another one opened meanwhile.
    bool showsThreadOf(const QUuid& ticketId) const;
    void setThread(std::optional<SupportTicketDTO> ticket, QList<TicketMessageDTO> messages,
                   QList<TicketAttachmentDTO> attachments);

    Lifetime m_lifetime;  // every request of the service is tied to it
    std::shared_ptr<SupportRepository> m_repository;  // shared with running requests
    Logger m_logger;
    DeviceType m_deviceType;
    quint64 m_generation = 0;     // grows with every clear()
    quint64 m_detailRequest = 0;  // grows with every loadTicketDetail()
    QList<SupportTicketListItemDTO> m_tickets;
    std::optional<SupportTicketDTO> m_currentTicket;
    QList<TicketMessageDTO> m_messages;
    QList<TicketAttachmentDTO> m_attachments;
    bool m_isLoadingList = false;
    bool m_isLoadingDetail = false;
    bool m_isSending = false;
    std::exception_ptr m_error;
};

}  // namespace tamvelo
