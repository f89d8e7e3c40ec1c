#pragma once
// The peripheral role of a Bluetooth LE radio: publish one GATT service, advertise it, notify
// subscribed centrals and answer their writes. Implemented over BlueZ (BlueZPeripheralManager)
// and in-process (LoopbackRadio). Centrals are named by a stable UUID per remote device.
//
// Events reach the delegate on the main thread, in order, and never from inside a call made
// on the manager: the delegate may call the manager from any event.
#include "Platform/BluetoothManagerState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>
#include <optional>

namespace tamvelo {

struct GattCharacteristic {
    QUuid uuid;
    std::uint8_t properties = 0;   // read 0x02, write without response 0x04, write 0x08, notify 0x10, indicate 0x20
    std::uint8_t permissions = 0;  // readable 0x01, writeable 0x02
};

struct GattService {
    QUuid uuid;
    bool isPrimary = true;
    QList<GattCharacteristic> characteristics;
};

// A published service is known by identity: a report names the object that was added.
using GattServiceHandle = std::shared_ptr<const GattService>;

// Attribute-protocol result codes of the Bluetooth Core Specification.
enum class AttResult : std::uint8_t {
    success = 0x00,
    readNotPermitted = 0x02,
    writeNotPermitted = 0x03,
    invalidOffset = 0x07,
    invalidAttributeValueLength = 0x0D,
    unlikelyError = 0x0E,
};

struct GattWriteRequest {
    QUuid central;
    QUuid characteristic;
    std::optional<QByteArray> value;
    int offset = 0;
};

class PeripheralManagerDelegate {
public:
    virtual ~PeripheralManagerDelegate() = default;
    virtual void peripheralManagerDidUpdateState() = 0;
    virtual void peripheralManagerDidAddService(const GattServiceHandle& service, const std::optional<QString>& error) = 0;
    virtual void peripheralManagerDidStartAdvertising(const std::optional<QString>& error) = 0;
    virtual void peripheralManagerCentralDidSubscribe(const QUuid& central, const QUuid& characteristic) = 0;
    virtual void peripheralManagerCentralDidUnsubscribe(const QUuid& central, const QUuid& characteristic) = 0;
    // The transmit queue has room again after updateValue() refused a value.
    virtual void peripheralManagerIsReadyToUpdateSubscribers() = 0;
    // One batch of writes, answered once with the returned result. The radio delivers the
    // answer first and only then hands a successful batch's requests, in order, to
    // peripheralManagerHandleAcceptedWrite.
    virtual AttResult peripheralManagerDidReceiveWriteRequests(const QList<GattWriteRequest>& requests) = 0;
    virtual void peripheralManagerHandleAcceptedWrite(const GattWriteRequest& request) = 0;
    virtual AttResult peripheralManagerDidReceiveReadRequest(const QUuid& central, const QUuid& characteristic) = 0;
};

class PeripheralManager {
public:
    virtual ~PeripheralManager() = default;

    void setDelegate(PeripheralManagerDelegate* delegate) { m_delegate = delegate; }

    virtual BluetoothManagerState state() const = 0;
    // Why the radio cannot be used, in words for the user; empty while it can.
    virtual QString unavailableReason() const { return {}; }

    virtual void addService(GattServiceHandle service) = 0;
    virtual void removeAllServices() = 0;
    virtual void startAdvertising(const QString& localName, const QList<QUuid>& serviceUUIDs) = 0;
    virtual void stopAdvertising() = 0;
    // Sends one notification to one central; false when the transmit queue is full (the
    // value is not sent, and peripheralManagerIsReadyToUpdateSubscribers follows).
    virtual bool updateValue(const QByteArray& value, const QUuid& characteristic, const QUuid& central) = 0;
    // The largest notification value the central takes (its ATT MTU less 3).
    virtual int maximumUpdateValueLength(const QUuid& central) const = 0;
    // True when a value sent to one central reaches every central subscribed to the
    // characteristic (BlueZ): whatever is not sealed for one central is read by all.
    virtual bool notifiesEverySubscriber() const { return false; }

protected:
    PeripheralManagerDelegate* delegate() const { return m_delegate; }

private:
    PeripheralManagerDelegate* m_delegate = nullptr;
};

}  // namespace tamvelo
