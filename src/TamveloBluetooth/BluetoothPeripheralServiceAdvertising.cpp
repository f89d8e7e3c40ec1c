// Binding to the signed-in account, the per-account secret, the GATT service, advertising
// and the one-time pairing link.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "Platform/Error.h"
#include "TamveloBluetooth/BLEAccountKeyStore.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BLEAccountSecretResolution.h"
#include "TamveloCore/TamveloBLE.h"

#include <chrono>

namespace tamvelo {

void BluetoothPeripheralService::configure(const QString& userId, const std::optional<QByteArray>& accountKey) {
    const bool wasBound = m_userId.has_value();
    const bool changed = wasBound && *m_userId != userId;
    if (changed) resetForAccountChange();
    m_userId = userId;
    if (!wasBound || changed) m_pendingQRNonceManagers.clear();
    if (accountKey) {
        m_accountKey = validatedAccountSecret(accountKey);
        m_isAccountSecretResolutionComplete = true;
    } else if (!wasBound || changed) {
        m_accountKey.reset();
        m_isAccountSecretResolutionComplete = false;
    }
    m_logger.info(u"Bluetooth service configured for user: %{private}s", BLESecurityManager::accountHash(userId));
    propagateAccountKey();
    if (m_shouldAdvertiseWhenReady) startAdvertising();
}

void BluetoothPeripheralService::resetForAccountChange() {
    sayFarewell();
    if (m_userId && m_keychain) BLEAccountKeyStore::remove(*m_keychain, *m_userId);
    tearDownService();
    m_authenticationRateLimits.clear();
    m_guestFailures.reset();
    m_pendingQRNonceManagers.clear();
    setAuthError(std::nullopt);
    setLastError(std::nullopt);
}

void BluetoothPeripheralService::clearAccount() {
    sayFarewell();
    if (m_userId && m_keychain) BLEAccountKeyStore::remove(*m_keychain, *m_userId);
    m_shouldAdvertiseWhenReady = false;
    tearDownService();
    m_authenticationRateLimits.clear();
    m_guestFailures.reset();
    m_pendingQRNonceManagers.clear();
    m_userId.reset();
    m_accountKey.reset();
    m_isAccountSecretResolutionComplete = false;
    setAuthError(std::nullopt);
    setLastError(std::nullopt);
}

std::optional<QByteArray> BluetoothPeripheralService::validatedAccountSecret(const std::optional<QByteArray>& secret) const {
    if (!secret) return std::nullopt;
    if (secret->size() == BLESecurityManager::accountKeyLength) return secret;
    m_logger.error(u"Rejected per-account BLE secret with invalid length");
    return std::nullopt;
}

void BluetoothPeripheralService::applyAccountSecret(const std::optional<QByteArray>& secret) {
    m_accountKey = validatedAccountSecret(secret);
    m_isAccountSecretResolutionComplete = true;
    propagateAccountKey();
    if (m_shouldAdvertiseWhenReady) startAdvertising();
}

QCoro::Task<bool> BluetoothPeripheralService::resolveAccountSecret(const BLEAccountSecretProvisioner& provisioner,
                                                                   std::function<bool()> isCancelled) {
    const std::function<std::optional<QString>()> configuredAccount = [this] { return m_userId; };
    const std::optional<BLEAccountSecretAnswer> answer =
        co_await resolveBLEAccountSecret(m_lifetime.token(), configuredAccount, provisioner, std::move(isCancelled), m_logger);
    if (!answer) co_return false;
    applyAccountSecret(answer->secret);
    co_return answer->secret.has_value();
}

void BluetoothPeripheralService::propagateAccountKey() {
    for (ConnectedCentral& record : m_connectedCentrals) {
        const auto& manager = *record.securityManager;
        if (!record.isAuthenticated && !manager.establishedChallenge() && !manager.currentChallenge())
            record.securityManager->setAccountKey(m_accountKey);
    }
}

void BluetoothPeripheralService::startAdvertising() {
    m_shouldAdvertiseWhenReady = true;
    const BluetoothManagerState state = peripheralManager().state();
    if (state != BluetoothManagerState::poweredOn) {
        m_logger.info(u"Bluetooth not ready yet, will advertise when powered on (state: %ld)", int(state));
        return;
    }
    if (!m_userId) {
        m_logger.info(u"User not configured yet, will advertise after configure()");
        return;
    }
    if (!m_isAccountSecretResolutionComplete) {
        m_logger.info(u"Waiting for per-account BLE secret resolution before advertising");
        return;
    }
    if (m_isAdvertising || m_isStartingAdvertising) {
        m_logger.debug(u"Already advertising");
        return;
    }
    setupService();
    if (m_isServiceReady) beginAdvertising(*m_userId);
    else m_logger.info(u"Service not ready yet, will advertise after service is added");
}

void BluetoothPeripheralService::setupService() {
    if (m_service) return;
    if (!m_farewellUpdates.empty()) finishFarewell();  // the old service must go before the new one
    auto service = std::make_shared<GattService>();
    service->uuid = TamveloBLE::serviceUUID;
    service->isPrimary = true;
    using namespace TamveloBLE::SecureProperties;
    service->characteristics = {
        {TamveloBLE::Characteristic::auth, authProperties, authPermissions},
        {TamveloBLE::Characteristic::command, writeOnly, writePermissions},
        {TamveloBLE::Characteristic::state, notify, notifyPermissions},
        {TamveloBLE::Characteristic::notes, notify, notifyPermissions},
    };
    m_service = service;
    peripheralManager().addService(m_service);
    m_logger.info(u"BLE service configured (app-layer auth, no OS pairing)");
}

void BluetoothPeripheralService::beginAdvertising(const QString& userId) {
    if (!m_isAccountSecretResolutionComplete || m_isAdvertising || m_isStartingAdvertising) return;
    const QString localName = TamveloBLE::localName(BLESecurityManager::accountHash(userId));
    m_isStartingAdvertising = true;
    peripheralManager().startAdvertising(localName, {TamveloBLE::serviceUUID});
    m_logger.info(u"Starting advertisement as '%{private}s'", localName);
}

void BluetoothPeripheralService::pauseAdvertising() {
    m_shouldAdvertiseWhenReady = false;
    const bool was = m_isAdvertising;
    peripheralManager().stopAdvertising();
    m_isStartingAdvertising = false;
    setAdvertising(false);
    if (was) m_logger.info(u"Stopped advertising");
}

void BluetoothPeripheralService::stopAdvertising() {
    m_shouldAdvertiseWhenReady = false;
    tearDownService();
    m_pendingQRNonceManagers.clear();
}

void BluetoothPeripheralService::sayFarewell() {
    for (const ConnectedCentral& record : std::as_const(m_connectedCentrals))
        if (record.isAuthenticated)
            sendControllerTermination(record, TamveloBLE::RemoteErrorCode::controllerDisconnected,
                                      text("connection.bluetooth.rejectedByUser"));
    // Frames the radio has not taken yet would go with the teardown: keep them, and keep the
    // service registered until they have left (2 s at most).
    for (PendingNotification& n : m_pendingUpdates) m_farewellUpdates.push_back(std::move(n));
    m_pendingUpdates.clear();
    if (m_farewellUpdates.empty()) return;
    m_farewellTimer.start(std::chrono::seconds(2), [this] {
        m_logger.error(u"Terminal frames undelivered before teardown");
        finishFarewell();
    });
}

void BluetoothPeripheralService::finishFarewell() {
    m_farewellTimer.cancel();
    m_farewellUpdates.clear();
    if (m_manager && !m_service) m_manager->removeAllServices();
}

void BluetoothPeripheralService::tearDownService() {
    if (m_isAdvertising || m_isStartingAdvertising || m_service || !m_connectedCentrals.isEmpty()) {
        peripheralManager().stopAdvertising();
        if (m_farewellUpdates.empty()) peripheralManager().removeAllServices();
    }
    resetServiceState();
}

void BluetoothPeripheralService::resetServiceState() {
    m_isStartingAdvertising = false;
    setAdvertising(false);
    m_isServiceReady = false;
    m_service.reset();
    disconnectAllCentrals();
}

std::optional<QString> BluetoothPeripheralService::makePairingQRCodeURL() {
    if (!m_userId) return std::nullopt;
    const QString hash = BLESecurityManager::accountHash(*m_userId);
    auto manager = std::make_unique<BLESecurityManager>();
    QString nonce;
    try {
        nonce = manager->generateNonce(now());
    } catch (const Error&) {
        return std::nullopt;
    }
    m_pendingQRNonceManagers.push_back(std::move(manager));
    while (m_pendingQRNonceManagers.size() >= 5) m_pendingQRNonceManagers.erase(m_pendingQRNonceManagers.begin());
    return QStringLiteral("tamvelo://pair?h=") + hash + QStringLiteral("&n=") + nonce;
}

}  // namespace tamvelo
