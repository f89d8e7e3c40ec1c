#include "TamveloMac/sharing/SharingHubModel.h"

#include "Platform/OwnerGuard.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sharing/OptionalText.h"

namespace tamvelo {

QObject* SharingHubModel::service() const { return m_service.data(); }

void SharingHubModel::setService(QObject* service) {
    auto* sharing = qobject_cast<SharingService*>(service);
    if (sharing == m_service) return;
    if (m_service) disconnect(m_service, nullptr, this, nullptr);
    m_service = sharing;
    if (sharing) {
        for (auto signal : {&SharingService::pendingInvitationsChanged, &SharingService::acceptedSharesChanged,
                            &SharingService::explicitContactsChanged, &SharingService::pendingContactRequestsChanged})
            connect(sharing, signal, this, &SharingHubModel::listsChanged);
    }
    emit serviceChanged();
    emit listsChanged();
}

QVariantMap SharingHubModel::item(const SharedWithMeItemDTO& item) {
    return QVariantMap{{"shareId", upperUUIDString(item.shareId)},
                       {"presentationId", upperUUIDString(item.presentationId)},
                       {"title", item.displayTitle()},
                       {"sourceFormat", optionalText(item.sourceFormat)},
                       {"slideCount", item.slideCount.value_or(0)},
                       {"slideCountText", L10n::localized(QStringLiteral("settings.team.slideCount"),
                                                          {item.slideCount.value_or(0)})},
                       {"role", json::rawValue(item.role)},
                       // Only absence falls back: an empty name stays empty.
                       {"inviterName", item.inviterDisplayName.value_or(item.inviterEmail.value_or(QString()))},
                       {"inviterDisplayName", optionalText(item.inviterDisplayName)},
                       {"inviterEmail", optionalText(item.inviterEmail)},
                       {"inviterAvatarUrl", optionalText(item.inviterAvatarUrl)}};
}

QVariantList SharingHubModel::pendingInvitations() const {
    QVariantList rows;
    if (m_service)
        for (const SharedWithMeItemDTO& invitation : m_service->pendingInvitations()) rows.append(item(invitation));
    return rows;
}

QVariantList SharingHubModel::contactRequests() const {
    QVariantList rows;
    if (m_service)
        for (const ContactRequestDTO& request : m_service->pendingContactRequests())
            rows.append(QVariantMap{{"requestId", upperUUIDString(request.id)},
                                    {"name", request.displayName.value_or(request.email.value_or(QString()))},
                                    {"email", optionalText(request.email)},
                                    {"avatarUrl", optionalText(request.avatarUrl)}});
    return rows;
}

QVariantList SharingHubModel::personGroups() const {
    QVariantList groups;
    if (!m_service) return groups;
    for (const PersonShareGroup& group : m_service->personGroups()) {
        QVariantList presentations;
        for (const SharedWithMeItemDTO& shared : group.presentations) presentations.append(item(shared));
        groups.append(QVariantMap{{"personId", upperUUIDString(group.personId)},
                                  {"displayName", group.displayName.value_or(QString())},
                                  {"email", optionalText(group.email)},
                                  {"avatarUrl", optionalText(group.avatarUrl)},
                                  {"presentations", presentations}});
    }
    return groups;
}

void SharingHubModel::acceptInvitation(const QString& shareId) { answer(Answer::acceptInvitation, shareId); }
void SharingHubModel::declineInvitation(const QString& shareId) { answer(Answer::declineInvitation, shareId); }
void SharingHubModel::acceptContactRequest(const QString& requestId) { answer(Answer::acceptRequest, requestId); }
void SharingHubModel::declineContactRequest(const QString& requestId) { answer(Answer::declineRequest, requestId); }
void SharingHubModel::leaveShare(const QString& shareId) { answer(Answer::leave, shareId); }

void SharingHubModel::answer(Answer what, const QString& id) {
    const QUuid uuid(id);
    if (!m_service || uuid.isNull() || m_processing.contains(id)) return;
    m_processing.insert(id);
    emit processingChanged();
    startTask([self = OwnerGuard<SharingHubModel>(this), service = m_service, what, uuid, id](CancellationToken)
                  -> QCoro::Task<> {
        if (service) {
            switch (what) {
            case Answer::acceptInvitation: co_await service->acceptInvitation(uuid); break;
            case Answer::declineInvitation: co_await service->declineInvitation(uuid); break;
            case Answer::acceptRequest: co_await service->acceptContactRequest(uuid); break;
            case Answer::declineRequest: co_await service->declineContactRequest(uuid); break;
            case Answer::leave: co_await service->leaveShare(uuid); break;
            }
        }
        self->m_processing.remove(id);
        emit self->processingChanged();
        if (what == Answer::leave) emit self->left(id);
    });
}

}  // namespace tamvelo
