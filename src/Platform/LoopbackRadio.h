#pragma once
// An in-process Bluetooth LE radio: one peripheral (the desktop) and any number of centrals
// (controllers) in the same process, for tests, fuzzing and benchmarks where no radio exists.
// Every event is queued and delivered by pump(), in order, never from inside a call on a
// manager, so a run is the same every time. The test scripts the link: value sizes (MTU),
// a transmit queue that fills (back-pressure), failed writes, lost links and radio states.
#include "Platform/CentralManager.h"
#include "Platform/PeripheralManager.h"

#include <QHash>
#include <deque>
#include <functional>
#include <memory>

namespace tamvelo {

class LoopbackRadio {
public:
    // How centrals see the peripheral.
    static const QUuid peripheralId;

    LoopbackRadio();
    ~LoopbackRadio();
    LoopbackRadio(const LoopbackRadio&) = delete;
    LoopbackRadio& operator=(const LoopbackRadio&) = delete;

    // The managers stay connected to the radio while they live; the radio must outlive them.
    std::unique_ptr<PeripheralManager> makePeripheralManager();
    std::unique_ptr<CentralManager> makeCentralManager(QUuid id = QUuid::createUuid());

    // Delivers queued events, and those they cause, until none is left. Returns how many ran.
    int pump();
    bool hasPendingEvents() const { return !m_events.empty(); }

    void setPeripheralState(BluetoothManagerState state);
    void setCentralState(const QUuid& central, BluetoothManagerState state);
    // The largest value a write or a notification carries on that central's link (182 by
    // default: a 185-byte MTU).
    void setMaximumValueLength(const QUuid& central, int length);
    // How many notifications may be on their way before updateValue() refuses (64 default).
    void setTransmitCapacity(int frames);
    // Every notification reaches every central subscribed to its characteristic, whichever
    // central it was sent to, as over BlueZ.
    void setNotifiesEverySubscriber(bool value) { m_notifiesEverySubscriber = value; }
    void failServiceRegistration(std::optional<QString> error) { m_addServiceError = std::move(error); }
    void failAdvertising(std::optional<QString> error) { m_advertisingError = std::move(error); }
    // The next write from that central is answered with this error without reaching the peripheral.
    void failNextWrite(const QUuid& central, const QString& error);
    // The link breaks: the central hears of a disconnection with an error, the peripheral of
    // unsubscriptions.
    void dropLink(const QUuid& central);
    // The central receives a notification the peripheral never sent (a forged or garbled value).
    void injectNotification(const QUuid& central, const QUuid& characteristic, const QByteArray& value);
    // Scanning centrals hear the advertisement again, with this signal strength.
    void advertiseAgain(int rssi = -50);

    // Observation for tests.
    bool isAdvertising() const;
    QString advertisedName() const;
    int notificationsSent() const { return m_notificationsSent; }
    int refusedUpdates() const { return m_refusedUpdates; }

private:
    class Peripheral;
    class Central;
    friend class Peripheral;
    friend class Central;

    void post(std::function<void()> event) { m_events.push_back(std::move(event)); }
    Central* central(const QUuid& id) const { return m_centrals.value(id, nullptr); }
    void reportAdvertisement(Central& central, int rssi);

    std::deque<std::function<void()>> m_events;
    Peripheral* m_peripheral = nullptr;
    QHash<QUuid, Central*> m_centrals;
    int m_transmitCapacity = 64;
    bool m_notifiesEverySubscriber = false;
    int m_inFlight = 0;
    bool m_refusedSinceReady = false;
    int m_notificationsSent = 0;
    int m_refusedUpdates = 0;
    std::optional<QString> m_addServiceError;
    std::optional<QString> m_advertisingError;
};

}  // namespace tamvelo
