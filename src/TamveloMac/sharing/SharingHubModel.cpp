#include "TamveloMac/sharing/SharingHubModel.h"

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
    if (sharing) connect(sharing, &SharingService::pendingInvitationsChanged, this, &SharingHubModel::listsChanged);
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

QVariantMap SharingHubModel::acceptedShare(const QString& shareId) const {
    const QUuid id(shareId);
    if (m_service && !id.isNull())
        for (const SharedWithMeItemDTO& share : m_service->acceptedShares())
            if (share.shareId == id) return item(share);
    return {};
}

void SharingHubModel::acceptInvitation(const QString& shareId) { answer(Answer::acceptInvitation, shareId); }
void SharingHubModel::declineInvitation(const QString& shareId) { answer(Answer::declineInvitation, shareId); }
void SharingHubModel::leaveShare(const QString& shareId) { answer(Answer::leave, shareId); }

void SharingHubModel::answer(Answer what, const QString& id) {
    const QUuid uuid(id);
    if (!m_service || uuid.isNull() || m_processing.contains(id)) return;
    m_processing.insert(id);
    emit processingChanged();
    startTask([this, service = m_service, what, uuid, id](CancellationToken)
                  -> QCoro::Task<> {
        if (service) {
            switch (what) {
            case Answer::acceptInvitation: co_await m_lifetime.guard(service->acceptInvitation(uuid)); break;
            case Answer::declineInvitation: co_await m_lifetime.guard(service->declineInvitation(uuid)); break;
            case Answer::leave: co_await m_lifetime.guard(service->leaveShare(uuid)); break;
            }
        }
        m_processing.remove(id);
        emit processingChanged();
        if (what == Answer::leave) emit left(id);
    });
}

}  // namespace tamvelo
