#pragma once
// A desktop peripheral and controllers on one loopback radio, with time on a manual clock.
// RawController speaks to the desktop byte by byte, for cases a well-behaved controller
// never produces (replays, stale challenges, wrong proofs).
#include <gtest/gtest.h>

#include "Platform/JSONCoding.h"
#include "Platform/LoopbackRadio.h"
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloBluetooth/BLEAuthMessage.h"
#include "TamveloBluetooth/BLESecurityManager.h"
#include "TamveloBluetooth/BLESessionCrypto.h"
#include "TamveloBluetooth/BluetoothCentralService.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloBluetooth/SecureCommand.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloDomain/DeviceMessage.h"
#include "support/TestSupport.h"

#include <QUrlQuery>
#include <chrono>
#include <memory>

namespace tamvelo::test {

using namespace std::chrono_literals;

inline const QString ownerId = QStringLiteral("0F8E5C2A-3B1D-4E6F-9A7B-1C2D3E4F5A6B");
inline const QString guestId = QStringLiteral("7A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9");
inline QByteArray secretBytes(char seed) {
    QByteArray s(32, '\0');
    for (int i = 0; i < 32; ++i) s[i] = char(seed + i);
    return s;
}

// Records everything one raw central hears.
class RawController final : public CentralManagerDelegate {
public:
    RawController(LoopbackRadio& radio, QUuid id = QUuid::createUuid()) : id(id), manager(radio.makeCentralManager(id)) {
        manager->setDelegate(this);
    }
    ~RawController() override { manager->setDelegate(nullptr); }

    void connectAndSubscribe(LoopbackRadio& radio) {
        manager->connect(LoopbackRadio::peripheralId);
        radio.pump();
        for (const QUuid& c : {TamveloBLE::Characteristic::auth, TamveloBLE::Characteristic::state, TamveloBLE::Characteristic::notes})
            manager->setNotifyValue(LoopbackRadio::peripheralId, c, true);
        radio.pump();
    }
    void write(const QUuid& characteristic, const QByteArray& bytes) {
        manager->writeValue(LoopbackRadio::peripheralId, characteristic, bytes, true);
    }
    void send(const BLEAuthMessage& message) { write(TamveloBLE::Characteristic::auth, message.encode()); }

    // The handshake messages received so far, decoded.
    // Whole messages out of the values received on one characteristic.
    static QList<QByteArray> messages(const QList<QByteArray>& values) {
        QList<QByteArray> out;
        BLEPayloadReassembler reassembler;
        const QDateTime t = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        for (const QByteArray& bytes : values) {
            const auto result = reassembler.accept(bytes, t);
            if (result.outcome == BLEPayloadReassembler::Result::Outcome::complete) out.append(result.message);
        }
        return out;
    }
    QList<BLEAuthMessage> authMessages() const {
        QList<BLEAuthMessage> out;
        for (const QByteArray& m : messages(authValues)) out.append(BLEAuthMessage::decode(m));
        return out;
    }
    std::optional<BLEAuthMessage::AuthResult> lastResult() const {
        const auto all = authMessages();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (const auto* r = it->as<BLEAuthMessage::authResult>()) return *r;
        return std::nullopt;
    }
    std::optional<BLEAuthMessage::ChallengeMessage> lastChallenge() const {
        const auto all = authMessages();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (const auto* c = it->as<BLEAuthMessage::challenge>()) return *c;
        return std::nullopt;
    }

