#include "Platform/BlueZPeripheralManager.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QMetaObject>

namespace tamvelo {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

}  // namespace tamvelo

Q_DECLARE_METATYPE(tamvelo::InterfaceMap)
Q_DECLARE_METATYPE(tamvelo::ManagedObjects)

namespace tamvelo {

namespace {
const QString kBlueZ = QStringLiteral("org.bluez");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kGattManager = QStringLiteral("org.bluez.GattManager1");
const QString kAdvertisingManager = QStringLiteral("org.bluez.LEAdvertisingManager1");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kService = QStringLiteral("org.bluez.GattService1");
const QString kCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");
const QString kAdvertisement = QStringLiteral("org.bluez.LEAdvertisement1");

QString uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces); }

QStringList flagsOf(std::uint8_t properties) {
    QStringList flags;
    if (properties & 0x02) flags << QStringLiteral("read");
    if (properties & 0x04) flags << QStringLiteral("write-without-response");
    if (properties & 0x08) flags << QStringLiteral("write");
    if (properties & 0x10) flags << QStringLiteral("notify");
    if (properties & 0x20) flags << QStringLiteral("indicate");
    return flags;
}

// BlueZ turns these D-Bus error names into the matching attribute-protocol errors.
QString errorName(AttResult result) {
    switch (result) {
    case AttResult::readNotPermitted:
    case AttResult::writeNotPermitted: return QStringLiteral("org.bluez.Error.NotPermitted");
    case AttResult::invalidOffset: return QStringLiteral("org.bluez.Error.InvalidOffset");
    case AttResult::invalidAttributeValueLength: return QStringLiteral("org.bluez.Error.InvalidValueLength");
    default: return QStringLiteral("org.bluez.Error.Failed");
    }
}

const QUuid kCentralNamespace{0x3c1e8f20, 0x54b7, 0x4b0e, 0x9d, 0x31, 0x6f, 0x0a, 0x52, 0x8e, 0x17, 0x44};
}  // namespace

const QString BlueZPeripheralManager::rootPath = QStringLiteral("/com/tamvelo/peripheral");

QUuid BlueZPeripheralManager::centralId(const QString& devicePath) {
    return QUuid::createUuidV5(kCentralNamespace, devicePath);
}

class BlueZPeripheralManager::Objects final : public QDBusVirtualObject {
public:
    explicit Objects(BlueZPeripheralManager& owner) : m_owner(owner) {}
    QString introspect(const QString& path) const override {
        if (path == rootPath)
            return QStringLiteral("<interface name=\"org.freedesktop.DBus.ObjectManager\"><method name=\"GetManagedObjects\">"
                                  "<arg type=\"a{oa{sa{sv}}}\" direction=\"out\"/></method></interface>");
        return {};
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override { return m_owner.handleMessage(message); }

private:
    BlueZPeripheralManager& m_owner;
};

BlueZPeripheralManager::BlueZPeripheralManager(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    if (!m_bus.isConnected()) {
        setState(BluetoothManagerState::unsupported, QStringLiteral("The system message bus is not reachable, so Bluetooth cannot be used."));
        return;
    }
    m_objects = std::make_unique<Objects>(*this);
    m_bus.registerVirtualObject(rootPath, m_objects.get(), QDBusConnection::SubPath);
    m_bus.connect(kBlueZ, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this, SLOT(onInterfacesChanged()));
    m_bus.connect(kBlueZ, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this, SLOT(onInterfacesChanged()));
    m_bus.connect(kBlueZ, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onDevicePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    refreshAdapter();
}

BlueZPeripheralManager::~BlueZPeripheralManager() {
    *m_alive = false;
    if (m_bus.isConnected()) {
        if (m_advertising) stopAdvertising();
        if (m_registered) removeAllServices();
        m_bus.unregisterObject(rootPath, QDBusConnection::UnregisterTree);
    }
}

void BlueZPeripheralManager::post(std::function<void()> event) {
    QMetaObject::invokeMethod(this, [alive = m_alive, event = std::move(event)] {
        if (*alive) event();
    }, Qt::QueuedConnection);
}

void BlueZPeripheralManager::setState(BluetoothManagerState state, const QString& reason) {
    if (state == m_state && reason == m_reason) return;
    m_state = state;
    m_reason = reason;
    if (state != BluetoothManagerState::poweredOn) {
        m_registered = false;
        m_advertising = false;
    }
    post([this] {
        if (delegate()) delegate()->peripheralManagerDidUpdateState();
    });
}

void BlueZPeripheralManager::refreshAdapter() {
    auto call = m_bus.asyncCall(QDBusMessage::createMethodCall(kBlueZ, QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects")));
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            m_adapterPath.clear();
            return setState(BluetoothManagerState::unsupported,
                            QStringLiteral("The Bluetooth service (BlueZ) is not running on this computer."));
        }
        const ManagedObjects objects = qdbus_cast<ManagedObjects>(reply.arguments().value(0));
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            const InterfaceMap& interfaces = it.value();
            if (!interfaces.contains(kAdapter) || !interfaces.contains(kGattManager) || !interfaces.contains(kAdvertisingManager))
                continue;
            m_adapterPath = it.key().path();
            const bool powered = interfaces.value(kAdapter).value(QStringLiteral("Powered")).toBool();
            return setState(powered ? BluetoothManagerState::poweredOn : BluetoothManagerState::poweredOff,
                            powered ? QString() : QStringLiteral("The Bluetooth adapter is switched off."));
        }
        m_adapterPath.clear();
        setState(BluetoothManagerState::unsupported, QStringLiteral("No Bluetooth adapter that can advertise was found."));
    });
}

