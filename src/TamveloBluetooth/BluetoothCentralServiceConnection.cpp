// The link to one desktop: service and characteristic discovery, the subscriptions that gate
// the handshake, failures, teardown and reconnection with back-off.
#include "TamveloBluetooth/BluetoothCentralService.h"

#include "TamveloCore/TamveloBLE.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tamvelo {

using namespace std::chrono_literals;

void BluetoothCentralService::handleConnected(const QUuid& peripheral, const std::optional<QString>& name) {
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Cancelling stale connection callback for an unselected peripheral");
        if (m_centralManager) m_centralManager->cancelPeripheralConnection(peripheral);
        return;
    }
    if (m_connectionState.kind() != BLEConnectionState::Kind::connecting) {
        m_logger.debug(u"Ignoring duplicate connection callback");
        return;
    }
    m_logger.info(u"Connected to %{private}s", name.value_or(QStringLiteral("Unknown")));
    if (name) m_connectedPeripheralName = name;
    m_connectionTask.cancel();
    setConnectionState(BLEConnectionState::Kind::connected);
    m_centralManager->discoverServices(peripheral, {TamveloBLE::serviceUUID});
    m_discoveryTask.start(30s, [this] {
        if (m_connectionState.kind() != BLEConnectionState::Kind::connected) return;
        m_logger.error(u"Discovery timeout - characteristics not found within 30s");
        failConnectionSetup(text("connection.bluetooth.connectionTimeout"));
    });
}

void BluetoothCentralService::peripheralDidDiscoverServices(const QUuid& peripheral, const std::optional<QList<QUuid>>& services,
                                                            const std::optional<QString>& error) {
    if (error) m_callbackLogger.error(u"Service discovery error: %@", *error);
    else m_callbackLogger.info(u"Discovered %ld service(s)", services ? services->size() : 0);
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Ignoring stale service discovery callback");
        return;
    }
    if (error) {
        m_logger.error(u"Service discovery error: %s", *error);
        return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
    }
    if (!services || !services->contains(TamveloBLE::serviceUUID)) {
        m_logger.error(u"Tamvelo service missing after filtered connection");
        return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
    }
    m_centralManager->discoverCharacteristics(peripheral, TamveloBLE::serviceUUID, TamveloBLE::allCharacteristics());
}

void BluetoothCentralService::peripheralDidDiscoverCharacteristics(const QUuid& peripheral,
                                                                   const std::optional<QList<RemoteCharacteristic>>& characteristics,
                                                                   const std::optional<QString>& error) {
    if (error) m_callbackLogger.error(u"Characteristic discovery error: %@", *error);
    else m_callbackLogger.info(u"Discovered %ld characteristic(s)", characteristics ? characteristics->size() : 0);
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Ignoring stale characteristic discovery callback");
        return;
    }
    if (error) {
        m_logger.error(u"Characteristic discovery error: %s", *error);
        return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
    }
    if (!characteristics) {
        m_logger.error(u"Characteristic discovery returned no result");
        return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
    }
    m_discoveryTask.cancel();
    for (const RemoteCharacteristic& c : *characteristics) {
        if (c.uuid == TamveloBLE::Characteristic::auth) m_authCharacteristic = c;
        else if (c.uuid == TamveloBLE::Characteristic::command) m_commandCharacteristic = c;
        else if (c.uuid == TamveloBLE::Characteristic::state) m_stateCharacteristic = c;
        else if (c.uuid == TamveloBLE::Characteristic::notes) m_notesCharacteristic = c;
    }
    if (!m_authCharacteristic || !m_commandCharacteristic || !m_stateCharacteristic) {
        m_logger.error(u"Peer is missing required secure characteristics");
        return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
    }
    m_logger.info(u"Subscribing to auth characteristic notifications...");
    m_centralManager->setNotifyValue(peripheral, TamveloBLE::Characteristic::auth, true);
    m_centralManager->setNotifyValue(peripheral, TamveloBLE::Characteristic::state, true);
    if (m_notesCharacteristic && (m_notesCharacteristic->properties & 0x10))
        m_centralManager->setNotifyValue(peripheral, TamveloBLE::Characteristic::notes, true);
}

