#include "Platform/QtCentralManager.h"

#include "Platform/Log.h"

#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QMetaObject>
#include <deque>

namespace tamvelo {

namespace {
const QUuid kPeripheralNamespace{0x8b0f6c4e, 0x21d3, 0x4f6a, 0xa5, 0x0c, 0x3e, 0x71, 0x9d, 0x24, 0xb8, 0x55};
const Logger& centralLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("QtCentral"));
    return logger;
}
QString adapterOffReason() { return QStringLiteral("The Bluetooth adapter is switched off."); }
QString noAdapterReason() { return QStringLiteral("No Bluetooth adapter was found on this computer."); }
}  // namespace

struct QtCentralManager::Link {
    QUuid id;
    std::optional<QString> name;
    std::unique_ptr<QLowEnergyController> controller;
    QHash<QUuid, std::shared_ptr<QLowEnergyService>> services;
    QList<QUuid> wantedServices;
    bool connected = false;
    bool hadError = false;
    std::deque<QUuid> pendingWrites;                 // characteristics with a write awaiting its answer
    std::deque<std::pair<QUuid, bool>> pendingNotify;  // characteristic, enabling
};

QtCentralManager::QtCentralManager(QObject* parent) : QObject(parent) { refreshAdapterState(); }

QtCentralManager::~QtCentralManager() {
    *m_alive = false;
    if (m_agent) {
        m_agent->disconnect(this);
        m_agent->stop();
    }
    // Each link lets go of its signals before it is closed, so closing reports nothing back.
    const QList<QUuid> ids = m_links.keys();
    for (const QUuid& id : ids) dropLink(id);
}

QUuid QtCentralManager::peripheralId(const QBluetoothDeviceInfo& device) {
    const QString key = device.address().isNull() ? device.deviceUuid().toString(QUuid::WithoutBraces) : device.address().toString();
    return QUuid::createUuidV5(kPeripheralNamespace, key);
}

QtCentralManager::DiscoveryErrorEffect QtCentralManager::effectOfDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error) {
    using E = QBluetoothDeviceDiscoveryAgent::Error;
    switch (error) {
    case E::NoError: return {};
    case E::PoweredOffError: return {BluetoothManagerState::poweredOff, adapterOffReason()};
    case E::InvalidBluetoothAdapterError: return {BluetoothManagerState::unsupported, noAdapterReason()};
    case E::UnsupportedPlatformError:
    case E::UnsupportedDiscoveryMethod:
        return {BluetoothManagerState::unsupported, QStringLiteral("This computer's Bluetooth cannot scan for Bluetooth LE devices.")};
    case E::MissingPermissionsError:
        return {BluetoothManagerState::unauthorized, QStringLiteral("Tamvelo is not allowed to use Bluetooth.")};
    default: return {std::nullopt, QStringLiteral("Scanning for Bluetooth devices failed.")};
    }
}

void QtCentralManager::post(std::function<void()> event) {
    QMetaObject::invokeMethod(this, [alive = m_alive, event = std::move(event)] {
        if (*alive) event();
    }, Qt::QueuedConnection);
}

void QtCentralManager::setState(BluetoothManagerState state, const QString& reason) {
    if (state == m_state && reason == m_reason) return;
    const bool stateChanged = state != m_state;
    m_state = state;
    m_reason = reason;
    if (!stateChanged) return;
    if (state != BluetoothManagerState::poweredOn) {
        // The radio is gone: scans and links end with it, as they do on a platform radio.
        m_scanning = false;
        if (m_agent) m_agent->stop();
        const QList<QUuid> ids = m_links.keys();
        for (const QUuid& id : ids) dropLink(id);
    }
    post([this] {
        if (delegate()) delegate()->centralManagerDidUpdateState();
    });
}

