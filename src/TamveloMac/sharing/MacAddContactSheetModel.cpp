#include "TamveloMac/sharing/MacAddContactSheetModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloData/SharingService.h"

#include <exception>

namespace tamvelo {

MacAddContactSheetModel::MacAddContactSheetModel(QObject* parent) : QObject(parent) {}

QString MacAddContactSheetModel::contactLinkFor(const QUuid& userId) {
    return QStringLiteral("tamvelo://contact?id=") + userId.toString(QUuid::WithoutBraces).toUpper();
}

QObject* MacAddContactSheetModel::sharingObject() const { return m_sharing.data(); }

void MacAddContactSheetModel::setSharing(QObject* sharing) {
    m_sharing = qobject_cast<SharingService*>(sharing);
    emit changed();
}

void MacAddContactSheetModel::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    emit changed();
}

QString MacAddContactSheetModel::resultName() const { return m_result ? m_result->displayName.value_or(QString()) : QString(); }
QString MacAddContactSheetModel::resultEmail() const { return m_result ? m_result->email.value_or(QString()) : QString(); }
QString MacAddContactSheetModel::resultAvatarUrl() const { return m_result ? m_result->avatarUrl.value_or(QString()) : QString(); }
QString MacAddContactSheetModel::resultInitial() const { return resultName().left(1).toUpper(); }

void MacAddContactSheetModel::appear() {
    if (!m_sharing) return;
    QPointer<SharingService> sharing(m_sharing);
    // A copy of the sheet's token: the request's failures are caught here.
    startTask([this, lifetime = m_lifetime.token(), sharing](CancellationToken) -> QCoro::Task<> {
        std::optional<QUuid> id;
        try {
            if (sharing) id = co_await sharing->currentUserId();
        } catch (const std::exception&) {
            id.reset();  // the code keeps its placeholder
        }
        if (lifetime.isCancelled()) co_return;
        m_currentUserId = id;
        emit changed();
    });
}

void MacAddContactSheetModel::search() {
    const QString address = m_email.trimmed();
    if (address.isEmpty() || !m_sharing) return;
    m_isSearching = true;
    m_result.reset();
    m_outcome = QStringLiteral("idle");
    const int search = ++m_searches;
    emit changed();
    QPointer<SharingService> sharing(m_sharing);
    startTask([this, lifetime = m_lifetime.token(), sharing, address, search](CancellationToken) -> QCoro::Task<> {
        std::optional<UserSearchResultDTO> user;
        bool failed = !sharing;
        try {
            if (sharing) user = co_await sharing->searchUserByEmail(address);
        } catch (const std::exception&) {
            failed = true;  // shown as "not found"
        }
        // Only the latest search speaks; an earlier one that returns late is dropped.
        if (!lifetime.isCancelled() && m_searches == search) finishSearch(std::move(user), failed);
    });
}

void MacAddContactSheetModel::finishSearch(std::optional<UserSearchResultDTO> user, bool failed) {
    m_isSearching = false;
    if (failed || !user || !m_sharing) {
        m_outcome = QStringLiteral("notFound");
    } else {
        bool known = false;
        for (const PersonShareGroup& group : m_sharing->personGroups()) known = known || group.personId == user->userId;
        if (known) m_outcome = QStringLiteral("alreadyContact");
        else if (m_sharing->hasPendingContactRequest(user->userId)) m_outcome = QStringLiteral("requestPending");
        else {
            m_outcome = QStringLiteral("found");
            m_result = std::move(user);
        }
    }
    emit changed();
}

void MacAddContactSheetModel::sendRequest() {
    if (!m_result || m_isAdding || !m_sharing) return;
    m_isAdding = true;
    emit changed();
    QPointer<SharingService> sharing(m_sharing);
    startTask([this, sharing, userId = m_result->userId](CancellationToken) -> QCoro::Task<> {
        if (sharing) co_await m_lifetime.guard(sharing->sendContactRequest(userId));
        m_isAdding = false;
        emit changed();
        emit dismissRequested();
    });
}

}  // namespace tamvelo
