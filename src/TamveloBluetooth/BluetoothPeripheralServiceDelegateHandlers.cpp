// The radio's events: its state, the service and advertising reports, subscriptions, room in
// the transmit queue, and the write and read requests of controllers.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloCore/TamveloBLE.h"

namespace tamvelo {

namespace {
QString shortCharacteristic(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper().right(6); }
}  // namespace

void BluetoothPeripheralService::peripheralManagerDidUpdateState() {
    const BluetoothManagerState state = m_manager ? m_manager->state() : BluetoothManagerState::unknown;
    m_delegateLogger.info(u"Peripheral manager state: %{public}s", bluetoothManagerStateName(state));
    handlePeripheralManagerState(state);
    emit radioStateChanged();
}

void BluetoothPeripheralService::handlePeripheralManagerState(BluetoothManagerState state) {
    const auto unavailable = [this](const char16_t* line, const char* key) {
        m_logger.error(line);
        resetServiceState();
        setRadioError(key);
    };
    switch (state) {
    case BluetoothManagerState::resetting:
        return unavailable(u"Bluetooth peripheral manager is resetting", "connection.bluetooth.connectionLost");
    case BluetoothManagerState::unsupported:
        return unavailable(u"Bluetooth unsupported on this device", "connection.bluetooth.notSupported");
    case BluetoothManagerState::unauthorized:
        return unavailable(u"Bluetooth unauthorized", "connection.bluetooth.permissionDenied");
    case BluetoothManagerState::poweredOff:
        return unavailable(u"Bluetooth powered off", "connection.bluetooth.bluetoothOff");
    case BluetoothManagerState::poweredOn:
        m_logger.info(u"Bluetooth powered on (shouldAdvertise: %{bool}d, userId: %{bool}d, serviceReady: %{bool}d)",
                      m_shouldAdvertiseWhenReady, m_userId.has_value(), m_isServiceReady);
        setLastError(std::nullopt);
        if (m_shouldAdvertiseWhenReady) startAdvertising();
        return;
    case BluetoothManagerState::unknown:
        return;
    }
}

void BluetoothPeripheralService::peripheralManagerDidAddService(const GattServiceHandle& service, const std::optional<QString>& error) {
    if (error) m_delegateLogger.error(u"Failed to add service: %@", *error);
    else m_delegateLogger.info(u"Service added successfully");
    if (!m_service || m_service != service) {
        m_logger.debug(u"Ignoring stale service-registration callback");
        return;
    }
    if (error) {
        m_logger.error(u"Failed to add service: %@", *error);
        m_isServiceReady = false;
        setLastError(text("connection.bluetooth.connectionError"));
        m_service.reset();
        return;
    }
    m_logger.info(u"Secure service added successfully (shouldAdvertise: %{bool}d, userId: %{bool}d)", m_shouldAdvertiseWhenReady,
                  m_userId.has_value());
    m_isServiceReady = true;
    if (m_shouldAdvertiseWhenReady && m_isAccountSecretResolutionComplete && m_userId) beginAdvertising(*m_userId);
}

void BluetoothPeripheralService::peripheralManagerDidStartAdvertising(const std::optional<QString>& error) {
    if (error) m_delegateLogger.error(u"Advertising failed: %@", *error);
    else m_delegateLogger.info(u"Advertising started");
    m_isStartingAdvertising = false;
    if (error) {
        m_logger.error(u"Failed to start advertising: %@", *error);
        setAdvertising(false);
        setLastError(text("connection.bluetooth.connectionError"));
        return;
    }
    if (!m_shouldAdvertiseWhenReady) {
        peripheralManager().stopAdvertising();
        setAdvertising(false);
        return;
    }
    m_logger.info(u"Advertising started");
    setAdvertising(true);
    setLastError(std::nullopt);
}

void BluetoothPeripheralService::peripheralManagerCentralDidSubscribe(const QUuid& central, const QUuid& characteristic) {
    m_delegateLogger.info(u"Central %s subscribed to %s", shortId(central), shortCharacteristic(characteristic));
    handleSubscription(central, characteristic);
}

void BluetoothPeripheralService::peripheralManagerCentralDidUnsubscribe(const QUuid& central, const QUuid& characteristic) {
    m_delegateLogger.info(u"Central %s unsubscribed from %s", shortId(central), shortCharacteristic(characteristic));
    handleUnsubscription(central, characteristic);
}

void BluetoothPeripheralService::peripheralManagerIsReadyToUpdateSubscribers() {
    m_delegateLogger.info(u"Ready to update subscribers (queue cleared)");
    sendPendingUpdates();
}

void BluetoothPeripheralService::handleSubscription(const QUuid& central, const QUuid& characteristic) {
    m_logger.info(u"Central %s subscribed to %s", shortId(central), shortCharacteristic(characteristic));
    const bool isAuth = characteristic == TamveloBLE::Characteristic::auth;
    auto found = m_connectedCentrals.find(central);
    if (found == m_connectedCentrals.end()) {
        ConnectedCentral record;
        record.id = central;
        record.securityManager = std::make_shared<BLESecurityManager>();
        record.securityManager->setAccountKey(m_accountKey);
        record.subscribedCharacteristics = {characteristic};
        record.connectedAt = now();
        m_connectedCentrals.insert(central, record);
        m_logger.info(u"New central connected: %s", shortId(central));
        if (m_connectedCentrals.size() >= TamveloBLE::Security::maxTotalConnections && m_isAdvertising) {
            peripheralManager().stopAdvertising();
            m_isStartingAdvertising = false;
            setAdvertising(false);
            m_logger.info(u"Connection limit reached, stopped advertising");
        }
    } else {
        const bool wasSubscribed = found->subscribedCharacteristics.contains(characteristic);
        found->subscribedCharacteristics.insert(characteristic);
        if (!(isAuth && !wasSubscribed)) {
            updateConnectionState();
            return;
        }
        // A new subscription to the auth characteristic starts a new handshake.
        found->isAuthenticated = false;
        found->sessionCrypto.reset();
        found->requiresPairingConfirmation = false;
        found->securityManager->resetForNewConnection();
        if (auto commands = m_commandMessageReassemblers.find(central); commands != m_commandMessageReassemblers.end())
            commands->pendingMessages.clear();
    }
    if (isAuth) m_authMessageReassemblers.insert(central, BLEPayloadReassembler{});
    startAuthenticationTimeout(central);
    updateConnectionState();
}

void BluetoothPeripheralService::handleUnsubscription(const QUuid& central, const QUuid& characteristic) {
    m_logger.info(u"Central %s unsubscribed from %s", shortId(central), shortCharacteristic(characteristic));
    auto found = m_connectedCentrals.find(central);
    if (found == m_connectedCentrals.end()) return;
    found->subscribedCharacteristics.remove(characteristic);
    if (characteristic == TamveloBLE::Characteristic::state || characteristic == TamveloBLE::Characteristic::auth)
        removeCentral(central);
}

AttResult BluetoothPeripheralService::peripheralManagerDidReceiveWriteRequests(const QList<GattWriteRequest>& requests) {
    m_delegateLogger.info(u"Received %ld write request(s)", requests.size());
    if (requests.isEmpty()) {
        m_delegateLogger.error(u"Received empty write requests array");
        return AttResult::unlikelyError;
    }
    for (const GattWriteRequest& request : requests) {
        const QString name = shortCharacteristic(request.characteristic);
        if (request.offset != 0) {
            m_delegateLogger.error(u"Write to %s rejected: nonzero offset", name);
            return AttResult::invalidOffset;
        }
        if (request.characteristic != TamveloBLE::Characteristic::auth && request.characteristic != TamveloBLE::Characteristic::command) {
            m_delegateLogger.error(u"Write to %s rejected: characteristic is not writable", name);
            return AttResult::writeNotPermitted;
        }
        if (!request.value) {
            m_delegateLogger.error(u"Write to %s rejected: no data", name);
            return AttResult::invalidAttributeValueLength;
        }
        if (request.value->size() > BLEPayloadTransport::frameCeiling) {
            m_delegateLogger.error(u"Write to %s rejected: data too large (%ld bytes)", name, request.value->size());
            return AttResult::invalidAttributeValueLength;
        }
        m_delegateLogger.debug(u"Write to %s: %ld bytes", name, request.value->size());
    }
    return AttResult::success;
}

void BluetoothPeripheralService::peripheralManagerHandleAcceptedWrite(const GattWriteRequest& request) {
    if (!request.value) return;
    if (m_controllerRemovalTasks.contains(request.central)) {
        m_logger.debug(u"Ignoring write from a controller pending removal");
        return;
    }
    if (request.characteristic == TamveloBLE::Characteristic::auth) {
        handleAuthenticationWrite(*request.value, request.central);
    } else if (request.characteristic == TamveloBLE::Characteristic::command) {
        const auto found = m_connectedCentrals.constFind(request.central);
        if (found != m_connectedCentrals.cend() && found->isAuthenticated) handleCommandWrite(*request.value, request.central);
        else m_logger.error(u"Rejecting command from unauthenticated central %s", shortId(request.central));
    }
}

AttResult BluetoothPeripheralService::peripheralManagerDidReceiveReadRequest(const QUuid&, const QUuid& characteristic) {
    m_delegateLogger.debug(u"Read request for %s", shortCharacteristic(characteristic));
    return AttResult::readNotPermitted;
}

void BluetoothPeripheralService::handleAuthenticationWrite(const QByteArray& data, const QUuid& central) {
    const auto found = m_connectedCentrals.constFind(central);
    if (found == m_connectedCentrals.cend()) {
        m_logger.error(u"Ignoring authentication write from an unsubscribed central");
        return;
    }
    if (found->isAuthenticated) {
        m_logger.debug(u"Ignoring authentication payload from an authenticated central");
        return;
    }
    auto result = reassembler(m_authMessageReassemblers, central).accept(data, now());
    if (result.outcome == BLEPayloadReassembler::Result::Outcome::rejected) return rejectMalformedAuthenticationFrame(central);
    if (result.outcome == BLEPayloadReassembler::Result::Outcome::incomplete) {
        m_logger.debug(u"Received authentication fragment");
        return;
    }
    BLEAuthMessage message;
    try {
        message = BLEAuthMessage::decode(result.message);
    } catch (const std::exception&) {
        return rejectMalformedAuthenticationFrame(central);
    }
    if (const auto* request = message.as<BLEAuthMessage::authRequest>()) return handleAuthRequest(*request, central);
    if (const auto* response = message.as<BLEAuthMessage::challengeResponse>())
        return handleChallengeResponse(response->signature, response->pairingCodeConfirmed, central);
    m_logger.error(u"Rejecting unexpected authentication message type");
    rejectMalformedAuthenticationFrame(central);
}

}  // namespace tamvelo