void BluetoothCentralService::peripheralDidUpdateNotificationState(const QUuid& peripheral, const QUuid& characteristic,
                                                                   bool isNotifying, const std::optional<QString>& error) {
    if (error) m_callbackLogger.error(u"Failed to subscribe to %s: %@", shortName(characteristic), *error);
    else m_callbackLogger.info(u"Subscription %s for %s", isNotifying ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                               shortName(characteristic));
    const bool notifying = isNotifying && !error;
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Ignoring stale notification subscription callback");
        return;
    }
    if (characteristic == TamveloBLE::Characteristic::auth) {
        if (!notifying) {
            m_logger.error(u"Failed to subscribe to auth notifications");
            return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
        }
        m_isAuthSubscribed = true;
    } else if (characteristic == TamveloBLE::Characteristic::state) {
        if (!notifying) {
            m_logger.error(u"Failed to subscribe to state notifications");
            return failConnectionSetup(text("connection.bluetooth.secureSetupFailed"));
        }
        m_isStateSubscribed = true;
    } else if (characteristic == TamveloBLE::Characteristic::notes) {
        m_isNotesSubscribed = notifying;
        if (!notifying) m_logger.error(u"Peer does not support notes notifications");
    } else {
        return;
    }
    if (m_connectionState.kind() == BLEConnectionState::Kind::connected && m_connectedPeripheral && m_isAuthSubscribed &&
        m_isStateSubscribed) {
        m_logger.info(u"Required secure subscriptions confirmed, starting authentication");
        startAuthentication();
    }
}

void BluetoothCentralService::handleConnectionTimeout() {
    m_logger.error(u"Connection timeout - aborting");
    failConnectionSetup(text("connection.bluetooth.connectionTimeout"));
}

bool BluetoothCentralService::continueAutomaticReconnect() {
    if (!m_isAutomaticReconnectInProgress || !m_connectedPeripheral) return false;
    const QUuid peripheral = *m_connectedPeripheral;
    const bool asGuest = m_reconnectAsGuest;
    m_centralManager->cancelPeripheralConnection(peripheral);
    resetConnectionState(false);
    setConnectionState(BLEConnectionState::Kind::disconnected);
    scheduleReconnect(peripheral, asGuest);
    return true;
}

void BluetoothCentralService::failConnectionSetup(const QString& message) {
    if (continueAutomaticReconnect()) return;
    setConnectionState(BLEConnectionState::error(message));
    finishWithFailure(BLEConnectionState::error(message));
}

void BluetoothCentralService::finishWithFailure(const BLEConnectionState& failure) {
    m_pendingDisconnectFailureState = failure;
    m_pendingDisconnectPeripheralId = m_connectedPeripheral;
    tearDownConnection(failure, false);
}

void BluetoothCentralService::handleConnectFailure(const QUuid& peripheral, const std::optional<QString>& error) {
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Ignoring stale failure callback for an unselected peripheral");
        return;
    }
    m_logger.error(u"Failed to connect: %s", error.value_or(QStringLiteral("Unknown error")));
    if (continueAutomaticReconnect()) return;
    QString message;
    if (error && error->contains(QLatin1String("encrypt"))) {
        message = text("connection.bluetooth.encryptionBlocked");
        setAuthError(text("connection.bluetooth.encryptionHint"));
    } else {
        message = text("connection.bluetooth.connectionFailed");
    }
    setConnectionState(BLEConnectionState::error(message));
    finishWithFailure(BLEConnectionState::error(message));
}

