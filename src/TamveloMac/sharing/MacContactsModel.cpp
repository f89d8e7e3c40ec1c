#include "TamveloMac/sharing/MacContactsModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/ShareRole.h"
#include "TamveloData/SharingService.h"

namespace tamvelo {

namespace {

QString contactIdText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

QVariantMap sharePresentationRow(const SharedWithMeItemDTO& item) {
    const QString name = item.presentationName.value_or(QString());
    const qint64 slides = item.slideCount.value_or(0);
    return {{QStringLiteral("id"), contactIdText(item.shareId)},
            {QStringLiteral("presentationId"), contactIdText(item.presentationId)},
            {QStringLiteral("title"), name.isEmpty() ? L10n::localized(QStringLiteral("common.untitled")) : name},
            {QStringLiteral("slideCountText"),
             slides > 0 ? L10n::localized(QStringLiteral("settings.team.slideCount"), {slides}) : QString()},
            {QStringLiteral("roleSymbol"), ShareRoleInfo::systemImageName(item.role)},
            {QStringLiteral("roleText"), ShareRoleInfo::displayName(item.role)}};
}

// A person asked or asking: the display name, else the e-mail, and the e-mail beside a name.
QVariantMap requestPersonRow(const QUuid& id, const std::optional<QString>& displayName, const std::optional<QString>& email,
                             const std::optional<QString>& avatarUrl) {
    return {{QStringLiteral("id"), contactIdText(id)},
            {QStringLiteral("name"), displayName ? *displayName : email.value_or(QString())},
            {QStringLiteral("emailLine"), displayName && email ? *email : QString()},
            {QStringLiteral("avatarUrl"), avatarUrl.value_or(QString())}};
}

// The first character upper-cased, or empty for a missing or empty name.
QString contactInitialOf(const std::optional<QString>& name) {
    return name && !name->isEmpty() ? name->left(1).toUpper() : QString();
}

}  // namespace

MacContactsModel::MacContactsModel(QObject* parent) : QObject(parent) {}

QVariantMap MacContactsModel::groupRow(const PersonShareGroup& group) {
    QString name;
    if (group.displayName) name = *group.displayName;
    else if (group.email) name = *group.email;
    else name = L10n::localized(QStringLiteral("common.unknown"));
    QVariantList presentations;
    for (const SharedWithMeItemDTO& item : group.presentations) presentations.append(sharePresentationRow(item));
    const qint64 count = group.presentationCount();
    const QString countText = L10n::localized(QStringLiteral("settings.sharing.presentationCount"), {count});
    return {{QStringLiteral("personId"), contactIdText(group.personId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("displayName"), group.displayName.value_or(QString())},
            {QStringLiteral("email"), group.email.value_or(QString())},
            {QStringLiteral("emailLine"), group.displayName && group.email ? *group.email : QString()},
            {QStringLiteral("avatarUrl"), group.avatarUrl.value_or(QString())},
            {QStringLiteral("placeholderSymbol"), group.isUnknownPerson() ? QStringLiteral("link") : QStringLiteral("person.fill")},
            {QStringLiteral("initial"), contactInitialOf(group.displayName)},
            {QStringLiteral("countText"), count >= 1 ? countText : QString()},
            {QStringLiteral("badgeText"), countText},
            {QStringLiteral("presentations"), presentations}};
}

QVariantMap MacContactsModel::requestRow(const ContactRequestDTO& request, bool isProcessing) {
    QVariantMap row = requestPersonRow(request.id, request.displayName, request.email, request.avatarUrl);
    row.insert(QStringLiteral("isProcessing"), isProcessing);
    return row;
}

QVariantMap MacContactsModel::sentRequestRow(const SentContactRequestDTO& request) {
    return requestPersonRow(request.id, request.displayName, request.email, request.avatarUrl);
}

QObject* MacContactsModel::sharingObject() const { return m_sharing.data(); }

void MacContactsModel::setSharing(QObject* sharing) {
    auto* service = qobject_cast<SharingService*>(sharing);
    if (service == m_sharing) return;
    if (m_sharing) disconnect(m_sharing, nullptr, this, nullptr);
    m_sharing = service;
    if (service) {
        for (auto signal : {&SharingService::acceptedSharesChanged, &SharingService::explicitContactsChanged,
                            &SharingService::pendingContactRequestsChanged, &SharingService::sentContactRequestsChanged,
                            &SharingService::isLoadingChanged})
            connect(service, signal, this, &MacContactsModel::changed);
    }
    emit sharingChanged();
    emit changed();
}

QVariantList MacContactsModel::groups() const {
    QVariantList out;
    if (!m_sharing) return out;
    for (const PersonShareGroup& group : m_sharing->personGroups()) out.append(groupRow(group));
    return out;
}

QVariantList MacContactsModel::requests() const {
    QVariantList out;
    if (!m_sharing) return out;
    for (const ContactRequestDTO& request : m_sharing->pendingContactRequests())
        out.append(requestRow(request, m_processing.contains(contactIdText(request.id))));
    return out;
}

QVariantList MacContactsModel::sentRequests() const {
    QVariantList out;
    if (!m_sharing) return out;
    for (const SentContactRequestDTO& request : m_sharing->sentContactRequests()) out.append(sentRequestRow(request));
    return out;
}

bool MacContactsModel::isLoading() const { return m_sharing && m_sharing->isLoading(); }

void MacContactsModel::setSelectedContactId(const QString& id) {
    if (id == m_selectedContactId) return;
    m_selectedContactId = id;
    emit changed();
}

QVariantMap MacContactsModel::selectedGroup() const {
    if (!m_sharing || m_selectedContactId.isEmpty()) return {};
    for (const PersonShareGroup& group : m_sharing->personGroups())
        if (contactIdText(group.personId) == m_selectedContactId) return groupRow(group);
    return {};
}

void MacContactsModel::acceptRequest(const QString& requestId) { answer(requestId, true); }
void MacContactsModel::declineRequest(const QString& requestId) { answer(requestId, false); }

void MacContactsModel::answer(const QString& requestId, bool accept) {
    const QUuid id = QUuid::fromString(requestId);
    if (!m_sharing || id.isNull() || m_processing.contains(requestId)) return;
    m_processing.insert(requestId);
    emit changed();
    QPointer<SharingService> sharing(m_sharing);
    startTask([this, sharing, id, requestId, accept](CancellationToken) -> QCoro::Task<> {
        if (sharing) {
            if (accept) co_await m_lifetime.guard(sharing->acceptContactRequest(id));
            else co_await m_lifetime.guard(sharing->declineContactRequest(id));
        }
        m_processing.remove(requestId);
        emit changed();
    });
}

}  // namespace tamvelo
