#include "TamveloMac/support/NewTicketForm.h"

#include "Platform/JSONFields.h"
#include "Platform/MainBundle.h"
#include "Platform/OpenPanelFolder.h"
#include "Platform/PropertyList.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SupportRepository.h"
#include "TamveloData/SupportService.h"
#include "TamveloData/TicketCategory.h"
#include "TamveloMac/support/SupportTicketsModel.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSysInfo>
#include <QUrl>

namespace tamvelo {

NewTicketForm::NewTicketForm(QObject* parent) : QObject(parent) {}

void NewTicketForm::setService(SupportService* service) {
    if (service == m_service) return;
    m_service = service;
    emit serviceChanged();
}

void NewTicketForm::setCategory(const QString& raw) {
    if (raw == m_category || !json::fromRawValue<TicketCategory>(raw)) return;
    m_category = raw;
    emit changed();
}

void NewTicketForm::setSubject(const QString& subject) {
    if (subject == m_subject) return;
    m_subject = subject;
    emit changed();
}

void NewTicketForm::setBody(const QString& body) {
    if (body == m_body) return;
    m_body = body;
    emit changed();
}

QVariantList NewTicketForm::attachments() const {
    QVariantList rows;
    for (const File& file : m_files)
        rows.append(QVariantMap{{QStringLiteral("name"), file.name}, {QStringLiteral("size"), qint64(file.data.size())}});
    return rows;
}

bool NewTicketForm::canSubmit() const {
    if (m_isSending) return false;
    if (isRetrying()) return true;
    return !m_category.isEmpty() && !SupportTicketsModel::trimmed(m_subject).isEmpty() &&
           !SupportTicketsModel::trimmed(m_body).isEmpty();
}

void NewTicketForm::setSending(bool sending) {
    if (sending == m_isSending) return;
    m_isSending = sending;
    emit changed();
}

bool NewTicketForm::refuse(const char* key, const QString& name) {
    const QString text = QString::fromLatin1(key);
    m_attachmentError = name.isEmpty() ? L10n::localized(text) : L10n::localized(text, {name});
    emit changed();
    return false;
}

bool NewTicketForm::addAttachment(const QString& pathOrUrl) {
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (m_isSending) return false;
    if (!canAttach()) return refuse("support.attachment.tooMany", QString());
    // The name becomes part of where the file is stored: checked before any ticket is made.
    if (!SupportRepository::isBareFileName(name)) return refuse("support.attachment.badName", name);
    for (const File& file : m_files)
        if (file.name == name) return refuse("support.attachment.duplicate", name);
    if (info.size() > kMaxFileBytes) return refuse("support.attachment.tooLarge", name);
    QFile source(path);
    if (!info.isFile() || !source.open(QIODevice::ReadOnly)) return refuse("support.attachment.unreadable", name);
    QByteArray data = source.read(kMaxFileBytes + 1);  // the file may have grown since it was looked at
    if (data.size() > kMaxFileBytes) return refuse("support.attachment.tooLarge", name);
    const QString type = QMimeDatabase().mimeTypeForFileNameAndData(name, data).name();
    m_files.append(File{name, type, std::move(data)});
    m_attachmentError.clear();
    emit changed();
    return true;
}

void NewTicketForm::removeAttachment(int index) {
    if (m_isSending || index < 0 || index >= m_files.size()) return;
    m_files.removeAt(index);
    m_attachmentError.clear();
    emit changed();
}

void NewTicketForm::chooseAttachment() {
    // The dialog runs its own loop: it opens once the press that asked for it has returned.
    // The sheet may close meanwhile, and the form with it.
    QMetaObject::invokeMethod(this, [this, lifetime = m_lifetime.token()] {
        const QString path =
            QFileDialog::getOpenFileName(nullptr, L10n::localized(QStringLiteral("support.attachment.add")), openPanelFolder());
        if (!lifetime.isCancelled() && !path.isEmpty()) addAttachment(path);
    }, Qt::QueuedConnection);
}

QString NewTicketForm::appVersion() {
    return MainBundle::infoDictionary().string(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
}

QString NewTicketForm::osVersion() { return QSysInfo::prettyProductName(); }

void NewTicketForm::submit() {
    if (!canSubmit() || !m_service) return;
    // Busy at once: a second press while the ticket is being made cannot make another.
    setSending(true);
    m_submission = startTask([this](CancellationToken) { return submitTask(); });
}

QCoro::Task<> NewTicketForm::submitTask() {
    QPointer<SupportService> service = m_service;
    const CancellationToken lifetime = m_lifetime.token();
    if (!m_ticketId) {
        const TicketCategory category = *json::fromRawValue<TicketCategory>(m_category);
        const QString subject = SupportTicketsModel::trimmed(m_subject);
        const QString body = SupportTicketsModel::trimmed(m_body);
        const std::optional<QString> app = appVersion();
        const std::optional<QString> os = osVersion();
        const std::optional<QUuid> created = co_await service->createTicket(subject, category, body, app, os);
        if (lifetime.isCancelled()) co_return;
        if (!created || !service) {  // the service shows why; the form keeps what was typed
            setSending(false);
            co_return;
        }
        m_ticketId = created;
    }
    const QUuid ticketId = *m_ticketId;
    const QList<File> files = m_files;
    const QStringList failed = co_await uploadFiles(service, ticketId, files);
    if (lifetime.isCancelled()) co_return;
    m_files.removeIf([&](const File& file) { return !failed.contains(file.name); });
    setSending(false);
    if (failed.isEmpty()) {
        m_ticketId.reset();  // done: a next submit is a new request
        emit submitted();
        co_return;
    }
    m_attachmentError = L10n::localized(QStringLiteral("support.attachment.notSent"), {failed.join(QStringLiteral(", "))});
    emit changed();
}

QCoro::Task<QStringList> NewTicketForm::uploadFiles(QPointer<SupportService> service, QUuid ticketId, QList<File> files) {
    QStringList failed;
    for (const File& file : files) {
        if (!service) {
            failed.append(file.name);
            continue;
        }
        const std::optional<QUuid> noMessage;
        const bool stored = co_await service->uploadAttachment(ticketId, noMessage, file.data, file.name, file.contentType);
        if (!stored) failed.append(file.name);
    }
    co_return failed;
}

}  // namespace tamvelo
