#pragma once
// The central role of a Bluetooth LE radio: scan, connect, discover, subscribe, write.
// Implemented over Qt Bluetooth (QtCentralManager) and in-process (LoopbackRadio).
// Peripherals are named by a stable UUID per remote device.
//
// Events reach the delegate on the main thread, in order, and never from inside a call made
// on the manager.
#include "Platform/BluetoothManagerState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace tamvelo {

struct BluetoothDiscoveryReport {
    QUuid peripheral;
    std::optional<QString> localName;       // the advertised local name
    std::optional<QString> peripheralName;  // the name the platform keeps for the device
    int rssi = 0;
    bool hasService = false;  // the advertisement lists the scanned-for service
};

struct RemoteCharacteristic {
    QUuid uuid;
    std::uint8_t properties = 0;
};

class CentralManagerDelegate {
public:
    virtual ~CentralManagerDelegate() = default;
    virtual void centralManagerDidUpdateState() = 0;
    virtual void centralManagerDidDiscover(const BluetoothDiscoveryReport& report) = 0;
    virtual void centralManagerDidConnect(const QUuid& peripheral, const std::optional<QString>& name) = 0;
    virtual void centralManagerDidFailToConnect(const QUuid& peripheral, const std::optional<QString>& error) = 0;
    virtual void centralManagerDidDisconnect(const QUuid& peripheral, const std::optional<QString>& name, bool hadError) = 0;
    virtual void peripheralDidModifyServices(const QUuid& peripheral, const QList<QUuid>& invalidatedServices) = 0;
    virtual void peripheralDidDiscoverServices(const QUuid& peripheral, const std::optional<QList<QUuid>>& services,
                                               const std::optional<QString>& error) = 0;
    virtual void peripheralDidDiscoverCharacteristics(const QUuid& peripheral,
                                                      const std::optional<QList<RemoteCharacteristic>>& characteristics,
                                                      const std::optional<QString>& error) = 0;
    virtual void peripheralDidUpdateNotificationState(const QUuid& peripheral, const QUuid& characteristic,
                                                      bool isNotifying, const std::optional<QString>& error) = 0;
    virtual void peripheralDidUpdateValue(const QUuid& peripheral, const QUuid& characteristic,
                                          const std::optional<QByteArray>& value, const std::optional<QString>& error) = 0;
    virtual void peripheralDidWriteValue(const QUuid& peripheral, const QUuid& characteristic,
                                         const std::optional<QString>& error) = 0;
};

class CentralManager {
public:
    virtual ~CentralManager() = default;

    void setDelegate(CentralManagerDelegate* delegate) { m_delegate = delegate; }

    virtual BluetoothManagerState state() const = 0;
    virtual QString unavailableReason() const { return {}; }

    virtual void scanForPeripherals(const QList<QUuid>& services, bool allowDuplicates) = 0;
    virtual void stopScan() = 0;
    virtual void connect(const QUuid& peripheral) = 0;
    virtual void cancelPeripheralConnection(const QUuid& peripheral) = 0;
    virtual void discoverServices(const QUuid& peripheral, const QList<QUuid>& services) = 0;
    virtual void discoverCharacteristics(const QUuid& peripheral, const QUuid& service, const QList<QUuid>& characteristics) = 0;
    virtual void setNotifyValue(const QUuid& peripheral, const QUuid& characteristic, bool enabled) = 0;
    virtual void writeValue(const QUuid& peripheral, const QUuid& characteristic, const QByteArray& value, bool withResponse) = 0;
    // The largest value one write takes (ATT MTU less 3).
    virtual int maximumWriteValueLength(const QUuid& peripheral, bool withResponse) const = 0;

protected:
    CentralManagerDelegate* delegate() const { return m_delegate; }

private:
    CentralManagerDelegate* m_delegate = nullptr;
};

}  // namespace tamvelo
