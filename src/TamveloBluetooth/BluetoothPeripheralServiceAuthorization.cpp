// Admission: room for one more controller, the owner's account, and who may pair as a guest.
// Access levels decide who may try; the pairing code and the owner's secret are what
// authenticate.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "TamveloCore/TamveloBLE.h"

namespace tamvelo {

bool BluetoothPeripheralService::authorizeConnection(const BLEAuthMessage::AuthRequest& request, bool guest,
                                                     const QString& userId, const QUuid& central) {
    QList<ConnectedCentral> others;
    for (const ConnectedCentral& record : std::as_const(m_connectedCentrals))
        if (record.id != central && !m_controllerRemovalTasks.contains(record.id)) others.append(record);
    if (others.size() > TamveloBLE::Security::maxTotalConnections - 1)
        return refuse(central, QStringLiteral("Connection rejected: maximum controllers reached"),
                      BLEAuthFailureReason::connectionLimitReached, "connection.bluetooth.connectionLimitReached");
    return guest ? authorizeGuest(request, others, central) : authorizeOwner(request, userId, central);
}

bool BluetoothPeripheralService::authorizeOwner(const BLEAuthMessage::AuthRequest& request, const QString& userId,
                                                const QUuid& central) {
    if (BLESecurityManager::accountHash(userId) == request.userIdHash) return true;
    m_logger.error(u"Auth request from different account rejected");
    recordFailedAuthenticationAttempt(central, now());
    return refuse(central, QString(), BLEAuthFailureReason::accountMismatch, "connection.bluetooth.accountMismatch");
}

bool BluetoothPeripheralService::authorizeGuest(const BLEAuthMessage::AuthRequest& request,
                                                const QList<ConnectedCentral>& others, const QUuid& central) {
    if (!checkGuestAccess(request, central)) return false;
    if (others.isEmpty()) return true;
    qsizetype guests = 0;
    for (const ConnectedCentral& record : others) guests += record.isGuest() ? 1 : 0;
    if (guests >= TamveloBLE::Security::maxGuestConnections)
        return refuse(central, QStringLiteral("Guest connection rejected: maximum guests reached"),
                      BLEAuthFailureReason::connectionLimitReached, "connection.bluetooth.connectionLimitReached");
    return true;
}

bool BluetoothPeripheralService::checkGuestAccess(const BLEAuthMessage::AuthRequest& request, const QUuid& central) {
    const PairingAccessLevel level = m_pairingAccessLevel;
    if (level == PairingAccessLevel::onlyMe)
        return refuse(central, QStringLiteral("Guest connection rejected: pairing restricted to Only Me"),
                      BLEAuthFailureReason::accessRestricted, "pairing.access.restricted");
    QSet<QString> hashes;
    if (getAllowedUserIds)
        for (const QUuid& id : getAllowedUserIds(level))
            hashes.insert(BLESecurityManager::accountHash(id.toString(QUuid::WithoutBraces).toUpper()));
    if (hashes.contains(request.userIdHash)) return true;
    return refuse(central,
                  QStringLiteral("Guest connection rejected: user hash not allowed for %1")
                      .arg(level == PairingAccessLevel::myFriends ? QStringLiteral("myFriends") : QStringLiteral("specificUsers")),
                  BLEAuthFailureReason::accessNotAllowed, "pairing.access.notAllowed");
}

bool BluetoothPeripheralService::refuse(const QUuid& central, const QString& logLine, BLEAuthFailureReason reason,
                                        const char* key) {
    if (!logLine.isEmpty()) m_logger.error(u"%{public}s", logLine);
    const QString message = text(key);
    publishAuthenticationFailure(message, central);
    BLEAuthMessage::AuthResult result;
    result.success = false;
    result.errorMessage = message;
    result.failureReason = reason;
    sendAuthMessage(BLEAuthMessage{BLEAuthMessage::authResult{result}}, central);
    scheduleAuthenticationFailureRemoval(central);
    return false;
}

}  // namespace tamvelo
