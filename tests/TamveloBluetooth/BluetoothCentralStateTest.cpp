// The controller's connection state machine against a scripted radio: late, repeated and
// stale callbacks, the subscription gate, teardown and reconnection back-off.
#include "BluetoothLinkFixture.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {
// Records what the controller asks of the radio; the test plays the radio's answers.
class ScriptedCentral final : public CentralManager {
public:
    BluetoothManagerState state() const override { return radioState; }
    void scanForPeripherals(const QList<QUuid>&, bool) override { calls << QStringLiteral("scan"); }
    void stopScan() override {}
    void connect(const QUuid& p) override { calls << QStringLiteral("connect ") + p.toString(); }
    void cancelPeripheralConnection(const QUuid& p) override { calls << QStringLiteral("cancel ") + p.toString(); }
    void discoverServices(const QUuid&, const QList<QUuid>&) override { calls << QStringLiteral("services"); }
    void discoverCharacteristics(const QUuid&, const QUuid&, const QList<QUuid>&) override { calls << QStringLiteral("characteristics"); }
    void setNotifyValue(const QUuid&, const QUuid& c, bool) override { calls << QStringLiteral("notify ") + c.toString(); }
    void writeValue(const QUuid&, const QUuid& c, const QByteArray& v, bool) override {
        calls << QStringLiteral("write ") + c.toString();
        writes << v;
    }
    int maximumWriteValueLength(const QUuid&, bool) const override { return 182; }
    CentralManagerDelegate& events() { return *delegate(); }

    BluetoothManagerState radioState = BluetoothManagerState::poweredOn;
    QStringList calls;
    QList<QByteArray> writes;
};

const QUuid desk = QUuid(QStringLiteral("00000000-0000-4000-8000-0000000000d1"));
const QUuid other = QUuid(QStringLiteral("00000000-0000-4000-8000-0000000000d2"));
}  // namespace

class CentralStates : public ::testing::Test {
protected:
    CentralStates() {
        phone.configure(ownerId, secretBytes(1));
        phone.start();
    }
    void advertise(const QUuid& id, const QString& name) {
        radio->events().centralManagerDidDiscover({id, name, std::nullopt, -60, true});
    }
    void connectToDesk() {
        advertise(desk, TamveloBLE::localName(BLESecurityManager::accountHash(ownerId)));
        phone.connect(phone.discoveredDevices().first());
    }
    void reachSubscriptions(bool withNotes = true) {
        connectToDesk();
        radio->events().centralManagerDidConnect(desk, QStringLiteral("Desk"));
        radio->events().peripheralDidDiscoverServices(desk, QList<QUuid>{TamveloBLE::serviceUUID}, std::nullopt);
        QList<RemoteCharacteristic> list = {{TamveloBLE::Characteristic::auth, 0x38},
                                            {TamveloBLE::Characteristic::command, 0x0C},
                                            {TamveloBLE::Characteristic::state, 0x10}};
        list.append({TamveloBLE::Characteristic::notes, std::uint8_t(withNotes ? 0x10 : 0x00)});
        radio->events().peripheralDidDiscoverCharacteristics(desk, list, std::nullopt);
    }
    using Kind = BLEConnectionState::Kind;
    Kind kind() const { return phone.connectionState().kind(); }

    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)};
    ScriptedCentral* radio = nullptr;
    BluetoothCentralService phone{[this] {
                                      auto m = std::make_unique<ScriptedCentral>();
                                      radio = m.get();
                                      return m;
                                  },
                                  clock};
};

TEST_F(CentralStates, CallbacksForOtherPeripheralsAndRepeatsChangeNothing) {
    connectToDesk();
    radio->calls.clear();
    radio->events().centralManagerDidConnect(other, std::nullopt);  // a late answer to an older attempt
    EXPECT_EQ(radio->calls, QStringList{QStringLiteral("cancel ") + other.toString()});
    EXPECT_EQ(kind(), Kind::connecting);
    radio->events().centralManagerDidConnect(desk, std::nullopt);
    radio->events().centralManagerDidConnect(desk, std::nullopt);  // repeated
    EXPECT_EQ(radio->calls.count(QStringLiteral("services")), 1);
    radio->events().peripheralDidDiscoverServices(other, QList<QUuid>{}, QStringLiteral("boom"));  // stale error
    EXPECT_EQ(kind(), Kind::connected);
    radio->events().peripheralDidWriteValue(other, TamveloBLE::Characteristic::auth, QStringLiteral("late"));
    EXPECT_EQ(kind(), Kind::connected);
    radio->events().peripheralDidUpdateValue(desk, TamveloBLE::Characteristic::auth, QByteArray("{}"), QStringLiteral("err"));
    EXPECT_EQ(kind(), Kind::connected);  // a value carrying an error never reaches the handshake
}

TEST_F(CentralStates, AuthenticationStartsOnceAfterAuthAndStateWhateverTheOrder) {
    struct Order {
        const char* name;
        QList<QUuid> confirmations;
    };
    for (const Order& order : {Order{"state, notes, auth", {TamveloBLE::Characteristic::state, TamveloBLE::Characteristic::notes,
                                                           TamveloBLE::Characteristic::auth}},
                               Order{"auth, state, notes", {TamveloBLE::Characteristic::auth, TamveloBLE::Characteristic::state,
                                                           TamveloBLE::Characteristic::notes}}}) {
        SCOPED_TRACE(order.name);
        phone.disconnect();
        phone.start();
        reachSubscriptions();
        radio->writes.clear();
        for (const QUuid& c : order.confirmations) radio->events().peripheralDidUpdateNotificationState(desk, c, true, std::nullopt);
        EXPECT_EQ(kind(), Kind::authenticating);
        EXPECT_EQ(radio->writes.size(), 1);  // one request; a framed one writes its next frame only after an answer
        EXPECT_TRUE(radio->calls.contains(QStringLiteral("notify ") + TamveloBLE::Characteristic::notes.toString()));
    }
}