    void centralManagerDidUpdateState() override {}
    void centralManagerDidDiscover(const BluetoothDiscoveryReport&) override {}
    void centralManagerDidConnect(const QUuid&, const std::optional<QString>&) override { connected = true; }
    void centralManagerDidFailToConnect(const QUuid&, const std::optional<QString>&) override {}
    void centralManagerDidDisconnect(const QUuid&, const std::optional<QString>&, bool) override { connected = false; }
    void peripheralDidModifyServices(const QUuid&, const QList<QUuid>&) override {}
    void peripheralDidDiscoverServices(const QUuid&, const std::optional<QList<QUuid>>&, const std::optional<QString>&) override {}
    void peripheralDidDiscoverCharacteristics(const QUuid&, const std::optional<QList<RemoteCharacteristic>>&,
                                              const std::optional<QString>&) override {}
    void peripheralDidUpdateNotificationState(const QUuid&, const QUuid&, bool, const std::optional<QString>&) override {}
    void peripheralDidUpdateValue(const QUuid&, const QUuid& characteristic, const std::optional<QByteArray>& value,
                                  const std::optional<QString>&) override {
        if (!value) return;
        if (characteristic == TamveloBLE::Characteristic::auth) authValues.append(*value);
        else if (characteristic == TamveloBLE::Characteristic::state) stateValues.append(*value);
        else notesValues.append(*value);
    }
    void peripheralDidWriteValue(const QUuid&, const QUuid&, const std::optional<QString>& error) override {
        writeErrors.append(error.value_or(QString()));
    }

    QUuid id;
    std::unique_ptr<CentralManager> manager;
    bool connected = false;
    QList<QByteArray> authValues, stateValues, notesValues;
    QStringList writeErrors;
};

class BluetoothLinkTest : public ::testing::Test {
protected:
    BluetoothLinkTest() {
        mac.onCommandReceived = [this](const PresentationCommand& c, const BluetoothPeripheralService::CommandSender&) { received.append(json::platformJSONEncoder().encode(c)); };
        mac.getAllowedUserIds = [this](PairingAccessLevel level) {
            return level == PairingAccessLevel::onlyMe ? QList<QUuid>{} : QList<QUuid>(mac.allowedSpecificUserIds().begin(),
                                                                                       mac.allowedSpecificUserIds().end());
        };
    }

    void startMac(std::optional<QByteArray> secret = secretBytes(1)) {
        mac.configure(ownerId, secret);
        mac.startAdvertising();
        radio.pump();
    }
    std::unique_ptr<BluetoothCentralService> makeController(const QString& user, std::optional<QByteArray> secret,
                                                            QUuid id = QUuid::createUuid()) {
        auto c = std::make_unique<BluetoothCentralService>([this, id] { return radio.makeCentralManager(id); }, clock);
        c->setDeviceName(QStringLiteral("Test phone"));
        c->configure(user, secret);
        return c;
    }
    DiscoveredDevice desktopDevice() const {
        DiscoveredDevice d;
        d.id = LoopbackRadio::peripheralId;
        d.name = QStringLiteral("Desk");
        d.lastSeen = clock.now();
        return d;
    }
    // Owner pairing with the code confirmed; returns the controller, authenticated.
    std::unique_ptr<BluetoothCentralService> pairOwner() {
        auto phone = makeController(ownerId, secretBytes(1));
        phone->start();
        radio.pump();
        if (phone->discoveredDevices().isEmpty()) return phone;
        phone->connect(phone->discoveredDevices().first());
        radio.pump();
        phone->confirmPairingCode();
        radio.pump();
        return phone;
    }
    std::unique_ptr<BluetoothCentralService> pairGuest(const std::function<QString(const QString&)>& typed = {}) {
        mac.setPairingAccessLevel(PairingAccessLevel::specificUsers);
        mac.setAllowedSpecificUserIds({QUuid(guestId)});
        auto phone = makeController(guestId, secretBytes(9));
        phone->start();
        radio.pump();
        phone->connect(desktopDevice(), true);
        radio.pump();
        const QString code = mac.pairingCode().value_or(QString());
        phone->submitGuestCode(typed ? typed(code) : code);
        radio.pump();
        return phone;
    }

    ScratchDir dir;
    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)};
    LoopbackRadio radio;
    UserDefaults defaults{dir.file(QStringLiteral("defaults.conf"))};
    BluetoothPeripheralService mac{[this] { return radio.makePeripheralManager(); }, clock, defaults};
    QList<QByteArray> received;  // the commands the desktop accepted, as JSON
};

}  // namespace tamvelo::test