void BluetoothCentralService::handleDisconnect(const QUuid& peripheral, const std::optional<QString>& name, bool hadError) {
    m_logger.info(u"Disconnected from %{private}s", name.value_or(QStringLiteral("Unknown")));
    std::optional<BLEConnectionState> failure;
    if (m_pendingDisconnectPeripheralId == peripheral) {
        failure = m_pendingDisconnectFailureState;
        m_pendingDisconnectFailureState.reset();
        m_pendingDisconnectPeripheralId.reset();
    }
    if (m_connectionState.kind() == BLEConnectionState::Kind::scanning) {
        m_logger.debug(u"Ignoring delayed disconnect callback after a new scan started");
        return;
    }
    std::optional<QUuid> lost;
    if (!m_connectedPeripheral) {
        if (m_connectionState.kind() == BLEConnectionState::Kind::disconnected && m_reconnectPeripheral == peripheral &&
            m_reconnectTask.isActive()) {
            m_logger.debug(u"Ignoring delayed disconnect callback while reconnect is already scheduled");
            return;
        }
        if (m_reconnectPeripheral == peripheral &&
            (!m_centralManager || m_centralManager->state() != BluetoothManagerState::poweredOn)) {
            m_logger.debug(u"Ignoring delayed disconnect callback while Bluetooth is unavailable");
            return;
        }
    } else if (*m_connectedPeripheral != peripheral) {
        m_logger.debug(u"Ignoring stale disconnect callback for a previous peripheral");
        return;
    } else {
        lost = peripheral;
    }
    const bool asGuest = m_isGuestMode;
    const bool reconnect = hadError || isEstablished();
    resetConnectionState(failure.has_value());
    if (!failure) setConnectionState(BLEConnectionState::Kind::disconnected);
    else setConnectionState(*failure);
    if (!failure && reconnect && lost) scheduleReconnect(*lost, asGuest);
}

void BluetoothCentralService::handleServiceInvalidated(const QUuid& peripheral) {
    if (!isSelected(peripheral)) return;
    const bool established = isEstablished();
    const bool asGuest = m_isGuestMode;
    const QString message = text("connection.bluetooth.secureSetupFailed");
    if (!established) {
        m_pendingDisconnectFailureState = BLEConnectionState::error(message);
        m_pendingDisconnectPeripheralId = peripheral;
    }
    m_centralManager->cancelPeripheralConnection(peripheral);
    resetConnectionState(false);
    setConnectionState(BLEConnectionState::Kind::disconnected);
    if (established) scheduleReconnect(peripheral, asGuest);
    else setConnectionState(BLEConnectionState::error(message));
}

void BluetoothCentralService::handleCentralStateUpdate(BluetoothManagerState state) {
    const auto lose = [this](const QString& message) {
        const std::optional<QUuid> target = m_connectedPeripheral ? m_connectedPeripheral : m_reconnectPeripheral;
        const bool asGuest = m_connectedPeripheral ? m_isGuestMode : m_reconnectAsGuest;
        resetConnectionState(false);
        m_reconnectPeripheral = target;
        m_reconnectAsGuest = asGuest;
        setConnectionState(BLEConnectionState::error(message));
    };
    switch (state) {
    case BluetoothManagerState::unknown: return;
    case BluetoothManagerState::resetting: return lose(text("connection.bluetooth.connectionLost"));
    case BluetoothManagerState::poweredOff: return lose(text("connection.bluetooth.bluetoothOff"));
    case BluetoothManagerState::unsupported: return failBluetoothUnavailable(text("connection.bluetooth.notSupported"));
    case BluetoothManagerState::unauthorized: return failBluetoothUnavailable(text("connection.bluetooth.permissionDenied"));
    case BluetoothManagerState::poweredOn:
        m_logger.info(u"Bluetooth powered on");
        if (m_reconnectPeripheral && !m_connectedPeripheral) {
            setConnectionState(BLEConnectionState::Kind::disconnected);
            performAutomaticReconnect(*m_reconnectPeripheral, m_reconnectAsGuest);
        } else if (m_shouldScanWhenReady && m_connectionState.kind() == BLEConnectionState::Kind::disconnected) {
            start();
        }
        return;
    }
}

