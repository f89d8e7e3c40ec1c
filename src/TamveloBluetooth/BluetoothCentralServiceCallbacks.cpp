// The radio's events, each logged and handed to its handler, and the discovery filter with
// QR pairing.
#include "TamveloBluetooth/BluetoothCentralService.h"

#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"

#include <chrono>

namespace tamvelo {

using namespace std::chrono_literals;

void BluetoothCentralService::centralManagerDidUpdateState() {
    const BluetoothManagerState state = m_centralManager ? m_centralManager->state() : BluetoothManagerState::unknown;
    m_callbackLogger.info(u"Bluetooth state changed: %{public}s", bluetoothManagerStateName(state));
    handleCentralStateUpdate(state);
}

void BluetoothCentralService::centralManagerDidDiscover(const BluetoothDiscoveryReport& report) {
    const QString shown = report.localName ? *report.localName
                        : report.peripheralName ? *report.peripheralName
                                                : text("common.unknown");
    m_callbackLogger.info(u"Discovered: '%{private}s' (advertised=%{private}s) RSSI=%ld hasService=%{bool}d", shown,
                          report.localName.value_or(QStringLiteral("nil")), report.rssi, report.hasService);
    processDiscovery(report);
}

void BluetoothCentralService::centralManagerDidConnect(const QUuid& peripheral, const std::optional<QString>& name) {
    m_callbackLogger.info(u"Connected to '%{private}s'", name.value_or(QStringLiteral("Unknown")));
    handleConnected(peripheral, name);
}

void BluetoothCentralService::centralManagerDidFailToConnect(const QUuid& peripheral, const std::optional<QString>& error) {
    m_callbackLogger.error(u"Failed to connect: %s", error.value_or(QStringLiteral("Unknown error")));
    handleConnectFailure(peripheral, error);
}

void BluetoothCentralService::centralManagerDidDisconnect(const QUuid& peripheral, const std::optional<QString>& name, bool hadError) {
    if (hadError) m_callbackLogger.error(u"Disconnected from '%{private}s' with error", name.value_or(QStringLiteral("Unknown")));
    else m_callbackLogger.info(u"Disconnected from '%{private}s'", name.value_or(QStringLiteral("Unknown")));
    handleDisconnect(peripheral, name, hadError);
}

void BluetoothCentralService::peripheralDidModifyServices(const QUuid& peripheral, const QList<QUuid>& invalidated) {
    if (!invalidated.contains(TamveloBLE::serviceUUID)) return;
    m_callbackLogger.error(u"Tamvelo service was invalidated by the peripheral");
    handleServiceInvalidated(peripheral);
}

void BluetoothCentralService::peripheralDidUpdateValue(const QUuid& peripheral, const QUuid& characteristic,
                                                       const std::optional<QByteArray>& value, const std::optional<QString>& error) {
    if (error) {
        m_callbackLogger.error(u"Value update error for %s: %@", shortName(characteristic), *error);
        return;
    }
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Ignoring stale value callback");
        return;
    }
    if (!value) return;
    if (characteristic == TamveloBLE::Characteristic::auth) handleAuthValue(*value);
    else if (characteristic == TamveloBLE::Characteristic::state) handleStateValue(*value);
    else if (characteristic == TamveloBLE::Characteristic::notes) handleNotesValue(*value);
}

void BluetoothCentralService::peripheralDidWriteValue(const QUuid& peripheral, const QUuid& characteristic,
                                                      const std::optional<QString>& error) {
    if (error) m_callbackLogger.error(u"Write error for %s: %@", shortName(characteristic), *error);
    if (!isSelected(peripheral)) {
        m_logger.debug(u"Ignoring stale write callback");
        return;
    }
    if (characteristic == TamveloBLE::Characteristic::auth) handleAuthWriteResult(error);
    else if (characteristic == TamveloBLE::Characteristic::command) handleCommandWriteResult(error);
    else if (error) m_logger.error(u"Write error: %s", *error);
}

void BluetoothCentralService::processDiscovery(const BluetoothDiscoveryReport& report) {
    if (m_connectionState.kind() != BLEConnectionState::Kind::scanning) {
        m_logger.debug(u"Ignoring queued discovery outside the active scan state");
        return;
    }
    if (!report.hasService) m_logger.debug(u"Service UUID not in advertisement data (overflow); proceeding, scan pre-filtered");
    const auto [hash, name] = deviceIdentity(report.localName, report.peripheralName);
    if (!shouldAcceptDevice(hash, name)) return;
    QList<int>& samples = m_rssiSamples[report.peripheral];
    samples.append(report.rssi);
    while (samples.size() > rssiSampleCount) samples.removeFirst();
    qint64 sum = 0;
    for (int s : samples) sum += s;
    DiscoveredDevice device;
    device.id = report.peripheral;
    device.name = name;
    device.rssi = sum / samples.size();
    device.lastSeen = now();
    device.userIdHash = hash;
    recordDiscoveredDevice(device);
}

bool BluetoothCentralService::shouldAcceptDevice(const std::optional<QString>& hash, const QString& name) const {
    if (m_isGuestMode) return true;
    if (!m_userIdHash) return false;
    if (!hash) {
        if (m_scannedNonce) m_logger.info(u"QR pairing accepting untagged device '%{private}s'", name);
        else m_logger.info(u"Discovered untagged Tamvelo device; verifying during authentication");
        return true;
    }
    if (*hash == *m_userIdHash) return true;
    m_logger.debug(u"Ignoring device '%{private}s', hash mismatch (device: %{private}s, mine: %{private}s)", name, *hash, *m_userIdHash);
    return false;
}

void BluetoothCentralService::recordDiscoveredDevice(const DiscoveredDevice& device) {
    const qsizetype index = m_discoveredDevices.indexOf(device);
    if (index >= 0) {
        m_discoveredDevices[index] = device;
    } else {
        m_discoveredDevices.append(device);
        m_logger.info(u"Discovered device: '%{private}s' hash=%{private}s RSSI=%ld", device.name,
                      device.userIdHash.value_or(QStringLiteral("none")), device.rssi);
    }
    publish();
    if (!m_scannedNonce) return;
    if (device.userIdHash && device.userIdHash == m_userIdHash) {
        m_qrFallbackConnectTask.cancel();
        m_logger.info(u"QR pairing found account-matched device, connecting");
        connect(device, false);
        return;
    }
    scheduleQRFallbackConnect();
}

void BluetoothCentralService::scheduleQRFallbackConnect() {
    if (m_qrFallbackConnectTask.isActive()) return;
    m_qrFallbackConnectTask.start(750ms, [this] {
        if (m_connectionState.kind() != BLEConnectionState::Kind::scanning || !m_scannedNonce) return;
        const DiscoveredDevice* best = nullptr;
        for (const DiscoveredDevice& d : std::as_const(m_discoveredDevices))
            if (!d.userIdHash && (!best || d.rssi > best->rssi)) best = &d;
        if (!best) return;
        m_logger.info(u"QR pairing connecting to strongest untagged nearby device");
        const DiscoveredDevice chosen = *best;
        connect(chosen, false);
    });
}

}  // namespace tamvelo
