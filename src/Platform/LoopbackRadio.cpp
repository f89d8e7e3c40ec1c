#include "Platform/LoopbackRadio.h"

#include <QSet>

namespace tamvelo {

const QUuid LoopbackRadio::peripheralId{0x6c6f6f70, 0x6261, 0x4b00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};

namespace {
constexpr std::uint8_t kNotifyProperty = 0x10;
}

class LoopbackRadio::Peripheral final : public PeripheralManager {
public:
    explicit Peripheral(LoopbackRadio& radio) : m_radio(radio) {
        m_radio.m_peripheral = this;
        m_radio.post([&radio = m_radio] {
            if (auto* p = radio.m_peripheral; p && p->delegate()) p->delegate()->peripheralManagerDidUpdateState();
        });
    }
    ~Peripheral() override { m_radio.m_peripheral = nullptr; }

    BluetoothManagerState state() const override { return m_state; }
    QString unavailableReason() const override {
        return m_state == BluetoothManagerState::poweredOn ? QString() : QStringLiteral("The loopback radio is off.");
    }
    void addService(GattServiceHandle service) override {
        m_services.append(service);
        m_radio.post([&radio = m_radio, service, error = m_radio.m_addServiceError] {
            if (auto* p = radio.m_peripheral; p && p->delegate()) p->delegate()->peripheralManagerDidAddService(service, error);
        });
    }
    void removeAllServices() override;
    void startAdvertising(const QString& localName, const QList<QUuid>& serviceUUIDs) override {
        m_localName = localName;
        m_advertisedServices = serviceUUIDs;
        const auto error = m_radio.m_advertisingError;
        m_advertising = !error;
        m_radio.post([&radio = m_radio, error] {
            if (auto* p = radio.m_peripheral; p && p->delegate()) p->delegate()->peripheralManagerDidStartAdvertising(error);
        });
        if (m_advertising) m_radio.advertiseAgain();
    }
    void stopAdvertising() override { m_advertising = false; }
    bool updateValue(const QByteArray& value, const QUuid& characteristic, const QUuid& centralId) override;
    int maximumUpdateValueLength(const QUuid& centralId) const override;
    bool notifiesEverySubscriber() const override { return m_radio.m_notifiesEverySubscriber; }

    void setState(BluetoothManagerState state) {
        m_state = state;
        if (state != BluetoothManagerState::poweredOn) {
            m_advertising = false;
            m_services.clear();
        }
        m_radio.post([&radio = m_radio] {
            if (auto* p = radio.m_peripheral; p && p->delegate()) p->delegate()->peripheralManagerDidUpdateState();
        });
    }
    PeripheralManagerDelegate* target() const { return delegate(); }
    bool isReachable() const { return m_state == BluetoothManagerState::poweredOn; }
    bool advertising() const { return m_advertising; }
    const QString& localName() const { return m_localName; }
    bool advertises(const QUuid& service) const { return m_advertisedServices.contains(service); }
    const QList<GattServiceHandle>& services() const { return m_services; }

private:
    LoopbackRadio& m_radio;
    BluetoothManagerState m_state = BluetoothManagerState::poweredOn;
    QList<GattServiceHandle> m_services;
    bool m_advertising = false;
    QString m_localName;
    QList<QUuid> m_advertisedServices;
};

class LoopbackRadio::Central final : public CentralManager {
public:
    Central(LoopbackRadio& radio, QUuid id) : m_radio(radio), m_id(id) {
        m_radio.m_centrals.insert(m_id, this);
        m_radio.post([&radio = m_radio, id] {
            if (Central* c = radio.central(id); c && c->delegate()) c->delegate()->centralManagerDidUpdateState();
        });
    }
    ~Central() override {
        *m_alive = false;
        if (m_connected) dropSubscriptions();
        m_radio.m_centrals.remove(m_id);
    }

