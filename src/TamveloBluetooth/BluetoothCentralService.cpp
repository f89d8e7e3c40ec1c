#include "TamveloBluetooth/BluetoothCentralService.h"

#include "Platform/Error.h"
#include "TamveloBluetooth/BLEAccountKeyStore.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BLEAccountSecretResolution.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloDomain/PresentationCommand.h"

#include <QSysInfo>
#include <chrono>

namespace tamvelo {

using namespace std::chrono_literals;

BluetoothCentralService::BluetoothCentralService(ManagerFactory factory, Clock& clock, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_clock(clock), m_deviceName(QSysInfo::machineHostName()) {}

BluetoothCentralService::~BluetoothCentralService() {
    if (m_centralManager) m_centralManager->setDelegate(nullptr);
}

QString BluetoothCentralService::text(const char* key) { return L10n::localizedNonisolated(QString::fromLatin1(key)); }

void BluetoothCentralService::setConnectionState(const BLEConnectionState& state) {
    if (m_connectionState == state) return;
    m_connectionState = state;
    publish();
}

void BluetoothCentralService::setAuthError(const std::optional<QString>& error) {
    if (m_authError == error) return;
    m_authError = error;
    publish();
}

void BluetoothCentralService::setPairingCode(const std::optional<QString>& code) {
    if (m_pairingCode == code) return;
    m_pairingCode = code;
    publish();
}

bool BluetoothCentralService::isActive() const {
    using K = BLEConnectionState::Kind;
    switch (m_connectionState.kind()) {
    case K::connecting: case K::connected: case K::authenticating: case K::awaitingPairingConfirmation:
    case K::awaitingGuestCodeEntry: case K::authenticated: case K::ready: return true;
    default: return false;
    }
}

bool BluetoothCentralService::isEstablished() const {
    return m_connectionState.kind() == BLEConnectionState::Kind::authenticated || m_connectionState.kind() == BLEConnectionState::Kind::ready;
}

std::optional<QString> BluetoothCentralService::connectedDeviceName() const {
    if (m_authenticatedDeviceName) return m_authenticatedDeviceName;
    if (m_connectedPeripheral) return m_connectedPeripheralName;
    return std::nullopt;
}

void BluetoothCentralService::configure(const QString& userId, const std::optional<QByteArray>& accountSecret) {
    const bool same = m_userId && *m_userId == userId;
    if (m_userId && !same) resetAccount();
    m_userId = userId;
    m_userIdHash = BLESecurityManager::accountHash(userId);
    if (accountSecret) m_securityManager.setAccountKey(accountSecret);
    else if (!same) m_securityManager.setAccountKey(std::nullopt);
    if (accountSecret) m_isAccountSecretResolutionComplete = true;
    else if (!same) m_isAccountSecretResolutionComplete = false;
    m_logger.info(u"Configured for user hash: %{private}s", *m_userIdHash);
    const bool signInError = m_connectionState == BLEConnectionState::error(text("connection.bluetooth.signInRequired"));
    if (m_shouldScanWhenReady && m_isAccountSecretResolutionComplete &&
        (m_connectionState.kind() == BLEConnectionState::Kind::disconnected || signInError))
        start();
}

QCoro::Task<bool> BluetoothCentralService::provisionAccountSecret(const BLEAccountSecretProvisioner& provisioner,
                                                                  std::function<bool()> isCancelled) {
    const std::function<std::optional<QString>()> configuredAccount = [this] { return m_userId; };
    const std::optional<BLEAccountSecretAnswer> answer =
        co_await resolveBLEAccountSecret(m_lifetime.token(), configuredAccount, provisioner, std::move(isCancelled), m_logger);
    if (!answer) co_return false;
    m_securityManager.setAccountKey(answer->secret);
    m_isAccountSecretResolutionComplete = true;
    const bool signInError = m_connectionState == BLEConnectionState::error(text("connection.bluetooth.signInRequired"));
    if (m_shouldScanWhenReady && (m_connectionState.kind() == BLEConnectionState::Kind::disconnected || signInError)) start();
    co_return answer->secret.has_value();
}

void BluetoothCentralService::resetAccount() {
    stop();
    if (m_userId && m_keychain) BLEAccountKeyStore::remove(*m_keychain, *m_userId);
    m_userId.reset();
    m_userIdHash.reset();
    m_sessionToken.reset();
    m_isAccountSecretResolutionComplete = false;
    m_securityManager.setAccountKey(std::nullopt);
}

void BluetoothCentralService::start() {
    if (m_connectedPeripheral) {
        m_logger.debug(u"Ignoring scan request while a peripheral is selected");
        return;
    }
    if (isActive()) {
        m_logger.debug(u"Ignoring scan request during an active connection");
        return;
    }
    m_shouldScanWhenReady = true;
    ensureManager();
    const BluetoothManagerState state = m_centralManager->state();
    m_logger.info(u"start() called - userIdHash: %{private}s, BT state: %ld", m_userIdHash.value_or(QStringLiteral("nil")), int(state));
    if (state != BluetoothManagerState::poweredOn) {
        m_logger.info(u"Bluetooth not ready yet, will scan when powered on");
        setConnectionState(BLEConnectionState::Kind::disconnected);
        return;
    }
    if (!m_userIdHash) {
        m_logger.info(u"User not configured yet, will scan after configure()");
        setConnectionState(BLEConnectionState::error(text("connection.bluetooth.signInRequired")));
    } else if (!m_isAccountSecretResolutionComplete) {
        m_logger.info(u"Waiting for per-account BLE secret resolution before scanning");
        setConnectionState(BLEConnectionState::Kind::disconnected);
    } else {
        beginScan();
    }
}

void BluetoothCentralService::ensureManager() {
    if (m_centralManager) return;
    m_centralManager = m_factory();
    m_centralManager->setDelegate(this);
}

void BluetoothCentralService::beginScan() {
    if (!m_centralManager || m_centralManager->state() != BluetoothManagerState::poweredOn) {
        m_logger.error(u"Cannot scan - Bluetooth not powered on");
        return;
    }
    m_pendingDisconnectFailureState.reset();
    m_pendingDisconnectPeripheralId.reset();
    m_authError.reset();
    m_connectionState = BLEConnectionState::Kind::scanning;
    m_discoveredDevices.clear();
    m_rssiSamples.clear();
    m_qrFallbackConnectTask.cancel();
    publish();
    m_logger.info(u"Starting scan for service: %{public}s, user hash: %{private}s",
                  TamveloBLE::serviceUUID.toString(QUuid::WithoutBraces).toUpper().right(8), m_userIdHash.value_or(QStringLiteral("any")));
    m_centralManager->scanForPeripherals({TamveloBLE::serviceUUID}, true);
    m_stalenessTask.start(2s, [this] { pruneStaleDevices(); });
    m_scanTask.start(30s, [this] {
        m_logger.info(u"Scan timeout - stopping");
        stopScanning(false);
    });
}

void BluetoothCentralService::stopScanning(bool keepQRNonce) {
    m_scanTask.cancel();
    m_stalenessTask.stop();
    m_qrFallbackConnectTask.cancel();
    if (m_centralManager) m_centralManager->stopScan();
    if (!keepQRNonce) m_scannedNonce.reset();
    m_discoveredDevices.clear();
    if (m_connectionState.kind() == BLEConnectionState::Kind::scanning) m_connectionState = BLEConnectionState::Kind::disconnected;
    publish();
}

void BluetoothCentralService::stop() {
    m_shouldScanWhenReady = false;
    m_reconnectTask.cancel();
    stopScanning(false);
    m_pendingDisconnectFailureState.reset();
    m_pendingDisconnectPeripheralId.reset();
    tearDownConnection(BLEConnectionState::Kind::disconnected, true);
}

void BluetoothCentralService::connect(const DiscoveredDevice& device, bool asGuest) {
    if (m_connectedPeripheral) {
        m_logger.debug(u"Ignoring duplicate connect request while a peripheral is already selected");
        return;
    }
    if (isActive()) {
        m_logger.debug(u"Ignoring duplicate connect request in an active connection state");
        return;
    }
    m_reconnectAttempts = 0;
    m_reconnectPeripheral.reset();
    m_reconnectAsGuest = false;
    m_isAutomaticReconnectInProgress = false;
    m_isGuestMode = asGuest;
    m_logger.info(u"Attempting to connect to '%{private}s'", device.name);
    if (!device.lastSeen.isValid() || device.lastSeen < now().addMSecs(-5000)) {
        m_logger.error(u"Cannot connect - device is stale (last seen %{public}s)", device.lastSeen.toString(Qt::ISODate));
        m_discoveredDevices.removeAll(device);
        setConnectionState(BLEConnectionState::error(text("connection.bluetooth.deviceStale")));
        publish();
        return;
    }
    if (!m_userIdHash) {
        m_logger.error(u"Cannot connect - user not configured");
        setConnectionState(BLEConnectionState::error(text("connection.bluetooth.userNotConfigured")));
        return;
    }
    if (!asGuest) {
        if (device.userIdHash && *device.userIdHash != *m_userIdHash) {
            m_logger.error(u"Hash mismatch, device: %{private}s, mine: %{private}s", *device.userIdHash, *m_userIdHash);
            setConnectionState(BLEConnectionState::authFailed(text("connection.bluetooth.differentAccount")));
            return;
        }
        if (!device.userIdHash) {
            if (m_scannedNonce) m_logger.info(u"QR pairing, skipping BLE hash check (verified via QR)");
            else m_logger.info(u"Device has no advertised account hash; deferring verification to authenticated handshake");
        }
    }
    ensureManager();
    m_logger.info(u"Connecting to peripheral: %{public}s (guest: %{bool}d)", device.id.toString(QUuid::WithoutBraces), m_isGuestMode);
    stopScanning(true);
    m_connectionState = BLEConnectionState::Kind::connecting;
    m_connectedPeripheral = device.id;
    m_connectedPeripheralName = device.name;
    publish();
    m_centralManager->connect(device.id);
    m_connectionTask.start(15s, [this] {
        if (m_connectionState.kind() == BLEConnectionState::Kind::connecting) handleConnectionTimeout();
    });
}

void BluetoothCentralService::pairWithQRCode(const QString& hash, const QString& nonce) {
    if (!m_userIdHash) {
        m_logger.error(u"Cannot QR-pair, user not configured");
        setConnectionState(BLEConnectionState::error(text("connection.bluetooth.userNotConfigured")));
        return;
    }
    using K = BLEConnectionState::Kind;
    const K kind = m_connectionState.kind();
    if (m_connectedPeripheral || kind == K::connected || kind == K::authenticating || kind == K::awaitingPairingConfirmation ||
        kind == K::awaitingGuestCodeEntry || kind == K::authenticated || kind == K::ready) {
        m_logger.debug(u"Ignoring QR pairing request during an active connection");
        return;
    }
    if (!TamveloBLE::isUserIdHashText(hash) || !TamveloBLE::isQrNonceText(nonce)) {
        m_logger.error(u"Rejecting malformed pairing QR payload");
        stopScanning(false);
        m_scannedNonce.reset();
        setConnectionState(BLEConnectionState::error(text("qrScanner.error.invalidCode")));
        return;
    }
    if (hash != *m_userIdHash) {
        m_logger.error(u"QR code is for a different account (scanned: %{private}s, mine: %{private}s)", hash, *m_userIdHash);
        stopScanning(false);
        m_scannedNonce.reset();
        setConnectionState(BLEConnectionState::authFailed(text("connection.bluetooth.differentAccount")));
        return;
    }
    if (kind == K::scanning && m_scannedNonce == nonce) {
        m_logger.debug(u"Ignoring duplicate QR pairing scan");
        return;
    }
    m_scannedNonce = nonce;
    m_isGuestMode = false;
    m_logger.info(u"QR-initiated pairing, nonce stored, starting BLE scan");
    if (kind != K::scanning) {
        start();
    } else {
        m_scanTask.start(30s, [this] {
            m_logger.info(u"Scan timeout - stopping");
            stopScanning(false);
        });
    }
}

void BluetoothCentralService::performAutomaticReconnect(const QUuid& peripheral, bool asGuest) {
    if (m_centralManager && m_centralManager->state() == BluetoothManagerState::poweredOn && !m_connectedPeripheral &&
        m_connectionState.kind() == BLEConnectionState::Kind::disconnected) {
        m_isGuestMode = asGuest;
        m_isAutomaticReconnectInProgress = true;
        m_connectedPeripheral = peripheral;
        setConnectionState(BLEConnectionState::Kind::connecting);
        m_centralManager->connect(peripheral);
        m_connectionTask.start(15s, [this] {
            if (m_connectionState.kind() == BLEConnectionState::Kind::connecting) handleConnectionTimeout();
        });
        return;
    }
    m_logger.info(u"Automatic reconnect is waiting for Bluetooth readiness");
}

std::pair<std::optional<QString>, QString> BluetoothCentralService::deviceIdentity(const std::optional<QString>& localName,
                                                                                  const std::optional<QString>& peripheralName) const {
    const std::optional<QString> hash = TamveloBLE::userIdHash(localName);
    const auto usable = [](const std::optional<QString>& name) {
        return name && !name->isEmpty() && !TamveloBLE::userIdHash(name);
    };
    QString display;
    if (usable(peripheralName)) display = *peripheralName;
    else if (usable(localName)) display = *localName;
    else display = text("common.fallback.tamveloDevice");
    return {hash, display};
}

void BluetoothCentralService::cancelTimers(bool includeReconnect) {
    m_heartbeatTask.stop();
    m_authTask.cancel();
    m_connectionTask.cancel();
    m_discoveryTask.cancel();
    m_scanTask.cancel();
    m_stalenessTask.stop();
    m_qrFallbackConnectTask.cancel();
    if (includeReconnect) m_reconnectTask.cancel();
}

void BluetoothCentralService::resetHandshakeState() {
    m_scannedNonce.reset();
    m_authChallenge.reset();
    m_peripheralProtocolVersion.reset();
    m_negotiatedAccountKey.reset();
    m_clientNonce.reset();
    m_guestPairingCode.reset();
    m_sessionCrypto.reset();
    m_pendingChallenge.reset();
    m_pendingChallengeTimestamp.reset();
    m_isGuestMode = false;
    m_hasSentChallengeResponse = false;
    m_securityManager.reset();
}

void BluetoothCentralService::startAuthenticationTimeout() {
    m_authTask.start(30s, [this] { handleAuthenticationTimeout(); });
}

void BluetoothCentralService::handleAuthenticationTimeout() {
    if (isEstablished()) return;
    m_logger.error(u"Authentication timeout");
    const QString message = text("connection.bluetooth.authTimedOut");
    setAuthError(message);
    setConnectionState(BLEConnectionState::authFailed(message));
    finishWithFailure(BLEConnectionState::authFailed(message));
}

void BluetoothCentralService::startHeartbeat() {
    m_heartbeatTask.start(5s, [this] { sendCommand(PresentationCommand{PresentationCommand::RequestState{}}); });
}

void BluetoothCentralService::pruneStaleDevices() {
    const QDateTime cutoff = now().addMSecs(-5000);
    const auto stale = [&](const DiscoveredDevice& d) { return d.lastSeen < cutoff; };
    const qsizetype count = std::count_if(m_discoveredDevices.begin(), m_discoveredDevices.end(), stale);
    if (count == 0) return;
    m_logger.info(u"Removing %ld stale device(s)", count);
    m_discoveredDevices.removeIf(stale);
    publish();
}

QString BluetoothCentralService::shortName(const QUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper().right(6);
}

}  // namespace tamvelo