void BlueZPeripheralManager::onInterfacesChanged() { refreshAdapter(); }

void BlueZPeripheralManager::onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&,
                                                       const QDBusMessage& message) {
    if (interface == kAdapter && message.path() == m_adapterPath && changed.contains(QStringLiteral("Powered"))) {
        const bool powered = changed.value(QStringLiteral("Powered")).toBool();
        setState(powered ? BluetoothManagerState::poweredOn : BluetoothManagerState::poweredOff,
                 powered ? QString() : QStringLiteral("The Bluetooth adapter is switched off."));
        return;
    }
    if (interface != kDevice || !changed.contains(QStringLiteral("Connected")) || changed.value(QStringLiteral("Connected")).toBool())
        return;
    const QUuid central = centralId(message.path());
    if (!m_centralPaths.remove(central) || !m_service || !delegate()) return;
    m_mtu.remove(central);
    for (int index : std::as_const(m_notifying))
        delegate()->peripheralManagerCentralDidUnsubscribe(central, m_service->characteristics.value(index).uuid);
}

QString BlueZPeripheralManager::characteristicPath(int index) const {
    return rootPath + QStringLiteral("/service0/char") + QString::number(index);
}

void BlueZPeripheralManager::addService(GattServiceHandle service) {
    m_service = service;
    m_values.clear();
    m_notifying.clear();
    if (m_state != BluetoothManagerState::poweredOn || m_adapterPath.isEmpty()) {
        post([this, service] {
            if (delegate()) delegate()->peripheralManagerDidAddService(service, QStringLiteral("Bluetooth is not available"));
        });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kBlueZ, m_adapterPath, kGattManager, QStringLiteral("RegisterApplication"));
    call << QVariant::fromValue(QDBusObjectPath(rootPath)) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, service](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        std::optional<QString> error;
        if (reply.type() == QDBusMessage::ErrorMessage) error = reply.errorName();
        else if (service == m_service) m_registered = true;
        if (delegate()) delegate()->peripheralManagerDidAddService(service, error);
    });
}

void BlueZPeripheralManager::removeAllServices() {
    if (m_registered && !m_adapterPath.isEmpty()) {
        QDBusMessage call = QDBusMessage::createMethodCall(kBlueZ, m_adapterPath, kGattManager, QStringLiteral("UnregisterApplication"));
        call << QVariant::fromValue(QDBusObjectPath(rootPath));
        m_bus.asyncCall(call);
    }
    m_registered = false;
    m_service.reset();
    m_values.clear();
    m_notifying.clear();
    m_centralPaths.clear();
    m_mtu.clear();
}