    BluetoothManagerState state() const override { return m_state; }
    QString unavailableReason() const override {
        return m_state == BluetoothManagerState::poweredOn ? QString() : QStringLiteral("The loopback radio is off.");
    }
    void scanForPeripherals(const QList<QUuid>& services, bool) override {
        m_scanning = true;
        m_scanFilter = services;
        if (m_radio.m_peripheral && m_radio.m_peripheral->advertising()) m_radio.reportAdvertisement(*this, -50);
    }
    void stopScan() override { m_scanning = false; }
    void connect(const QUuid& peripheral) override {
        m_connectRequested = true;
        const bool reachable = peripheral == peripheralId && m_radio.m_peripheral && m_radio.m_peripheral->isReachable();
        m_radio.post([this, peripheral, reachable, alive = m_alive] {
            if (!*alive || !delegate()) return;
            if (!reachable || !m_connectRequested) {
                if (!reachable) delegate()->centralManagerDidFailToConnect(peripheral, QStringLiteral("Peripheral not reachable"));
                return;
            }
            m_connected = true;
            delegate()->centralManagerDidConnect(peripheral, peripheralName());
        });
    }
    void cancelPeripheralConnection(const QUuid& peripheral) override {
        if (!m_connectRequested && !m_connected) return;
        m_connectRequested = false;
        if (m_connected) dropSubscriptions();
        m_connected = false;
        m_radio.post([this, peripheral, alive = m_alive, name = peripheralName()] {
            if (*alive && delegate()) delegate()->centralManagerDidDisconnect(peripheral, name, false);
        });
    }
    void discoverServices(const QUuid& peripheral, const QList<QUuid>& filter) override {
        QList<QUuid> found;
        if (m_connected && m_radio.m_peripheral)
            for (const auto& s : m_radio.m_peripheral->services())
                if (filter.isEmpty() || filter.contains(s->uuid)) found.append(s->uuid);
        postToDelegate([peripheral, found](CentralManagerDelegate& d) { d.peripheralDidDiscoverServices(peripheral, found, std::nullopt); });
    }
    void discoverCharacteristics(const QUuid& peripheral, const QUuid& service, const QList<QUuid>& filter) override {
        std::optional<QList<RemoteCharacteristic>> found;
        if (const GattService* s = findService(service)) {
            found.emplace();
            for (const auto& c : s->characteristics)
                if (filter.isEmpty() || filter.contains(c.uuid)) found->append({c.uuid, c.properties});
        }
        postToDelegate([peripheral, found](CentralManagerDelegate& d) {
            d.peripheralDidDiscoverCharacteristics(peripheral, found, found ? std::nullopt : std::optional<QString>(QStringLiteral("Unknown service")));
        });
    }
    void setNotifyValue(const QUuid& peripheral, const QUuid& characteristic, bool enabled) override {
        const GattCharacteristic* c = findCharacteristic(characteristic);
        if (!m_connected || !c || !(c->properties & (kNotifyProperty | 0x20))) {
            postToDelegate([peripheral, characteristic](CentralManagerDelegate& d) {
                d.peripheralDidUpdateNotificationState(peripheral, characteristic, false, QStringLiteral("Notifications not permitted"));
            });
            return;
        }
        const bool changed = enabled ? !m_subscribed.contains(characteristic) : m_subscribed.contains(characteristic);
        if (enabled) m_subscribed.insert(characteristic);
        else m_subscribed.remove(characteristic);
        m_radio.post([&radio = m_radio, id = m_id, characteristic, enabled, changed] {
            if (!changed || !radio.m_peripheral || !radio.m_peripheral->target()) return;
            if (enabled) radio.m_peripheral->target()->peripheralManagerCentralDidSubscribe(id, characteristic);
            else radio.m_peripheral->target()->peripheralManagerCentralDidUnsubscribe(id, characteristic);
        });
        postToDelegate([peripheral, characteristic, enabled](CentralManagerDelegate& d) {
            d.peripheralDidUpdateNotificationState(peripheral, characteristic, enabled, std::nullopt);
        });
    }
    void writeValue(const QUuid& peripheral, const QUuid& characteristic, const QByteArray& value, bool withResponse) override {
        std::optional<QString> failure = std::exchange(m_nextWriteError, std::nullopt);
        m_radio.post([this, alive = m_alive, peripheral, characteristic, value, withResponse, failure]() mutable {
            if (!*alive) return;
            if (!failure && !m_connected) failure = QStringLiteral("Not connected");
            if (!failure) {
                PeripheralManagerDelegate* target = m_radio.m_peripheral ? m_radio.m_peripheral->target() : nullptr;
                const GattWriteRequest request{m_id, characteristic, value, 0};
                const AttResult result = target ? target->peripheralManagerDidReceiveWriteRequests({request}) : AttResult::unlikelyError;
                if (result == AttResult::success) target->peripheralManagerHandleAcceptedWrite(request);
                else failure = QStringLiteral("ATT error 0x%1").arg(int(result), 2, 16, QLatin1Char('0'));
            }
            if (withResponse && delegate()) delegate()->peripheralDidWriteValue(peripheral, characteristic, failure);
        });
    }
    int maximumWriteValueLength(const QUuid&, bool) const override { return m_maximumValueLength; }