TEST_F(CentralStates, NotesWithoutNotifyAreNotSubscribed) {
    reachSubscriptions(false);
    EXPECT_FALSE(radio->calls.contains(QStringLiteral("notify ") + TamveloBLE::Characteristic::notes.toString()));
    radio->events().peripheralDidUpdateNotificationState(desk, TamveloBLE::Characteristic::auth, true, std::nullopt);
    radio->events().peripheralDidUpdateNotificationState(desk, TamveloBLE::Characteristic::state, true, std::nullopt);
    EXPECT_EQ(kind(), Kind::authenticating);
}

TEST_F(CentralStates, ASetupFailureSurvivesTheDisconnectCallbackThatFollows) {
    reachSubscriptions();
    radio->events().peripheralDidUpdateNotificationState(desk, TamveloBLE::Characteristic::state, false, QStringLiteral("denied"));
    const BLEConnectionState failed = phone.connectionState();
    EXPECT_EQ(failed.kind(), Kind::error);
    radio->events().centralManagerDidDisconnect(desk, std::nullopt, false);
    EXPECT_EQ(phone.connectionState(), failed);
    EXPECT_EQ(phone.reconnectAttempts(), 0);
}

TEST_F(CentralStates, ReconnectionBacksOffThenAsksTheUser) {
    reachSubscriptions();
    radio->events().centralManagerDidDisconnect(desk, std::nullopt, true);  // lost with an error
    const QList<int> delays = {1, 2, 4, 8, 16};
    for (int i = 0; i < delays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kind(), Kind::disconnected);
        EXPECT_EQ(phone.reconnectAttempts(), i + 1);
        radio->calls.clear();
        clock.advance(std::chrono::milliseconds(delays[i] * 1000 - 1));
        EXPECT_FALSE(radio->calls.contains(QStringLiteral("connect ") + desk.toString()));
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(radio->calls.contains(QStringLiteral("connect ") + desk.toString()));
        EXPECT_EQ(kind(), Kind::connecting);
        radio->events().centralManagerDidFailToConnect(desk, QStringLiteral("gone"));
    }
    EXPECT_EQ(phone.connectionState(), BLEConnectionState::error(L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.connectionLost"))));
    EXPECT_EQ(phone.reconnectAttempts(), 0);
}

TEST_F(CentralStates, ConnectingTakesAtMostFifteenSeconds) {
    connectToDesk();
    clock.advance(std::chrono::milliseconds(14'999));
    EXPECT_EQ(kind(), Kind::connecting);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(phone.connectionState(),
              BLEConnectionState::error(L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.connectionTimeout"))));
}

TEST_F(CentralStates, BluetoothOffKeepsTheTargetAndPowerOnReconnects) {
    reachSubscriptions();
    radio->radioState = BluetoothManagerState::poweredOff;
    radio->events().centralManagerDidUpdateState();
    EXPECT_EQ(kind(), Kind::error);
    radio->events().centralManagerDidDisconnect(desk, std::nullopt, true);  // late
    EXPECT_EQ(kind(), Kind::error);
    radio->calls.clear();
    radio->radioState = BluetoothManagerState::poweredOn;
    radio->events().centralManagerDidUpdateState();
    EXPECT_EQ(kind(), Kind::connecting);
    EXPECT_EQ(phone.reconnectAttempts(), 0);
}

TEST_F(CentralStates, NoAdapterReadsUnsupportedAndSaysWhy) {
    radio->radioState = BluetoothManagerState::unsupported;
    radio->events().centralManagerDidUpdateState();
    EXPECT_EQ(phone.connectionState(),
              BLEConnectionState::error(L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.notSupported"))));
}

TEST_F(CentralStates, QRPairingChecksItsPayload) {
    struct Case {
        const char* name;
        QString hash, nonce;
        Kind expected;
    };
    const QString mine = BLESecurityManager::accountHash(ownerId);
    const QString nonce = QStringLiteral("-_8-APv_PgD7_z4A-_8-AA");
    for (const Case& c : {Case{"upper-case hash", mine.toUpper() == mine ? QStringLiteral("ABCDEF") : mine.toUpper(), nonce, Kind::error},
                          Case{"short nonce", mine, nonce.left(21), Kind::error},
                          Case{"another account", mine == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"), nonce,
                               Kind::authFailed},
                          Case{"good", mine, nonce, Kind::scanning}}) {
        SCOPED_TRACE(c.name);
        phone.stop();
        phone.pairWithQRCode(c.hash, c.nonce);
        EXPECT_EQ(kind(), c.expected);
    }
    // During QR pairing an untagged desktop is chosen after 0.75 s, the strongest first.
    advertise(other, QStringLiteral("Laptop"));
    advertise(desk, QStringLiteral("Desk"));
    radio->events().centralManagerDidDiscover({desk, QStringLiteral("Desk"), std::nullopt, -40, true});
    clock.advance(std::chrono::milliseconds(749));
    EXPECT_EQ(kind(), Kind::scanning);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(kind(), Kind::connecting);
    EXPECT_TRUE(radio->calls.contains(QStringLiteral("connect ") + desk.toString()));
}
