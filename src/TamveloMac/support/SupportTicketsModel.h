#pragma once
// What the support screen shows of the support service: the tickets of the chosen tab (active
// or resolved), the selected ticket's thread (header, messages oldest first, attached files)
// and the reply being sent. The list and thread are plain maps for the views; every text from
// outside is shown as plain text. Several screens may share one service. GUI thread.
#include "Platform/Clock.h"
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/SupportService.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace tamvelo {

class SupportTicketsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::SupportService* service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY ticketsChanged)
    Q_PROPERTY(QString selectedTicketId READ selectedTicketId NOTIFY selectedTicketIdChanged)
    Q_PROPERTY(QVariantMap ticket READ ticket NOTIFY threadChanged)
    Q_PROPERTY(QVariantList messages READ messages NOTIFY threadChanged)
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY threadChanged)
    Q_PROPERTY(QString attachmentError READ attachmentError NOTIFY attachmentErrorChanged)
    // The moment the relative times are told from; it moves on every second, so that a time in
    // the list and the same time in the thread read alike and stay current.
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)

public:
    explicit SupportTicketsModel(QObject* parent = nullptr);
    ~SupportTicketsModel() override;

    SupportService* service() const { return m_service; }
    void setService(SupportService* service);
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    // Each row: id, subject, category, status, preview ("" for none), fromSupport, updatedAt.
    QVariantList tickets() const;
    QString selectedTicketId() const { return m_selectedTicketId; }
    // Empty until the selected ticket has loaded: id, subject, status, number, category.
    QVariantMap ticket() const;
    // Each: id, body, fromUser, createdAt.
    QVariantList messages() const;
    // Each: name, size, path.
    QVariantList attachments() const;

    // Loads the list, with its skeleton shown.
    Q_INVOKABLE void load();
    // Shows a ticket's thread, loading it afresh; the selection outlives tab changes and reloads.
    Q_INVOKABLE void selectTicket(const QString& id);
    // Sends the reply without spaces and tabs at either end; false, sending nothing, when
    // nothing is left or no ticket is selected.
    Q_INVOKABLE bool sendReply(const QString& text);
    // Opens a stored file through a short-lived address, in the user's own program for it;
    // when that fails, attachmentError says which file could not be opened.
    Q_INVOKABLE void openAttachment(const QString& storagePath);
    QString attachmentError() const { return m_attachmentError; }
    QDateTime now() const { return m_now; }
    // How long ago `date` was, seen from `now`. The backend's clock may run a little ahead:
    // what it stamps just now never reads as the future.
    Q_INVOKABLE QString relativeTime(const QDateTime& date, const QDateTime& now) const;

    // The rule the reply field and the new-ticket form share: spaces and tabs go from both
    // ends, line breaks stay.
    static QString trimmed(const QString& text);
    Q_INVOKABLE QString trimmedText(const QString& text) const { return trimmed(text); }
    // Where opened attachments go (the desktop's handler unless a test sets one); false when
    // nothing could open the address.
    static void setOpener(std::function<bool(const QUrl&)> opener);

signals:
    void serviceChanged();
    void selectedTabChanged();
    void ticketsChanged();
    void selectedTicketIdChanged();
    void threadChanged();
    void attachmentErrorChanged();
    void nowChanged();

private:
    void setAttachmentError(const QString& text);
    void tick();

    QPointer<SupportService> m_service;
    int m_selectedTab = 0;
    QString m_selectedTicketId;
    QString m_attachmentError;
    TaskHandle m_detailTask;
    Clock& m_clock;
    QDateTime m_now;
    Clock::TimerId m_tick = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
