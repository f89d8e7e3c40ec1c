// The desktop's half of the handshake: the controller's request, the challenge, the
// controller's response, and the encrypted channel with the sealed session token.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "Platform/Crypto.h"
#include "Platform/Error.h"
#include "Platform/SymmetricKey.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"

#include <QSysInfo>
#include <cmath>

namespace tamvelo {

namespace {
bool utf8LengthWithin(const QString& text, qsizetype most) {
    const qsizetype n = text.toUtf8().size();
    return n >= 1 && n <= most;
}
}  // namespace

void BluetoothPeripheralService::rejectAuthentication(const QUuid& central, BLEAuthFailureReason reason,
                                                      const QString& message, std::optional<qint64> retryAfter) {
    publishAuthenticationFailure(message, central);
    BLEAuthMessage::AuthResult result;
    result.success = false;
    result.errorMessage = message;
    result.failureReason = reason;
    result.retryAfterSeconds = retryAfter;
    sendAuthMessage(BLEAuthMessage{BLEAuthMessage::authResult{result}}, central);
    scheduleAuthenticationFailureRemoval(central);
}

void BluetoothPeripheralService::handleAuthRequest(const BLEAuthMessage::AuthRequest& request, const QUuid& central) {
    if (isHandshakeOpenForOther(central)) {
        // Any answer would reach the controller of the open handshake too; this one times out
        // on its side and tries again.
        m_logger.info(u"Ignoring authentication request from %s while another handshake is open", shortId(central));
        return;
    }
    // Where every subscriber reads the replies, they are bound to this request's nonce, refusals
    // included, unless a handshake is under way.
    if (const auto found = m_connectedCentrals.find(central);
        notifiesEverySubscriber() && found != m_connectedCentrals.end() && !found->securityManager->currentChallenge() &&
        !found->securityManager->establishedChallenge())
        found->clientNonce = request.clientNonce && request.clientNonce->size() == BLESecurityManager::clientNonceLength
                                 ? request.clientNonce
                                 : std::nullopt;
    if (!m_userId) {
        rejectAuthentication(central, BLEAuthFailureReason::serverNotConfigured, text("connection.bluetooth.serverNotConfigured"));
        return;
    }
    const bool guest = request.connectionType == QStringLiteral("guest");
    if (!request.protocolVersion) m_logger.info(u"Client sent no protocol version; the floor will reject it");
    else if (*request.protocolVersion >= 2)
        m_logger.error(u"Client uses newer BLE protocol v%ld (we support v%ld)", *request.protocolVersion, BLEAuthMessage::protocolVersion1);
    if (!enforceProtocolVersionFloor(request, central)) return;
    if (rejectIfTemporarilyBlocked(central, guest)) return;
    if (!isWellFormedAuthRequest(request, guest, now())) {
        m_logger.error(u"Rejecting malformed authentication request");
        handleFailedAuthentication(central);
        return;
    }
    auto prepared = prepareHandshakeCentral(request, central, guest);
    if (!prepared) return;
    ConnectedCentral record = std::move(*prepared);
    if (!authorizeConnection(request, guest, *m_userId, central)) return;
    const auto challenge = issueChallenge(record, central);
    if (!challenge) return;

    const bool usedQRNonce = consumeQRNonce(request, guest);
    // Where every subscriber reads the challenge, an owner's code would be shown to all of
    // them: the owner is admitted on its account-secret proof alone, as after a QR scan.
    const bool withoutCode = usedQRNonce || (!guest && notifiesEverySubscriber());
    std::optional<QString> code;
    if (!withoutCode) {
        try {
            code = record.securityManager->generatePairingCode();
        } catch (const Error&) {
            m_logger.error(u"Failed to generate pairing code");
            rejectAuthentication(central, BLEAuthFailureReason::authenticationFailed, text("connection.bluetooth.authFailed"));
            return;
        }
        m_pendingPairings.insert(central, {central, request.deviceName, *code, guest});
        record.requiresPairingConfirmation = !guest;
        m_connectedCentrals.insert(central, record);
        updateConnectionState();
        if (!guest && onAuthenticationRequired) onAuthenticationRequired(*code);
    }
    m_connectedCentrals.insert(central, record);
    updateConnectionState();

    BLEAuthMessage::ChallengeMessage message;
    message.protocolVersion = BLEAuthMessage::protocolVersion1;
    message.challenge = *challenge;
    if (!guest) {
        message.pairingCode = code;
        message.accountSecretAccepted = true;
    }
    message.macDeviceName = QSysInfo::machineHostName().left(64);
    if (!sendAuthMessage(BLEAuthMessage{BLEAuthMessage::challenge{message}}, central)) {
        publishAuthenticationFailure(text("connection.bluetooth.secureSetupFailed"), central);
        scheduleAuthenticationFailureRemoval(central);
        return;
    }
    if (notifiesEverySubscriber()) m_openHandshake = central;
    m_logger.info(u"Sent authentication challenge to '%{private}s' (%s)", request.deviceName,
                  guest ? QStringLiteral("guest") : QStringLiteral("owner"));
}

bool BluetoothPeripheralService::enforceProtocolVersionFloor(const BLEAuthMessage::AuthRequest& request, const QUuid& central) {
    if (request.protocolVersion == BLEAuthMessage::protocolVersion1) return true;
    m_logger.error(u"Rejecting central below required protocol version: reported %{public}s",
                   request.protocolVersion ? QString::number(*request.protocolVersion) : QStringLiteral("none"));
    rejectAuthentication(central, BLEAuthFailureReason::secureSetupFailed, text("connection.bluetooth.secureSetupFailed"));
    return false;
}

bool BluetoothPeripheralService::rejectIfTemporarilyBlocked(const QUuid& central, bool guest) {
    const QDateTime current = now();
    const auto entry = m_authenticationRateLimits.find(central);
    if (entry != m_authenticationRateLimits.end() && entry->second.blockedUntil && !(*entry->second.blockedUntil > current))
        m_authenticationRateLimits.erase(entry);
    const auto until = blockedUntil(central, guest);
    if (!until) return false;
    const qint64 retry = std::max<qint64>(1, qint64(std::ceil(double(current.msecsTo(*until)) / 1000.0)));
    rejectAuthentication(central, BLEAuthFailureReason::temporarilyBlocked,
                         L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.retryAfter"), {FormatArgument(retry)}), retry);
    return true;
}

bool BluetoothPeripheralService::isWellFormedAuthRequest(const BLEAuthMessage::AuthRequest& request, bool guest,
                                                         const QDateTime& current) const {
    if (!request.timestamp.isValid() || !current.isValid()) return false;
    const qint64 ageMs = request.timestamp.msecsTo(current);
    if (ageMs < -60'000 || ageMs > 300'000) return false;
    if (request.nonce && !TamveloBLE::isQrNonceText(*request.nonce)) return false;
    if (request.connectionType && *request.connectionType != QLatin1String("owner") && *request.connectionType != QLatin1String("guest"))
        return false;
    if (!TamveloBLE::isUserIdHashText(request.userIdHash)) return false;
    if (!utf8LengthWithin(request.deviceName, TamveloBLE::Security::maximumDeviceNameUTF8Length)) return false;
    if (!utf8LengthWithin(request.appVersion, TamveloBLE::Security::maximumAppVersionUTF8Length)) return false;
    return (request.connectionType == QStringLiteral("guest")) == guest;
}

std::optional<ConnectedCentral> BluetoothPeripheralService::prepareHandshakeCentral(const BLEAuthMessage::AuthRequest& request,
                                                                                    const QUuid& central, bool guest) {
    const auto found = m_connectedCentrals.constFind(central);
    if (found == m_connectedCentrals.cend()) {
        m_logger.error(u"No ConnectedCentral entry for %s", shortId(central));
        return std::nullopt;
    }
    ConnectedCentral record = *found;
    const auto type = guest ? ConnectedCentral::ConnectionType::guest : ConnectedCentral::ConnectionType::owner;
    if (record.securityManager->establishedChallenge() || record.securityManager->currentChallenge()) {
        if (record.remoteProtocolVersion == request.protocolVersion && record.connectionType == type) {
            m_logger.debug(u"Ignoring duplicate authentication request for active handshake");
        } else {
            m_logger.error(u"Rejecting changed authentication request during active handshake");
            rejectAuthentication(central, BLEAuthFailureReason::secureSetupFailed, text("connection.bluetooth.secureSetupFailed"));
        }
        return std::nullopt;
    }
    if (!request.clientNonce || request.clientNonce->size() != BLESecurityManager::clientNonceLength) {
        m_logger.error(u"Rejecting handshake with missing or malformed client nonce");
        rejectAuthentication(central, BLEAuthFailureReason::secureSetupFailed, text("connection.bluetooth.secureSetupFailed"));
        return std::nullopt;
    }
    record.connectionType = type;
    record.remoteProtocolVersion = request.protocolVersion;
    record.clientNonce = request.clientNonce;
    record.requiresPairingConfirmation = false;
    m_connectedCentrals.insert(central, record);
    if (guest) {
        record.securityManager->setAccountKey(std::nullopt);
    } else if (request.accountSecretAvailable == true && m_accountKey) {
        record.securityManager->setAccountKey(m_accountKey);
    } else {
        m_logger.error(u"Owner handshake missing required account secret capability");
        rejectAuthentication(central, BLEAuthFailureReason::secureSetupFailed, text("connection.bluetooth.secureSetupFailed"));
        return std::nullopt;
    }
    record.deviceName = request.deviceName;
    m_connectedCentrals.insert(central, record);
    updateConnectionState();
    return record;
}

std::optional<QByteArray> BluetoothPeripheralService::issueChallenge(ConnectedCentral& record, const QUuid& central) {
    try {
        return record.securityManager->generateChallenge(now());
    } catch (const Error& e) {
        m_logger.error(u"Failed to generate challenge: %@", e.localizedDescription());
        rejectAuthentication(central, BLEAuthFailureReason::authenticationFailed, text("connection.bluetooth.authFailed"));
        return std::nullopt;
    }
}

bool BluetoothPeripheralService::consumeQRNonce(const BLEAuthMessage::AuthRequest& request, bool guest) {
    if (guest || !request.nonce || request.nonce->isEmpty()) return false;
    const QDateTime current = now();
    for (const auto& manager : m_pendingQRNonceManagers) {
        if (manager->verifyNonce(*request.nonce, current)) {
            m_logger.info(u"QR nonce verified, skipping pairing code for '%{private}s'", request.deviceName);
            m_pendingQRNonceManagers.clear();
            return true;
        }
    }
    m_logger.info(u"QR nonce invalid/expired, falling back to pairing code");
    return false;
}

void BluetoothPeripheralService::handleChallengeResponse(const QByteArray& signature, bool confirmed, const QUuid& central) {
    const auto found = m_connectedCentrals.constFind(central);
    if (found == m_connectedCentrals.cend()) {
        m_logger.error(u"Challenge response from unknown central");
        return;
    }
    const ConnectedCentral record = *found;
    // A blocked central's answer is not weighed at all: no proof is checked while it is blocked.
    if (const auto until = blockedUntil(central, record.isGuest())) {
        const qint64 retry = std::max<qint64>(1, qint64(std::ceil(double(now().msecsTo(*until)) / 1000.0)));
        rejectAuthentication(central, BLEAuthFailureReason::temporarilyBlocked,
                             L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.retryAfter"), {FormatArgument(retry)}), retry);
        return;
    }
    if (signature.size() != BLESecurityManager::signatureLength || (record.isGuest() && !confirmed)) {
        m_logger.error(u"Rejecting malformed authentication challenge response");
        handleFailedAuthentication(central);
        return;
    }
    if (record.isGuest()) handleGuestResponse(signature, record);
    else handleOwnerResponse(signature, confirmed, record);
}

void BluetoothPeripheralService::handleGuestResponse(const QByteArray& signature, ConnectedCentral record) {
    bool verified = false;
    try {
        verified = record.securityManager->verifyGuestChallengeProof(signature, now());
    } catch (const Error& e) {
        m_logger.error(u"Failed to authenticate guest: %@", e.localizedDescription());
        rejectAuthentication(record.id, BLEAuthFailureReason::authenticationFailed, text("connection.bluetooth.authFailed"));
        return;
    }
    if (!verified) return handleFailedAuthentication(record.id);
    finishAuthentication(std::move(record), QStringLiteral("Guest"));
}

void BluetoothPeripheralService::handleOwnerResponse(const QByteArray& signature, bool confirmed, ConnectedCentral record) {
    if (!m_userId) {
        rejectAuthentication(record.id, BLEAuthFailureReason::serverNotConfigured, text("connection.bluetooth.serverNotConfigured"));
        return;
    }
    if (!record.securityManager->verifyChallengeResponse(signature, *m_userId, now())) return handleFailedAuthentication(record.id);
    if (record.requiresPairingConfirmation) {
        const auto pending = m_pendingPairings.constFind(record.id);
        if (pending == m_pendingPairings.cend() || pending->isGuest || !confirmed) {
            m_logger.error(u"Pairing code context missing or not confirmed");
            return handleFailedAuthentication(record.id);
        }
    }
    finishAuthentication(std::move(record), QStringLiteral("Owner"));
}

void BluetoothPeripheralService::finishAuthentication(ConnectedCentral record, const QString& label) {
    const QUuid id = record.id;
    record.isAuthenticated = true;
    record.requiresPairingConfirmation = false;
    m_pendingPairings.remove(id);
    m_authenticationRateLimits.erase(id);
    setAuthError(std::nullopt);
    setLastError(std::nullopt);
    cancelTask(m_authenticationTasks, id);
    const auto token = record.securityManager->sessionToken();
    if (!token || token->isEmpty()) {
        m_logger.error(u"Authentication produced no session token");
        return handleFailedAuthentication(id);
    }
    const QDateTime expiresAt = now().addSecs(qint64(TamveloBLE::sessionExpiry));
    const auto channel = establishEncryptedChannel(record, *token);
    if (!channel) {
        m_logger.error(u"Could not establish encrypted channel; failing auth (no cleartext fallback)");
        return handleFailedAuthentication(id);
    }
    BLEAuthMessage::AuthResult result;
    result.success = true;
    result.expiresAt = expiresAt;
    result.serverProof = channel->serverProof;
    result.encryptedSessionToken = channel->sealedToken;
    if (!sendAuthMessage(BLEAuthMessage{BLEAuthMessage::authResult{result}}, id)) {
        publishAuthenticationFailure(text("connection.bluetooth.secureSetupFailed"), id);
        scheduleAuthenticationFailureRemoval(id);
        updateConnectionState();
        return;
    }
    m_connectedCentrals.insert(id, record);
    updateConnectionState();
    m_logger.info(u"%{public}s authentication successful for '%{private}s'", label, record.deviceName);
}

std::optional<BluetoothPeripheralService::ChannelSetup> BluetoothPeripheralService::establishEncryptedChannel(
    ConnectedCentral& record, const QString& token) {
    const BLESecurityManager& manager = *record.securityManager;
    const auto challenge = manager.establishedChallenge() ? manager.establishedChallenge() : manager.currentChallenge();
    if (!challenge) {
        m_logger.error(u"No active challenge to derive encrypted channel");
        record.sessionCrypto.reset();
        return std::nullopt;
    }
    if (!record.clientNonce) {
        m_logger.error(u"No client nonce to derive encrypted channel");
        record.sessionCrypto.reset();
        return std::nullopt;
    }
    std::shared_ptr<BLESessionCrypto> channel;
    ChannelSetup setup;
    if (!record.isGuest() && m_userId && manager.accountKey()) {
        const SymmetricKey ownerKey = BLESecurityManager::deriveOwnerKey(*m_userId, *manager.accountKey());
        channel = std::make_shared<BLESessionCrypto>(ownerKey, *challenge, *record.clientNonce);
        setup.serverProof = BLESessionCrypto::serverProof(ownerKey, *challenge, *record.clientNonce);
    } else if (record.isGuest() && manager.pairingCode()) {
        channel = std::make_shared<BLESessionCrypto>(BLESessionCrypto::guestKey(*manager.pairingCode()), *challenge,
                                                     *record.clientNonce);
    } else {
        m_logger.error(u"Cannot derive encrypted channel (missing key material)");
        record.sessionCrypto.reset();
        return std::nullopt;
    }
    try {
        setup.sealedToken = channel->seal(token.toUtf8());
    } catch (const std::exception&) {
        m_logger.error(u"Failed to seal session token");
        record.sessionCrypto.reset();
        return std::nullopt;
    }
    record.sessionCrypto = channel;
    return setup;
}

}  // namespace tamvelo