void QtCentralManager::refreshAdapterState() {
    const QList<QBluetoothHostInfo> adapters = QBluetoothLocalDevice::allDevices();
    if (adapters.isEmpty()) {
        m_localDevice.reset();
        return setState(BluetoothManagerState::unsupported, noAdapterReason());
    }
    if (!m_localDevice || m_localDevice->address() != adapters.first().address()) {
        m_localDevice = std::make_unique<QBluetoothLocalDevice>(adapters.first().address());
        QObject::connect(m_localDevice.get(), &QBluetoothLocalDevice::hostModeStateChanged, this, [this] { refreshAdapterState(); });
        QObject::connect(m_localDevice.get(), &QBluetoothLocalDevice::errorOccurred, this, [this] { refreshAdapterState(); });
        m_agent.reset();  // a new adapter gets a new agent
    }
    if (!m_localDevice->isValid()) return setState(BluetoothManagerState::unsupported, noAdapterReason());
    if (m_localDevice->hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        return setState(BluetoothManagerState::poweredOff, adapterOffReason());
    setState(BluetoothManagerState::poweredOn, {});
}

void QtCentralManager::ensureAgent() {
    if (m_agent) return;
    m_agent = m_localDevice ? std::make_unique<QBluetoothDeviceDiscoveryAgent>(m_localDevice->address())
                            : std::make_unique<QBluetoothDeviceDiscoveryAgent>();
    m_agent->setLowEnergyDiscoveryTimeout(0);  // runs until stopped; the caller bounds the scan
    QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtCentralManager::onDeviceSeen);
    QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                     [this](const QBluetoothDeviceInfo& device, QBluetoothDeviceInfo::Fields fields) {
                         if (m_allowDuplicates && (fields & QBluetoothDeviceInfo::Field::RSSI)) onDeviceSeen(device);
                     });
    QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, &QtCentralManager::onDiscoveryError);
    QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::finished, this, &QtCentralManager::onDiscoveryFinished);
}

