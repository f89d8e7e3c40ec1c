#include "TamveloMac/sharing/MacAddContactLinkModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloData/DeepLinkRouter.h"
#include "TamveloData/SharingService.h"

namespace tamvelo {

namespace {
const std::optional<UserSearchResultDTO> kNobody;
}

MacAddContactLinkModel::MacAddContactLinkModel(QObject* parent) : QObject(parent) {}

QObject* MacAddContactLinkModel::routerObject() const { return m_router.data(); }

void MacAddContactLinkModel::setRouter(QObject* router) {
    if (m_router) disconnect(m_router, nullptr, this, nullptr);
    m_router = qobject_cast<DeepLinkRouter*>(router);
    if (m_router) connect(m_router, &DeepLinkRouter::stateChanged, this, &MacAddContactLinkModel::routerChanged);
    routerChanged();
}

QObject* MacAddContactLinkModel::sharingObject() const { return m_sharing.data(); }

void MacAddContactLinkModel::setSharing(QObject* sharing) {
    if (m_sharing) disconnect(m_sharing, nullptr, this, nullptr);
    m_sharing = qobject_cast<SharingService*>(sharing);
    if (m_sharing) {
        connect(m_sharing, &SharingService::explicitContactsChanged, this, &MacAddContactLinkModel::changed);
        connect(m_sharing, &SharingService::sentContactRequestsChanged, this, &MacAddContactLinkModel::changed);
    }
    emit changed();
}

bool MacAddContactLinkModel::shown() const {
    if (!m_router || !m_router->showContactConfirmation()) return false;
    const auto& action = m_router->pendingAction();
    return action && action->kind == DeepLinkRouter::PendingAction::Kind::addContact;
}

bool MacAddContactLinkModel::isLookingUp() const { return shown() && !found() && m_router->isProcessing(); }

const std::optional<UserSearchResultDTO>& MacAddContactLinkModel::person() const {
    return shown() ? m_router->contactResult() : kNobody;
}

QString MacAddContactLinkModel::name() const {
    const auto& user = person();
    if (!user) return {};
    return user->displayName.value_or(user->email.value_or(QString()));
}

QString MacAddContactLinkModel::email() const {
    const auto& user = person();
    return user && user->displayName ? user->email.value_or(QString()) : QString();
}

QString MacAddContactLinkModel::status() const {
    const auto& user = person();
    if (!user || !m_sharing) return {};
    for (const PersonShareGroup& group : m_sharing->personGroups())
        if (group.personId == user->userId) return QStringLiteral("alreadyContact");
    return m_sharing->hasPendingContactRequest(user->userId) ? QStringLiteral("requestPending") : QString();
}

QString MacAddContactLinkModel::errorText() const { return shown() && m_router->showError() ? m_router->errorText() : QString(); }

void MacAddContactLinkModel::routerChanged() {
    if (!shown()) {
        m_lookupStarted = false;  // the next link is looked up afresh
    } else if (!m_lookupStarted && !m_router->isProcessing() && !m_router->contactResult()) {
        m_lookupStarted = true;
        QPointer<DeepLinkRouter> router(m_router);
        startTask([router](CancellationToken) -> QCoro::Task<> {
            if (router) co_await router->lookupContact();
        });
    }
    emit changed();
}

void MacAddContactLinkModel::send() {
    if (!canSend() || !m_sharing) return;
    m_isAdding = true;
    emit changed();
    QPointer<SharingService> sharing(m_sharing);
    startTask([this, sharing, userId = m_router->contactResult()->userId](CancellationToken) -> QCoro::Task<> {
        if (sharing) co_await m_lifetime.guard(sharing->sendContactRequest(userId));
        m_isAdding = false;
        if (m_router) m_router->reset();
        emit changed();
    });
}

void MacAddContactLinkModel::cancel() {
    if (m_router && !m_isAdding) m_router->reset();
}

}  // namespace tamvelo
