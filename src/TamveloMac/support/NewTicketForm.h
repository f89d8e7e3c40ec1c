#pragma once
// The new-ticket form: a category, a subject, a message and up to five files of at most 10 MB
// each (distinct names: a ticket keeps one file per name). Submitting sends the program's and
// the system's versions, creates the ticket through the support service and then uploads the
// files to it; the form is busy for the whole send and announces `submitted` once the ticket
// exists with every file. Files that could not be sent stay listed with a message, and the next
// submit sends only them, to the same ticket. A file that cannot be read, is too large or has a
// name the ticket cannot store is refused when it is added, with a message. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/SupportService.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <optional>

namespace tamvelo {

class NewTicketForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::SupportService* service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY changed)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY changed)
    Q_PROPERTY(QString attachmentError READ attachmentError NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool canAttach READ canAttach NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY changed)

public:
    static constexpr qint64 kMaxFileBytes = 10 * 1024 * 1024;
    static constexpr int kMaxFiles = 5;

    explicit NewTicketForm(QObject* parent = nullptr);

    SupportService* service() const { return m_service; }
    void setService(SupportService* service);
    QString category() const { return m_category; }  // raw value, "" until chosen
    void setCategory(const QString& raw);
    QString subject() const { return m_subject; }
    void setSubject(const QString& subject);
    QString body() const { return m_body; }
    void setBody(const QString& body);
    // Each: name, size.
    QVariantList attachments() const;
    QString attachmentError() const { return m_attachmentError; }
    bool canSubmit() const;
    bool canAttach() const { return m_files.size() < kMaxFiles && !m_isSending; }
    // From the submit until the ticket exists with its files or the send failed.
    bool isSending() const { return m_isSending; }
    // The ticket exists; what is still listed are the files that could not be attached.
    bool isRetrying() const { return m_ticketId.has_value(); }

    // Adds a local file (a path or a file: URL); false, with the reason in attachmentError,
    // when it is refused.
    Q_INVOKABLE bool addAttachment(const QString& pathOrUrl);
    Q_INVOKABLE void removeAttachment(int index);
    // Asks the user for a file in the desktop's open dialog and adds it.
    Q_INVOKABLE void chooseAttachment();
    Q_INVOKABLE void submit();

    // The program's version from the Info.plist ("" without one) and the system's name.
    static QString appVersion();
    static QString osVersion();

signals:
    void serviceChanged();
    void changed();
    // The ticket exists and its files have been sent; the sheet closes.
    void submitted();

private:
    struct File {
        QString name;
        QString contentType;
        QByteArray data;
    };
    QCoro::Task<> submitTask();
    // Uploads every file, also when the sheet closes meanwhile; the names of those that could
    // not be attached.
    static QCoro::Task<QStringList> uploadFiles(QPointer<SupportService> service, QUuid ticketId, QList<File> files);
    bool refuse(const char* key, const QString& name);  // always false
    void setSending(bool sending);

    QPointer<SupportService> m_service;
    QString m_category;
    QString m_subject;
    QString m_body;
    QList<File> m_files;
    QString m_attachmentError;
    bool m_isSending = false;
    std::optional<QUuid> m_ticketId;  // the ticket made by the last submit
    TaskHandle m_submission;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
