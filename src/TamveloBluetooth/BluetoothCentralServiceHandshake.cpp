// The controller's half of the handshake: request, challenge, owner confirmation or guest
// code, result, and the encrypted channel. Every failure ends the connection; nothing falls
// back to an unencrypted session.
#include "TamveloBluetooth/BluetoothCentralService.h"

#include "Platform/Crypto.h"
#include "Platform/Error.h"
#include <QCoreApplication>
#include <QStringDecoder>
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloDomain/PresentationCommand.h"

namespace tamvelo {

namespace {
bool isSixDigits(const QString& code) {
    const QByteArray bytes = code.toUtf8();
    if (bytes.size() != 6) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

int BluetoothCentralService::writeLimit() const {
    if (!m_centralManager || !m_connectedPeripheral) return int(BLEPayloadTransport::frameCeiling);
    return std::min(m_centralManager->maximumWriteValueLength(*m_connectedPeripheral, true), int(BLEPayloadTransport::frameCeiling));
}

void BluetoothCentralService::startAuthentication() {
    if (!m_userIdHash || !m_connectedPeripheral || !m_authCharacteristic) {
        m_logger.error(u"Cannot start auth: missing requirements");
        return failAuthentication(text("connection.bluetooth.configError"));
    }
    QByteArray nonce;
    try {
        nonce = m_securityManager.generateClientNonce();
    } catch (const Error&) {
        m_logger.error(u"Cannot start auth: client nonce generation failed");
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    setConnectionState(BLEConnectionState::Kind::authenticating);
    m_authMessageReassembler.pendingMessages.clear();
    m_authWriteQueue.clear();
    m_isAuthWriteInFlight = false;
    m_negotiatedAccountKey.reset();
    m_clientNonce = nonce;
    m_hasSentChallengeResponse = false;
    startAuthenticationTimeout();

    BLEAuthMessage::AuthRequest request;
    request.protocolVersion = BLEAuthMessage::protocolVersion1;
    request.userIdHash = *m_userIdHash;
    request.deviceName = m_deviceName.left(64);
    if (request.deviceName.isEmpty()) request.deviceName = text("common.fallback.tamveloDevice");
    const QString version = QCoreApplication::applicationVersion();
    request.appVersion = (version.isEmpty() ? QStringLiteral("1.0") : version).left(32);
    request.timestamp = now();
    request.nonce = m_scannedNonce;
    if (m_isGuestMode) request.connectionType = QStringLiteral("guest");
    else request.accountSecretAvailable = m_securityManager.accountKey().has_value();
    request.clientNonce = nonce;
    const bool withNonce = m_scannedNonce.has_value();
    if (sendAuthMessage(BLEAuthMessage{BLEAuthMessage::authRequest{request}}, *m_connectedPeripheral)) {
        m_scannedNonce.reset();
        m_logger.info(u"Sent authentication request%{public}s (guest: %{bool}d)",
                      withNonce ? QStringLiteral(" (with QR nonce)") : QString(), m_isGuestMode);
    } else {
        m_logger.error(u"Auth request send failed; retaining QR nonce for the retry");
    }
}

bool BluetoothCentralService::sendAuthMessage(const BLEAuthMessage& message, const QUuid& peripheral) {
    QByteArray bytes;
    bool encoded = true;
    try {
        bytes = message.encode();
    } catch (const std::exception&) {
        encoded = false;
    }
    if (!isSelected(peripheral) || !m_authCharacteristic || !encoded) {
        m_logger.error(u"Cannot queue authentication message");
        failAuthentication(text("connection.bluetooth.secureSetupFailed"));
        return false;
    }
    const int limit = writeLimit();
    QList<QByteArray> writes;
    if (bytes.size() <= limit) {
        writes = {bytes};
    } else if (auto frames = BLEPayloadTransport::frames(bytes, limit)) {
        writes = std::move(*frames);
        m_logger.debug(u"Framed %ld-byte authentication message into %ld writes", bytes.size(), writes.size());
    } else {
        m_logger.error(u"Authentication message cannot fit negotiated GATT payload (%ld bytes)", limit);
        failAuthentication(text("connection.bluetooth.secureSetupFailed"));
        return false;
    }
    for (QByteArray& w : writes) m_authWriteQueue.push_back(std::move(w));
    pumpAuthWrites();
    return true;
}

void BluetoothCentralService::pumpAuthWrites() {
    if (m_isAuthWriteInFlight || m_authWriteQueue.empty() || !m_connectedPeripheral || !m_authCharacteristic) return;
    const QByteArray next = std::move(m_authWriteQueue.front());
    m_authWriteQueue.pop_front();
    m_isAuthWriteInFlight = true;
    m_centralManager->writeValue(*m_connectedPeripheral, TamveloBLE::Characteristic::auth, next, true);
}

void BluetoothCentralService::handleAuthWriteResult(const std::optional<QString>& error) {
    if (!m_isAuthWriteInFlight) {
        if (error) m_logger.error(u"Unexpected authentication write error: %s", *error);
        return;
    }
    m_isAuthWriteInFlight = false;
    if (!error) return pumpAuthWrites();
    m_authWriteQueue.clear();
    m_logger.error(u"Authentication write failed: %s", *error);
    failAuthentication(text("connection.bluetooth.secureSetupFailed"));
}

void BluetoothCentralService::handleAuthValue(const QByteArray& data) {
    using K = BLEConnectionState::Kind;
    const K kind = m_connectionState.kind();
    if (kind != K::authenticating && kind != K::awaitingPairingConfirmation && kind != K::awaitingGuestCodeEntry) {
        m_logger.debug(u"Ignoring authentication payload outside an active handshake");
        return;
    }
    auto result = m_authMessageReassembler.accept(data, now());
    if (result.outcome == BLEPayloadReassembler::Result::Outcome::rejected) {
        m_logger.error(u"Rejecting malformed authentication transport frame");
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    if (result.outcome == BLEPayloadReassembler::Result::Outcome::incomplete) {
        m_logger.debug(u"Received authentication fragment");
        return;
    }
    BLEAuthMessage message;
    try {
        message = BLEAuthMessage::decode(result.message);
    } catch (const std::exception&) {
        m_logger.error(u"Rejecting malformed authentication message");
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    // A desktop whose radio notifies every subscriber names the requester's nonce (by its
    // hash) in its replies: one naming another nonce was meant for another controller.
    const auto* challenge = message.as<BLEAuthMessage::challenge>();
    const auto* authResult = message.as<BLEAuthMessage::authResult>();
    const auto& boundTo = challenge ? challenge->clientNonceHash : authResult ? authResult->clientNonceHash : std::nullopt;
    if (boundTo && (!m_clientNonce || *boundTo != BLEAuthMessage::clientNonceHash(*m_clientNonce))) {
        m_logger.debug(u"Ignoring an authentication message meant for another controller");
        return;
    }
    if (challenge) return handleChallenge(*challenge);
    if (authResult) return handleAuthResult(*authResult);
    m_logger.error(u"Rejecting unexpected authentication message type");
    failAuthentication(text("connection.bluetooth.secureSetupFailed"));
}

bool BluetoothCentralService::validateChallenge(const BLEAuthMessage::ChallengeMessage& challenge) {
    if (challenge.protocolVersion != BLEAuthMessage::protocolVersion1) {
        m_logger.error(u"Rejecting peripheral below required protocol version: reported %{public}s",
                       challenge.protocolVersion ? QString::number(*challenge.protocolVersion) : QStringLiteral("none"));
        failAuthentication(text("connection.bluetooth.secureSetupFailed"));
        return false;
    }
    const qsizetype nameLength = challenge.macDeviceName.toUtf8().size();
    if ((challenge.pairingCode && !isSixDigits(*challenge.pairingCode)) ||
        challenge.challenge.size() != BLESecurityManager::challengeLength || nameLength < 1 || nameLength > 256) {
        m_logger.error(u"Rejecting malformed authentication challenge");
        failAuthentication(text("connection.bluetooth.secureSetupFailed"));
        return false;
    }
    return true;
}

void BluetoothCentralService::handleChallenge(const BLEAuthMessage::ChallengeMessage& challenge) {
    if (!validateChallenge(challenge)) return;
    if (m_authChallenge) {
        if (*m_authChallenge == challenge.challenge) {
            m_logger.debug(u"Ignoring duplicate authentication challenge");
            return;
        }
        m_logger.error(u"Rejecting a second distinct challenge on the same handshake");
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    if (!m_userId) {
        m_logger.error(u"Cannot sign challenge: user not configured");
        return failAuthentication(text("connection.bluetooth.userNotConfigured"));
    }
    m_unverifiedDeviceName = challenge.macDeviceName;
    m_pendingChallenge = challenge;
    m_pendingChallengeTimestamp = now();
    m_authChallenge = challenge.challenge;
    m_peripheralProtocolVersion = challenge.protocolVersion;
    if (m_isGuestMode) {
        m_negotiatedAccountKey.reset();
        setConnectionState(BLEConnectionState::Kind::awaitingGuestCodeEntry);
        m_logger.info(u"Guest mode, awaiting pairing code entry from user");
        return;
    }
    if (challenge.accountSecretAccepted != true || !m_securityManager.accountKey()) {
        m_logger.error(u"Peripheral did not confirm required owner account secret");
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    m_negotiatedAccountKey = m_securityManager.accountKey();
    if (challenge.pairingCode && !challenge.pairingCode->isEmpty()) {
        m_pairingCode = challenge.pairingCode;
        setConnectionState(BLEConnectionState::Kind::awaitingPairingConfirmation);
        publish();
        m_logger.info(u"Awaiting user confirmation of pairing code");
        return;
    }
    sendChallengeResponse(*m_userId, true);
}

void BluetoothCentralService::confirmPairing(bool accepted) {
    if (!m_userId) {
        m_logger.error(u"Cannot confirm pairing: user not configured");
        return;
    }
    if (!m_pendingChallenge) {
        m_logger.error(u"No pending challenge to respond to");
        return;
    }
    setPairingCode(std::nullopt);
    if (!accepted) {
        m_logger.info(u"User rejected pairing code");
        m_pendingChallenge.reset();
        m_pendingChallengeTimestamp.reset();
        m_shouldScanWhenReady = false;
        m_pendingDisconnectFailureState.reset();
        m_pendingDisconnectPeripheralId.reset();
        tearDownConnection(BLEConnectionState::Kind::disconnected, true);
        return;
    }
    setConnectionState(BLEConnectionState::Kind::authenticating);
    sendChallengeResponse(*m_userId, true);
}

bool BluetoothCentralService::challengeExpired() const {
    if (!m_pendingChallengeTimestamp || !m_pendingChallengeTimestamp->isValid() || !now().isValid()) return true;
    const qint64 age = m_pendingChallengeTimestamp->msecsTo(now());
    return age < 0 || double(age) >= challengeValidityWindow * 1000.0;
}

void BluetoothCentralService::sendChallengeResponse(const QString& userId, bool confirmed) {
    if (!m_pendingChallenge || !m_connectedPeripheral || !m_authCharacteristic) {
        m_logger.error(u"Cannot send challenge response: missing requirements");
        return failAuthentication(text("connection.bluetooth.connectionError"));
    }
    if (challengeExpired()) return failExpiredChallenge();
    const auto signature = m_securityManager.signChallenge(m_pendingChallenge->challenge, userId, m_negotiatedAccountKey);
    if (!signature) {
        m_pendingChallenge.reset();
        m_pendingChallengeTimestamp.reset();
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    const QUuid peripheral = *m_connectedPeripheral;
    m_pendingChallenge.reset();
    m_pendingChallengeTimestamp.reset();
    if (sendAuthMessage(BLEAuthMessage{BLEAuthMessage::challengeResponse{{*signature, confirmed}}}, peripheral)) {
        m_hasSentChallengeResponse = true;
        m_logger.info(u"Sent challenge response (pairing confirmed: %{bool}d)", confirmed);
    }
}

void BluetoothCentralService::submitGuestCode(const QString& code) {
    if (!isSixDigits(code)) {
        m_logger.error(u"Ignoring malformed guest pairing code");
        setAuthError(text("connection.bluetooth.authFailed"));
        return;
    }
    if (!m_pendingChallenge || !m_connectedPeripheral || !m_authCharacteristic) {
        m_logger.error(u"Cannot submit guest code: missing requirements");
        return failAuthentication(text("connection.bluetooth.connectionError"));
    }
    if (challengeExpired()) return failExpiredChallenge();
    setConnectionState(BLEConnectionState::Kind::authenticating);
    m_guestPairingCode = code;
    const QByteArray proof = BLESecurityManager::guestChallengeProof(m_pendingChallenge->challenge, code);
    const QUuid peripheral = *m_connectedPeripheral;
    m_pendingChallenge.reset();
    m_pendingChallengeTimestamp.reset();
    if (sendAuthMessage(BLEAuthMessage{BLEAuthMessage::challengeResponse{{proof, true}}}, peripheral)) {
        m_hasSentChallengeResponse = true;
        m_logger.info(u"Sent guest pairing-code challenge proof");
    }
}

void BluetoothCentralService::handleAuthResult(const BLEAuthMessage::AuthResult& result) {
    if (result.success && !m_hasSentChallengeResponse) {
        m_logger.error(u"Rejecting authentication result before a challenge response was sent");
        return failAuthentication(text("connection.bluetooth.secureSetupFailed"));
    }
    m_authTask.cancel();
    if (!result.success) return failAuthentication(authFailureMessage(result));
    const auto token = establishSecureChannel(result);
    if (!token) return;
    m_sessionToken = token;
    m_authenticatedDeviceName = m_unverifiedDeviceName;
    m_unverifiedDeviceName.reset();
    m_connectionState = BLEConnectionState::Kind::authenticated;
    m_authError.reset();
    m_pairingCode.reset();
    publish();
    m_reconnectAttempts = 0;
    m_reconnectPeripheral.reset();
    m_reconnectAsGuest = false;
    m_isAutomaticReconnectInProgress = false;
    startHeartbeat();
    sendCommand(PresentationCommand{PresentationCommand::RequestState{}});
    m_logger.info(u"Authentication successful");
}

QString BluetoothCentralService::authFailureMessage(const BLEAuthMessage::AuthResult& result) const {
    if (!result.failureReason) return text("connection.bluetooth.authFailed");
    switch (*result.failureReason) {
    case BLEAuthFailureReason::serverNotConfigured: return text("connection.bluetooth.serverNotConfigured");
    case BLEAuthFailureReason::secureSetupFailed: return text("connection.bluetooth.secureSetupFailed");
    case BLEAuthFailureReason::temporarilyBlocked:
        if (result.retryAfterSeconds && *result.retryAfterSeconds >= 1 && *result.retryAfterSeconds <= 3600)
            return L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.retryAfter"), {FormatArgument(*result.retryAfterSeconds)});
        return text("connection.bluetooth.tooManyAttempts");
    case BLEAuthFailureReason::authenticationFailed:
        if (result.attemptsRemaining && *result.attemptsRemaining >= 1 && *result.attemptsRemaining <= 3)
            return L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.attemptsRemaining"),
                                              {FormatArgument(*result.attemptsRemaining)});
        return text("connection.bluetooth.authFailed");
    case BLEAuthFailureReason::rejectedByUser: return text("connection.bluetooth.rejectedByUser");
    case BLEAuthFailureReason::connectionLimitReached: return text("connection.bluetooth.connectionLimitReached");
    case BLEAuthFailureReason::accessRestricted: return text("pairing.access.restricted");
    case BLEAuthFailureReason::accessNotAllowed: return text("pairing.access.notAllowed");
    case BLEAuthFailureReason::accountMismatch: return text("connection.bluetooth.accountMismatch");
    case BLEAuthFailureReason::authTimedOut: return text("connection.bluetooth.authTimedOut");
    }
    return text("connection.bluetooth.authFailed");
}

std::optional<QString> BluetoothCentralService::establishSecureChannel(const BLEAuthMessage::AuthResult& result) {
    const auto refuse = [this](const char16_t* line) -> std::optional<QString> {
        m_logger.error(line);
        failAuthentication(text("connection.bluetooth.secureSetupFailed"));
        return std::nullopt;
    };
    if (m_peripheralProtocolVersion != BLEAuthMessage::protocolVersion1)
        return refuse(u"Peripheral below protocol floor reached AuthResult; rejecting");
    if (!m_authChallenge) return refuse(u"Missing challenge for encrypted channel derivation; rejecting");
    auto crypto = makeChannelCrypto(*m_authChallenge);
    if (!crypto) return refuse(u"Missing key material for encrypted channel; rejecting");
    if (!m_isGuestMode && !verifyServerProof(result.serverProof, *m_authChallenge))
        return refuse(u"Peripheral mutual-auth proof invalid, possible rogue Mac, rejecting");
    if (!result.encryptedSessionToken || result.encryptedSessionToken->isEmpty() || result.encryptedSessionToken->size() > 4096)
        return refuse(u"Peer sent no encrypted session token; rejecting (no cleartext fallback)");
    QString token;
    try {
        const QByteArray plain = crypto->open(*result.encryptedSessionToken);
        QStringDecoder decoder(QStringDecoder::Utf8);
        token = decoder(plain);
        if (decoder.hasError() || plain.isEmpty() || plain.size() > 512) throw std::runtime_error("bad token");
    } catch (const std::exception&) {
        return refuse(u"Failed to open sealed session token; rejecting");
    }
    m_sessionCrypto = std::move(crypto);
    m_logger.info(u"Encrypted control channel established");
    return token;
}

std::shared_ptr<BLESessionCrypto> BluetoothCentralService::makeChannelCrypto(const QByteArray& challenge) const {
    if (!m_clientNonce) return nullptr;
    if (m_isGuestMode) {
        if (!m_guestPairingCode) return nullptr;
        return std::make_shared<BLESessionCrypto>(BLESessionCrypto::guestKey(*m_guestPairingCode), challenge, *m_clientNonce);
    }
    if (!m_userId) return nullptr;
    if (!m_negotiatedAccountKey) {
        m_logger.error(u"Cannot key an owner channel without the per-account BLE secret");
        return nullptr;
    }
    return std::make_shared<BLESessionCrypto>(BLESecurityManager::deriveOwnerKey(*m_userId, *m_negotiatedAccountKey), challenge,
                                              *m_clientNonce);
}

bool BluetoothCentralService::verifyServerProof(const std::optional<QByteArray>& proof, const QByteArray& challenge) const {
    if (!proof || proof->size() != 32 || !m_userId || !m_clientNonce || !m_negotiatedAccountKey) return false;
    return BLESessionCrypto::verifyServerProof(*proof, BLESecurityManager::deriveOwnerKey(*m_userId, *m_negotiatedAccountKey), challenge,
                                               *m_clientNonce);
}

void BluetoothCentralService::failAuthentication(const std::optional<QString>& message) {
    m_authTask.cancel();
    m_sessionToken.reset();
    m_sessionCrypto.reset();
    m_authWriteQueue.clear();
    m_isAuthWriteInFlight = false;
    m_authMessageReassembler.pendingMessages.clear();
    const QString shown = message.value_or(text("connection.bluetooth.authFailed"));
    m_authError = shown;
    m_connectionState = BLEConnectionState::authFailed(shown);
    publish();
    m_logger.error(u"Authentication failed: %{private}s", shown);
    finishWithFailure(BLEConnectionState::authFailed(shown));
}

void BluetoothCentralService::failExpiredChallenge() {
    m_logger.error(u"Challenge expired or the device clock moved backwards before response");
    const QString shown = text("connection.bluetooth.authTimedOut");
    m_authError = shown;
    m_connectionState = BLEConnectionState::authFailed(shown);
    m_pendingChallenge.reset();
    m_pendingChallengeTimestamp.reset();
    publish();
    finishWithFailure(BLEConnectionState::authFailed(shown));
}

}  // namespace tamvelo