void BluetoothCentralService::failBluetoothUnavailable(const QString& message) {
    if (m_connectedPeripheral) {
        m_pendingDisconnectFailureState = BLEConnectionState::error(message);
        m_pendingDisconnectPeripheralId = m_connectedPeripheral;
        m_centralManager->cancelPeripheralConnection(*m_connectedPeripheral);
    }
    resetConnectionState(false);
    m_reconnectPeripheral.reset();
    m_reconnectAsGuest = false;
    m_reconnectAttempts = 0;
    setConnectionState(BLEConnectionState::error(message));
}

void BluetoothCentralService::scheduleReconnect(const QUuid& peripheral, bool asGuest) {
    if (m_reconnectAttempts >= maxReconnectAttempts) {
        m_logger.error(u"Max reconnection attempts reached. User intervention required.");
        setConnectionState(BLEConnectionState::error(text("connection.bluetooth.connectionLost")));
        m_reconnectAttempts = 0;
        m_reconnectPeripheral.reset();
        m_reconnectAsGuest = false;
        m_isAutomaticReconnectInProgress = false;
        return;
    }
    const int attempt = ++m_reconnectAttempts;
    m_reconnectPeripheral = peripheral;
    m_reconnectAsGuest = asGuest;
    const double delay = std::min(30.0, baseReconnectDelay * std::pow(2.0, attempt - 1));
    m_logger.error(u"Unexpected disconnect, reconnecting %ld/%ld in %fs", attempt, maxReconnectAttempts, delay);
    m_reconnectTask.start(std::chrono::milliseconds(qint64(delay * 1000)), [this, peripheral, asGuest] {
        if (m_connectionState.kind() == BLEConnectionState::Kind::disconnected) performAutomaticReconnect(peripheral, asGuest);
    });
}

void BluetoothCentralService::clearTransport() {
    m_authCharacteristic.reset();
    m_commandCharacteristic.reset();
    m_stateCharacteristic.reset();
    m_notesCharacteristic.reset();
    m_sessionToken.reset();
    m_authenticatedDeviceName.reset();
    m_unverifiedDeviceName.reset();
    m_pairingCode.reset();
    m_remoteError.reset();
    m_notesBySlide.clear();
    m_isAuthSubscribed = m_isStateSubscribed = m_isNotesSubscribed = false;
    m_authWriteQueue.clear();
    m_isAuthWriteInFlight = false;
    m_authMessageReassembler.pendingMessages.clear();
    m_commandWriteQueue.clear();
    m_isCommandWriteInFlight = false;
    m_stateMessageReassembler.pendingMessages.clear();
    m_notesMessageReassembler.pendingMessages.clear();
    resetHandshakeState();
}

void BluetoothCentralService::resetConnectionState(bool preserveAuthError) {
    cancelTimers(true);
    m_isAutomaticReconnectInProgress = false;
    m_connectedPeripheral.reset();
    m_connectedPeripheralName.reset();
    clearTransport();
    if (!preserveAuthError) m_authError.reset();
    publish();
}

void BluetoothCentralService::tearDownConnection(const BLEConnectionState& finalState, bool clearAuthError) {
    cancelTimers(true);
    m_reconnectAttempts = 0;
    m_reconnectPeripheral.reset();
    m_reconnectAsGuest = false;
    m_isAutomaticReconnectInProgress = false;
    m_lastStateTimestamp.reset();
    if (m_centralManager) {
        m_centralManager->stopScan();
        if (m_connectedPeripheral) m_centralManager->cancelPeripheralConnection(*m_connectedPeripheral);
    }
    m_connectedPeripheral.reset();
    m_connectedPeripheralName.reset();
    clearTransport();
    if (clearAuthError) m_authError.reset();
    m_discoveredDevices.clear();
    m_connectionState = finalState;
    publish();
}

void BluetoothCentralService::disconnect() {
    m_shouldScanWhenReady = false;
    m_pendingDisconnectFailureState.reset();
    m_pendingDisconnectPeripheralId.reset();
    tearDownConnection(BLEConnectionState::Kind::disconnected, true);
}

}  // namespace tamvelo