void BlueZPeripheralManager::startAdvertising(const QString& localName, const QList<QUuid>& serviceUUIDs) {
    m_localName = localName;
    m_advertisedServices = serviceUUIDs;
    if (m_state != BluetoothManagerState::poweredOn || m_adapterPath.isEmpty()) {
        post([this] {
            if (delegate()) delegate()->peripheralManagerDidStartAdvertising(QStringLiteral("Bluetooth is not available"));
        });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kBlueZ, m_adapterPath, kAdvertisingManager, QStringLiteral("RegisterAdvertisement"));
    call << QVariant::fromValue(QDBusObjectPath(rootPath + QStringLiteral("/advertisement0"))) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        std::optional<QString> error;
        if (reply.type() == QDBusMessage::ErrorMessage) error = reply.errorName();
        else m_advertising = true;
        if (delegate()) delegate()->peripheralManagerDidStartAdvertising(error);
    });
}

void BlueZPeripheralManager::stopAdvertising() {
    if (!m_advertising || m_adapterPath.isEmpty()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kBlueZ, m_adapterPath, kAdvertisingManager, QStringLiteral("UnregisterAdvertisement"));
    call << QVariant::fromValue(QDBusObjectPath(rootPath + QStringLiteral("/advertisement0")));
    m_bus.asyncCall(call);
    m_advertising = false;
}

bool BlueZPeripheralManager::updateValue(const QByteArray& value, const QUuid& characteristic, const QUuid&) {
    if (!m_service) return true;
    for (int i = 0; i < m_service->characteristics.size(); ++i) {
        if (m_service->characteristics[i].uuid != characteristic) continue;
        m_values[i] = value;
        QDBusMessage signal = QDBusMessage::createSignal(characteristicPath(i), kProperties, QStringLiteral("PropertiesChanged"));
        signal << kCharacteristic << QVariantMap{{QStringLiteral("Value"), value}} << QStringList();
        m_bus.send(signal);
    }
    return true;
}

int BlueZPeripheralManager::maximumUpdateValueLength(const QUuid& central) const { return m_mtu.value(central, 23) - 3; }