    int maximumValueLength() const { return m_maximumValueLength; }
    void setMaximumValueLength(int length) { m_maximumValueLength = length; }
    bool isSubscribed(const QUuid& characteristic) const { return m_connected && m_subscribed.contains(characteristic); }
    bool scanning() const { return m_scanning; }
    bool scansFor(const QList<QUuid>& advertised) const {
        if (m_scanFilter.isEmpty()) return true;
        for (const QUuid& s : m_scanFilter)
            if (advertised.contains(s)) return true;
        return false;
    }
    void failNextWrite(const QString& error) { m_nextWriteError = error; }
    void setState(BluetoothManagerState state) {
        m_state = state;
        if (state != BluetoothManagerState::poweredOn) {
            m_scanning = false;
            if (m_connected) linkLost(true);
        }
        postToDelegate([](CentralManagerDelegate& d) { d.centralManagerDidUpdateState(); });
    }
    void deliverValue(const QUuid& characteristic, const QByteArray& value) {
        if (m_connected && delegate()) delegate()->peripheralDidUpdateValue(peripheralId, characteristic, value, std::nullopt);
    }
    void deliverDiscovery(const BluetoothDiscoveryReport& report) {
        if (m_scanning && delegate()) delegate()->centralManagerDidDiscover(report);
    }
    void servicesRemoved(const QList<QUuid>& services) {
        if (!m_connected) return;
        dropSubscriptions();
        postToDelegate([services](CentralManagerDelegate& d) { d.peripheralDidModifyServices(peripheralId, services); });
    }
    void linkLost(bool hadError) {
        if (!m_connected && !m_connectRequested) return;
        if (m_connected) dropSubscriptions();
        m_connected = false;
        m_connectRequested = false;
        postToDelegate([hadError, name = peripheralName()](CentralManagerDelegate& d) {
            d.centralManagerDidDisconnect(peripheralId, name, hadError);
        });
    }

private:
    std::optional<QString> peripheralName() const {
        if (!m_radio.m_peripheral || m_radio.m_peripheral->localName().isEmpty()) return std::nullopt;
        return m_radio.m_peripheral->localName();
    }
    const GattService* findService(const QUuid& uuid) const {
        if (!m_connected || !m_radio.m_peripheral) return nullptr;
        for (const auto& s : m_radio.m_peripheral->services())
            if (s->uuid == uuid) return s.get();
        return nullptr;
    }
    const GattCharacteristic* findCharacteristic(const QUuid& uuid) const {
        if (!m_connected || !m_radio.m_peripheral) return nullptr;
        for (const auto& s : m_radio.m_peripheral->services())
            for (const auto& c : s->characteristics)
                if (c.uuid == uuid) return &c;
        return nullptr;
    }
    void dropSubscriptions() {
        const QSet<QUuid> dropped = std::exchange(m_subscribed, {});
        for (const QUuid& characteristic : dropped)
            m_radio.post([&radio = m_radio, id = m_id, characteristic] {
                if (radio.m_peripheral && radio.m_peripheral->target())
                    radio.m_peripheral->target()->peripheralManagerCentralDidUnsubscribe(id, characteristic);
            });
    }
    void postToDelegate(std::function<void(CentralManagerDelegate&)> event) {
        m_radio.post([this, alive = m_alive, event = std::move(event)] {
            if (*alive && delegate()) event(*delegate());
        });
    }

