#pragma once
// The central role over Qt Bluetooth (BlueZ on Linux): QBluetoothDeviceDiscoveryAgent scans,
// one QLowEnergyController per connected peripheral connects, discovers and talks to it.
//
// - Peripherals are named by a UUID derived from the device address, stable across scans.
// - The power state comes from the local adapter (QBluetoothLocalDevice); without BlueZ or
//   without an adapter the state is unsupported, and unavailableReason() says which.
// - A discovery error changes the state the way the platform error means it (adapter off,
//   adapter gone); any other discovery error ends the scan and is kept as the reason.
// - Notifications are switched by writing the characteristic's client configuration.
// Events are queued to the main thread, never delivered from inside a call on the manager.
#include "Platform/CentralManager.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

namespace tamvelo {

class QtCentralManager final : public QObject, public CentralManager {
    Q_OBJECT
public:
    explicit QtCentralManager(QObject* parent = nullptr);
    ~QtCentralManager() override;

    BluetoothManagerState state() const override { return m_state; }
    QString unavailableReason() const override { return m_reason; }

    void scanForPeripherals(const QList<QUuid>& services, bool allowDuplicates) override;
    void stopScan() override;
    void connect(const QUuid& peripheral) override;
    void cancelPeripheralConnection(const QUuid& peripheral) override;
    void discoverServices(const QUuid& peripheral, const QList<QUuid>& services) override;
    void discoverCharacteristics(const QUuid& peripheral, const QUuid& service, const QList<QUuid>& characteristics) override;
    void setNotifyValue(const QUuid& peripheral, const QUuid& characteristic, bool enabled) override;
    void writeValue(const QUuid& peripheral, const QUuid& characteristic, const QByteArray& value, bool withResponse) override;
    int maximumWriteValueLength(const QUuid& peripheral, bool withResponse) const override;

    // The stable peripheral id of a device address (or, where the platform hides addresses,
    // of its device UUID).
    static QUuid peripheralId(const QBluetoothDeviceInfo& device);

    // What a discovery error means for the radio: the state it leaves and the reason shown.
    // An error that says nothing about the radio keeps the current state.
    struct DiscoveryErrorEffect {
        std::optional<BluetoothManagerState> state;
        QString reason;
    };
    static DiscoveryErrorEffect effectOfDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error);

private:
    struct Link;

    void refreshAdapterState();
    void setState(BluetoothManagerState state, const QString& reason);
    void post(std::function<void()> event);
    void onDeviceSeen(const QBluetoothDeviceInfo& device);
    void onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error);
    void onDiscoveryFinished();
    void ensureAgent();
    Link* link(const QUuid& peripheral) const;
    QLowEnergyService* serviceOf(const QUuid& peripheral, const QUuid& characteristic) const;
    void watchService(const QUuid& peripheral, QLowEnergyService* service);
    void dropLink(const QUuid& peripheral);

    std::unique_ptr<QBluetoothLocalDevice> m_localDevice;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
    BluetoothManagerState m_state = BluetoothManagerState::unknown;
    QString m_reason;
    bool m_scanning = false;
    bool m_allowDuplicates = false;
    QList<QUuid> m_scanServices;
    QHash<QUuid, QBluetoothDeviceInfo> m_seen;  // devices of this run, by peripheral id
    QHash<QUuid, std::shared_ptr<Link>> m_links;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tamvelo
