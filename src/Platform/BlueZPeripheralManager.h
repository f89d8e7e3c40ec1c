#pragma once
// The peripheral role over BlueZ's D-Bus API: the GATT service is an application object tree
// registered with org.bluez.GattManager1, the advertisement an object registered with
// org.bluez.LEAdvertisingManager1, both exported under one path by a QDBusVirtualObject.
//
// What BlueZ's API gives differs from a per-central radio, and is bridged here:
// - StartNotify carries no device, so a central is known from its first write ("device"
//   option) and is then reported as subscribed to the characteristics that notify; it is
//   reported unsubscribed when BlueZ says the device disconnected.
// - A notification (PropertiesChanged on "Value") reaches every subscribed device; payloads
//   sealed for one controller cannot be opened by the others, which drop them
//   (notifiesEverySubscriber() tells the service, which guards its unsealed handshake).
// - The per-central value size comes from the "mtu" write option (less 3), 20 until known.
// Without a bus, without bluetoothd or without an adapter the state is unsupported, and
// unavailableReason() says which.
#include "Platform/PeripheralManager.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>

class QDBusMessage;

namespace tamvelo {

class BlueZPeripheralManager final : public QObject, public PeripheralManager {
    Q_OBJECT
public:
    // Uses the system bus unless another connection is given (tests use a private bus).
    explicit BlueZPeripheralManager(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~BlueZPeripheralManager() override;

    BluetoothManagerState state() const override { return m_state; }
    QString unavailableReason() const override { return m_reason; }
    void addService(GattServiceHandle service) override;
    void removeAllServices() override;
    void startAdvertising(const QString& localName, const QList<QUuid>& serviceUUIDs) override;
    void stopAdvertising() override;
    bool updateValue(const QByteArray& value, const QUuid& characteristic, const QUuid& central) override;
    int maximumUpdateValueLength(const QUuid& central) const override;
    bool notifiesEverySubscriber() const override { return true; }

    static const QString rootPath;  // where the application's objects live
    // The stable central id of a BlueZ device object path.
    static QUuid centralId(const QString& devicePath);

private slots:
    void onInterfacesChanged();
    void onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                                   const QDBusMessage& message);

private:
    class Objects;
    friend class Objects;

    void refreshAdapter();
    void setState(BluetoothManagerState state, const QString& reason);
    void post(std::function<void()> event);
    bool handleMessage(const QDBusMessage& message);
    void handleWrite(const QDBusMessage& message, int characteristicIndex);
    QString characteristicPath(int index) const;

    QDBusConnection m_bus;
    std::unique_ptr<Objects> m_objects;
    BluetoothManagerState m_state = BluetoothManagerState::unknown;
    QString m_reason;
    QString m_adapterPath;
    GattServiceHandle m_service;
    bool m_registered = false;
    bool m_advertising = false;
    QString m_localName;
    QList<QUuid> m_advertisedServices;
    QHash<int, QByteArray> m_values;       // characteristic index -> last value
    QSet<int> m_notifying;                 // characteristic indexes with StartNotify in force
    QHash<QUuid, QString> m_centralPaths;  // known centrals -> device object path
    QHash<QUuid, int> m_mtu;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tamvelo