    LoopbackRadio& m_radio;
    QUuid m_id;
    // Events queued for this manager check it is still there before they touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    BluetoothManagerState m_state = BluetoothManagerState::poweredOn;
    bool m_scanning = false;
    QList<QUuid> m_scanFilter;
    bool m_connectRequested = false;
    bool m_connected = false;
    QSet<QUuid> m_subscribed;
    int m_maximumValueLength = 182;
    std::optional<QString> m_nextWriteError;
};

void LoopbackRadio::Peripheral::removeAllServices() {
    QList<QUuid> removed;
    for (const auto& s : std::as_const(m_services)) removed.append(s->uuid);
    m_services.clear();
    for (Central* c : std::as_const(m_radio.m_centrals)) c->servicesRemoved(removed);
}

bool LoopbackRadio::Peripheral::updateValue(const QByteArray& value, const QUuid& characteristic, const QUuid& centralId) {
    Central* c = m_radio.central(centralId);
    if (!c || !c->isSubscribed(characteristic)) return true;  // nobody listens: the value is lost
    if (m_radio.m_inFlight >= m_radio.m_transmitCapacity) {
        m_radio.m_refusedSinceReady = true;
        ++m_radio.m_refusedUpdates;
        return false;
    }
    ++m_radio.m_inFlight;
    ++m_radio.m_notificationsSent;
    m_radio.post([&radio = m_radio, value, characteristic, centralId] {
        --radio.m_inFlight;
        if (radio.m_notifiesEverySubscriber) {
            const QList<QUuid> ids = radio.m_centrals.keys();  // a delivery may end a central
            for (const QUuid& id : ids)
                if (Central* c = radio.central(id); c && c->isSubscribed(characteristic)) c->deliverValue(characteristic, value);
        } else if (Central* target = radio.central(centralId)) {
            target->deliverValue(characteristic, value);
        }
        if (radio.m_refusedSinceReady) {
            radio.m_refusedSinceReady = false;
            radio.post([&radio] {
                if (auto* p = radio.m_peripheral; p && p->delegate()) p->delegate()->peripheralManagerIsReadyToUpdateSubscribers();
            });
        }
    });
    return true;
}
int LoopbackRadio::Peripheral::maximumUpdateValueLength(const QUuid& centralId) const {
    const Central* c = m_radio.central(centralId);
    return c ? c->maximumValueLength() : 20;
}


LoopbackRadio::LoopbackRadio() = default;
LoopbackRadio::~LoopbackRadio() = default;

std::unique_ptr<PeripheralManager> LoopbackRadio::makePeripheralManager() { return std::make_unique<Peripheral>(*this); }

std::unique_ptr<CentralManager> LoopbackRadio::makeCentralManager(QUuid id) {
    auto central = std::make_unique<Central>(*this, id);
    return central;
}

int LoopbackRadio::pump() {
    int ran = 0;
    // A bound so that two parties answering each other forever end the run instead of hanging it.
    while (!m_events.empty() && ran < 10'000'000) {
        auto event = std::move(m_events.front());
        m_events.pop_front();
        event();
        ++ran;
    }
    return ran;
}

void LoopbackRadio::setPeripheralState(BluetoothManagerState state) {
    if (!m_peripheral) return;
    if (state != BluetoothManagerState::poweredOn)
        for (Central* c : std::as_const(m_centrals)) c->linkLost(true);
    m_peripheral->setState(state);
}

void LoopbackRadio::setCentralState(const QUuid& id, BluetoothManagerState state) {
    if (Central* c = central(id)) c->setState(state);
}

void LoopbackRadio::setMaximumValueLength(const QUuid& id, int length) {
    if (Central* c = central(id)) c->setMaximumValueLength(length);
}

void LoopbackRadio::setTransmitCapacity(int frames) { m_transmitCapacity = std::max(1, frames); }

void LoopbackRadio::failNextWrite(const QUuid& id, const QString& error) {
    if (Central* c = central(id)) c->failNextWrite(error);
}

void LoopbackRadio::dropLink(const QUuid& id) {
    if (Central* c = central(id)) c->linkLost(true);
}

void LoopbackRadio::injectNotification(const QUuid& id, const QUuid& characteristic, const QByteArray& value) {
    post([this, id, characteristic, value] {
        if (Central* c = central(id)) c->deliverValue(characteristic, value);
    });
}

void LoopbackRadio::advertiseAgain(int rssi) {
    for (Central* c : std::as_const(m_centrals)) reportAdvertisement(*c, rssi);
}

void LoopbackRadio::reportAdvertisement(Central& target, int rssi) {
    if (!m_peripheral || !m_peripheral->advertising() || !target.scanning()) return;
    BluetoothDiscoveryReport report;
    report.peripheral = peripheralId;
    report.localName = m_peripheral->localName();
    report.rssi = rssi;
    QList<QUuid> advertised;
    for (const auto& s : m_peripheral->services()) advertised.append(s->uuid);
    report.hasService = !advertised.isEmpty() && m_peripheral->advertises(advertised.first());
    if (!target.scansFor(advertised)) return;
    post([this, id = QUuid(m_centrals.key(&target)), report] {
        if (Central* c = central(id)) c->deliverDiscovery(report);
    });
}

bool LoopbackRadio::isAdvertising() const { return m_peripheral && m_peripheral->advertising(); }
QString LoopbackRadio::advertisedName() const { return m_peripheral ? m_peripheral->localName() : QString(); }

}  // namespace tamvelo