void QtCentralManager::scanForPeripherals(const QList<QUuid>& services, bool allowDuplicates) {
    if (m_state != BluetoothManagerState::poweredOn) {
        centralLog().error(u"Scan requested while Bluetooth is not powered on");
        return;
    }
    m_scanServices = services;
    m_allowDuplicates = allowDuplicates;
    m_seen.clear();
    ensureAgent();
    m_scanning = true;
    if (!m_agent->isActive()) m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtCentralManager::stopScan() {
    m_scanning = false;
    if (m_agent && m_agent->isActive()) m_agent->stop();
}

void QtCentralManager::onDeviceSeen(const QBluetoothDeviceInfo& device) {
    if (!m_scanning || !(device.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    const QList<QBluetoothUuid> advertised = device.serviceUuids();
    bool hasService = m_scanServices.isEmpty();
    for (const QUuid& wanted : std::as_const(m_scanServices)) hasService = hasService || advertised.contains(QBluetoothUuid(wanted));
    // A scan for services reports only peripherals that advertise one of them.
    if (!hasService) return;
    const QUuid id = peripheralId(device);
    m_seen.insert(id, device);
    BluetoothDiscoveryReport report;
    report.peripheral = id;
    if (!device.name().isEmpty()) report.localName = device.name();
    report.rssi = device.rssi();
    report.hasService = !m_scanServices.isEmpty();
    post([this, report] {
        if (delegate()) delegate()->centralManagerDidDiscover(report);
    });
}

void QtCentralManager::onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error) {
    const DiscoveryErrorEffect effect = effectOfDiscoveryError(error);
    centralLog().error(u"Device discovery failed: %{public}s", m_agent ? m_agent->errorString() : QString());
    m_scanning = false;
    if (effect.state) setState(*effect.state, effect.reason);
    else m_reason = effect.reason;
}

void QtCentralManager::onDiscoveryFinished() {
    // BlueZ may end a discovery on its own; a scan runs until the caller stops it.
    if (m_scanning && m_agent && m_state == BluetoothManagerState::poweredOn)
        QMetaObject::invokeMethod(this, [this, alive = m_alive] {
            if (*alive && m_scanning && m_agent && !m_agent->isActive()) m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        }, Qt::QueuedConnection);
}

QtCentralManager::Link* QtCentralManager::link(const QUuid& peripheral) const {
    const auto it = m_links.constFind(peripheral);
    return it == m_links.cend() ? nullptr : it->get();
}

void QtCentralManager::dropLink(const QUuid& peripheral) {
    if (const std::shared_ptr<Link> gone = m_links.take(peripheral)) {
        gone->controller->disconnect(this);
        for (const auto& service : std::as_const(gone->services)) service->disconnect(this);
        // Qt may still be inside the controller's signal: delete it from the event loop.
        QLowEnergyController* controller = gone->controller.release();
        controller->disconnectFromDevice();
        controller->deleteLater();
    }
}

void QtCentralManager::connect(const QUuid& peripheral) {
    const auto fail = [this, peripheral](const QString& error) {
        post([this, peripheral, error] {
            if (delegate()) delegate()->centralManagerDidFailToConnect(peripheral, error);
        });
    };
    if (m_state != BluetoothManagerState::poweredOn) return fail(m_reason.isEmpty() ? noAdapterReason() : m_reason);
    if (link(peripheral)) return;
    const auto seen = m_seen.constFind(peripheral);
    if (seen == m_seen.cend()) return fail(QStringLiteral("The device is no longer in range."));
    auto entry = std::make_shared<Link>();
    entry->id = peripheral;
    if (!seen->name().isEmpty()) entry->name = seen->name();
    entry->controller.reset(m_localDevice ? QLowEnergyController::createCentral(*seen, m_localDevice->address())
                                          : QLowEnergyController::createCentral(*seen));
    Link* l = entry.get();
    QLowEnergyController* c = l->controller.get();
    m_links.insert(peripheral, entry);
    QObject::connect(c, &QLowEnergyController::connected, this, [this, l] {
        l->connected = true;
        post([this, id = l->id, name = l->name] {
            if (delegate()) delegate()->centralManagerDidConnect(id, name);
        });
    });
    QObject::connect(c, &QLowEnergyController::errorOccurred, this, [this, l](QLowEnergyController::Error) {
        if (l->connected) {
            l->hadError = true;
            return;
        }
        const QUuid id = l->id;
        const QString error = l->controller->errorString();
        dropLink(id);
        post([this, id, error] {
            if (delegate()) delegate()->centralManagerDidFailToConnect(id, error);
        });
    });
    QObject::connect(c, &QLowEnergyController::disconnected, this, [this, l] {
        const QUuid id = l->id;
        const auto name = l->name;
        const bool wasConnected = l->connected, hadError = l->hadError;
        dropLink(id);
        post([this, id, name, wasConnected, hadError] {
            if (!delegate()) return;
            if (wasConnected) delegate()->centralManagerDidDisconnect(id, name, hadError);
            else delegate()->centralManagerDidFailToConnect(id, QStringLiteral("The connection could not be made."));
        });
    });
    QObject::connect(c, &QLowEnergyController::discoveryFinished, this, [this, l] {
        QList<QUuid> found;
        for (const QBluetoothUuid& uuid : l->controller->services())
            if (l->wantedServices.isEmpty() || l->wantedServices.contains(QUuid(uuid))) found << uuid;
        post([this, id = l->id, found] {
            if (delegate()) delegate()->peripheralDidDiscoverServices(id, found, std::nullopt);
        });
    });
    c->connectToDevice();
}

void QtCentralManager::cancelPeripheralConnection(const QUuid& peripheral) {
    Link* l = link(peripheral);
    if (!l) return;
    const auto name = l->name;
    dropLink(peripheral);
    post([this, peripheral, name] {
        if (delegate()) delegate()->centralManagerDidDisconnect(peripheral, name, false);
    });
}

void QtCentralManager::discoverServices(const QUuid& peripheral, const QList<QUuid>& services) {
    Link* l = link(peripheral);
    if (!l || !l->connected) {
        post([this, peripheral] {
            if (delegate()) delegate()->peripheralDidDiscoverServices(peripheral, std::nullopt, QStringLiteral("Not connected"));
        });
        return;
    }
    l->wantedServices = services;
    l->controller->discoverServices();
}

void QtCentralManager::watchService(const QUuid& peripheral, QLowEnergyService* service) {
    QObject::connect(service, &QLowEnergyService::stateChanged, this, [this, peripheral, service](QLowEnergyService::ServiceState state) {
        if (state != QLowEnergyService::RemoteServiceDiscovered) return;
        QList<RemoteCharacteristic> characteristics;
        for (const QLowEnergyCharacteristic& c : service->characteristics())
            characteristics << RemoteCharacteristic{c.uuid(), std::uint8_t(int(c.properties()) & 0xff)};
        post([this, peripheral, characteristics] {
            if (delegate()) delegate()->peripheralDidDiscoverCharacteristics(peripheral, characteristics, std::nullopt);
        });
    });
    QObject::connect(service, &QLowEnergyService::characteristicChanged, this,
                     [this, peripheral](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                         post([this, peripheral, uuid = QUuid(c.uuid()), value] {
                             if (delegate()) delegate()->peripheralDidUpdateValue(peripheral, uuid, value, std::nullopt);
                         });
                     });
    QObject::connect(service, &QLowEnergyService::characteristicWritten, this, [this, peripheral](const QLowEnergyCharacteristic& c) {
        Link* l = link(peripheral);
        if (!l || l->pendingWrites.empty() || l->pendingWrites.front() != QUuid(c.uuid())) return;
        l->pendingWrites.pop_front();
        post([this, peripheral, uuid = QUuid(c.uuid())] {
            if (delegate()) delegate()->peripheralDidWriteValue(peripheral, uuid, std::nullopt);
        });
    });
    QObject::connect(service, &QLowEnergyService::descriptorWritten, this, [this, peripheral](const QLowEnergyDescriptor&, const QByteArray&) {
        Link* l = link(peripheral);
        if (!l || l->pendingNotify.empty()) return;
        const QUuid uuid = l->pendingNotify.front().first;
        const bool enabled = l->pendingNotify.front().second;
        l->pendingNotify.pop_front();
        post([this, peripheral, uuid, enabled] {
            if (delegate()) delegate()->peripheralDidUpdateNotificationState(peripheral, uuid, enabled, std::nullopt);
        });
    });
    QObject::connect(service, &QLowEnergyService::errorOccurred, this, [this, peripheral, service](QLowEnergyService::ServiceError error) {
        Link* l = link(peripheral);
        if (!l) return;
        const QString text = QStringLiteral("Bluetooth service error %1").arg(int(error));
        if (error == QLowEnergyService::CharacteristicWriteError && !l->pendingWrites.empty()) {
            const QUuid uuid = l->pendingWrites.front();
            l->pendingWrites.pop_front();
            post([this, peripheral, uuid, text] {
                if (delegate()) delegate()->peripheralDidWriteValue(peripheral, uuid, text);
            });
        } else if (error == QLowEnergyService::DescriptorWriteError && !l->pendingNotify.empty()) {
            const QUuid uuid = l->pendingNotify.front().first;
            l->pendingNotify.pop_front();
            post([this, peripheral, uuid, text] {
                if (delegate()) delegate()->peripheralDidUpdateNotificationState(peripheral, uuid, false, text);
            });
        } else if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
            post([this, peripheral, text] {
                if (delegate()) delegate()->peripheralDidDiscoverCharacteristics(peripheral, std::nullopt, text);
            });
        }
    });
}

void QtCentralManager::discoverCharacteristics(const QUuid& peripheral, const QUuid& service, const QList<QUuid>&) {
    Link* l = link(peripheral);
    QLowEnergyService* object = l && l->connected ? l->controller->createServiceObject(QBluetoothUuid(service)) : nullptr;
    if (!object) {
        post([this, peripheral] {
            if (delegate()) delegate()->peripheralDidDiscoverCharacteristics(peripheral, std::nullopt, QStringLiteral("Service not found"));
        });
        return;
    }
    l->services.insert(service, std::shared_ptr<QLowEnergyService>(object, [](QLowEnergyService* s) { s->deleteLater(); }));
    watchService(peripheral, object);
    object->discoverDetails();
}

QLowEnergyService* QtCentralManager::serviceOf(const QUuid& peripheral, const QUuid& characteristic) const {
    Link* l = link(peripheral);
    if (!l) return nullptr;
    for (const auto& service : std::as_const(l->services))
        if (service->characteristic(QBluetoothUuid(characteristic)).isValid()) return service.get();
    return nullptr;
}

void QtCentralManager::setNotifyValue(const QUuid& peripheral, const QUuid& characteristic, bool enabled) {
    QLowEnergyService* service = serviceOf(peripheral, characteristic);
    const QLowEnergyDescriptor configuration =
        service ? service->characteristic(QBluetoothUuid(characteristic)).clientCharacteristicConfiguration() : QLowEnergyDescriptor();
    if (!configuration.isValid()) {
        post([this, peripheral, characteristic] {
            if (delegate())
                delegate()->peripheralDidUpdateNotificationState(peripheral, characteristic, false, QStringLiteral("Notifications are not supported"));
        });
        return;
    }
    link(peripheral)->pendingNotify.emplace_back(characteristic, enabled);
    service->writeDescriptor(configuration, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                                    : QLowEnergyCharacteristic::CCCDDisable);
}

void QtCentralManager::writeValue(const QUuid& peripheral, const QUuid& characteristic, const QByteArray& value, bool withResponse) {
    QLowEnergyService* service = serviceOf(peripheral, characteristic);
    if (!service) {
        if (withResponse)
            post([this, peripheral, characteristic] {
                if (delegate()) delegate()->peripheralDidWriteValue(peripheral, characteristic, QStringLiteral("Not connected"));
            });
        return;
    }
    if (withResponse) link(peripheral)->pendingWrites.push_back(characteristic);
    service->writeCharacteristic(service->characteristic(QBluetoothUuid(characteristic)), value,
                                 withResponse ? QLowEnergyService::WriteWithResponse : QLowEnergyService::WriteWithoutResponse);
}

int QtCentralManager::maximumWriteValueLength(const QUuid& peripheral, bool) const {
    const Link* l = link(peripheral);
    const int mtu = l ? l->controller->mtu() : 0;
    return mtu > 23 ? mtu - 3 : 20;
}

}  // namespace tamvelo