bool BlueZPeripheralManager::handleMessage(const QDBusMessage& message) {
    const QString path = message.path();
    const QString member = message.member();
    const QString servicePath = rootPath + QStringLiteral("/service0");
    const QString advertisementPath = rootPath + QStringLiteral("/advertisement0");
    int index = -1;
    if (m_service)
        for (int i = 0; i < m_service->characteristics.size(); ++i)
            if (path == characteristicPath(i)) index = i;

    const auto characteristicProperties = [&](int i) {
        const GattCharacteristic& c = m_service->characteristics[i];
        return QVariantMap{{QStringLiteral("UUID"), uuidText(c.uuid)},
                           {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(servicePath))},
                           {QStringLiteral("Flags"), flagsOf(c.properties)},
                           {QStringLiteral("Notifying"), m_notifying.contains(i)},
                           {QStringLiteral("Value"), m_values.value(i)}};
    };
    const auto serviceProperties = [&] {
        return QVariantMap{{QStringLiteral("UUID"), uuidText(m_service->uuid)}, {QStringLiteral("Primary"), m_service->isPrimary}};
    };
    const auto advertisementProperties = [&] {
        QStringList uuids;
        for (const QUuid& u : std::as_const(m_advertisedServices)) uuids << uuidText(u);
        return QVariantMap{{QStringLiteral("Type"), QStringLiteral("peripheral")},
                           {QStringLiteral("ServiceUUIDs"), uuids},
                           {QStringLiteral("LocalName"), m_localName}};
    };
    const auto reply = [&](const QVariantList& arguments = {}) {
        QDBusMessage r = message.createReply(arguments);
        m_bus.send(r);
        return true;
    };

    if (message.interface() == kObjectManager && member == QLatin1String("GetManagedObjects") && path == rootPath) {
        ManagedObjects objects;
        if (m_service) {
            objects.insert(QDBusObjectPath(servicePath), InterfaceMap{{kService, serviceProperties()}});
            for (int i = 0; i < m_service->characteristics.size(); ++i)
                objects.insert(QDBusObjectPath(characteristicPath(i)), InterfaceMap{{kCharacteristic, characteristicProperties(i)}});
        }
        return reply({QVariant::fromValue(objects)});
    }
    if (message.interface() == kProperties) {
        std::optional<std::pair<QString, QVariantMap>> props;
        if (index >= 0) props = {kCharacteristic, characteristicProperties(index)};
        else if (path == servicePath && m_service) props = {kService, serviceProperties()};
        else if (path == advertisementPath) props = {kAdvertisement, advertisementProperties()};
        if (!props) return false;
        const QString requested = message.arguments().value(0).toString();
        if (member == QLatin1String("GetAll")) return reply({QVariant::fromValue(requested == props->first ? props->second : QVariantMap())});
        if (member == QLatin1String("Get")) {
            const QString name = message.arguments().value(1).toString();
            if (requested != props->first || !props->second.contains(name)) {
                m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such property")));
                return true;
            }
            return reply({QVariant::fromValue(QDBusVariant(props->second.value(name)))});
        }
        return false;
    }
    if (message.interface() == kAdvertisement && member == QLatin1String("Release")) {
        m_advertising = false;
        return reply();
    }
    if (index < 0 || message.interface() != kCharacteristic) return false;
    if (member == QLatin1String("WriteValue")) {
        handleWrite(message, index);
        return true;
    }
    if (member == QLatin1String("ReadValue")) {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
        const QUuid central = centralId(options.value(QStringLiteral("device")).value<QDBusObjectPath>().path());
        const AttResult result = delegate() ? delegate()->peripheralManagerDidReceiveReadRequest(central, m_service->characteristics[index].uuid)
                                            : AttResult::readNotPermitted;
        m_bus.send(message.createErrorReply(errorName(result), QStringLiteral("Reading is not permitted")));
        return true;
    }
    if (member == QLatin1String("StartNotify")) {
        m_notifying.insert(index);
        // Centrals already known are subscribed now; others when their first write shows them.
        if (delegate())
            for (auto it = m_centralPaths.cbegin(); it != m_centralPaths.cend(); ++it)
                delegate()->peripheralManagerCentralDidSubscribe(it.key(), m_service->characteristics[index].uuid);
        return reply();
    }
    if (member == QLatin1String("StopNotify")) {
        m_notifying.remove(index);
        return reply();
    }
    return false;
}

void BlueZPeripheralManager::handleWrite(const QDBusMessage& message, int index) {
    const QByteArray value = message.arguments().value(0).toByteArray();
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
    const QString devicePath = options.value(QStringLiteral("device")).value<QDBusObjectPath>().path();
    const QUuid central = centralId(devicePath);
    if (const int mtu = options.value(QStringLiteral("mtu")).toInt(); mtu > 0) m_mtu.insert(central, mtu);
    if (!delegate()) {
        m_bus.send(message.createErrorReply(QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("Not ready")));
        return;
    }
    if (!devicePath.isEmpty() && !m_centralPaths.contains(central)) {
        m_centralPaths.insert(central, devicePath);
        for (int i : std::as_const(m_notifying)) delegate()->peripheralManagerCentralDidSubscribe(central, m_service->characteristics[i].uuid);
    }
    const GattWriteRequest request{central, m_service->characteristics[index].uuid, value,
                                   options.value(QStringLiteral("offset")).toInt()};
    const AttResult result = delegate()->peripheralManagerDidReceiveWriteRequests({request});
    if (result != AttResult::success) {
        m_bus.send(message.createErrorReply(errorName(result), QStringLiteral("Write refused")));
        return;
    }
    m_bus.send(message.createReply());
    delegate()->peripheralManagerHandleAcceptedWrite(request);
}

}  // namespace tamvelo
