// The Qt Bluetooth central without a radio: what a discovery error means for the radio state,
// and the state reported when BlueZ or the adapter is missing or switched off (a fake BlueZ,
// python3-dbusmock's bluez5 template, plays the system bus). Qt Bluetooth reads the system bus
// itself, so these tests point it at their own bus; each runs in its own process under ctest.
#include "Platform/QtCentralManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

using E = QBluetoothDeviceDiscoveryAgent::Error;
using S = BluetoothManagerState;

struct ErrorCase {
    E error;
    std::optional<S> state;
};

class DiscoveryErrorMapping : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DiscoveryErrorMapping, GivesTheRadioStateTheErrorMeans) {
    const auto effect = QtCentralManager::effectOfDiscoveryError(GetParam().error);
    EXPECT_EQ(effect.state, GetParam().state);
    EXPECT_EQ(effect.reason.isEmpty(), GetParam().error == E::NoError);
}

INSTANTIATE_TEST_SUITE_P(QtCentralManager, DiscoveryErrorMapping,
                         ::testing::Values(ErrorCase{E::NoError, std::nullopt}, ErrorCase{E::PoweredOffError, S::poweredOff},
                                           ErrorCase{E::InvalidBluetoothAdapterError, S::unsupported},
                                           ErrorCase{E::UnsupportedPlatformError, S::unsupported},
                                           ErrorCase{E::UnsupportedDiscoveryMethod, S::unsupported},
                                           ErrorCase{E::MissingPermissionsError, S::unauthorized},
                                           // Errors that say nothing about the radio keep its state.
                                           ErrorCase{E::InputOutputError, std::nullopt},
                                           ErrorCase{E::LocationServiceTurnedOffError, std::nullopt},
                                           ErrorCase{E::UnknownError, std::nullopt}),
                         [](const auto& info) { return "error" + std::to_string(int(info.param.error)); });

TEST(QtCentralManager, PeripheralIdsFollowTheDeviceAddress) {
    const QBluetoothDeviceInfo a(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:01")), QStringLiteral("Desk"), 0);
    const QBluetoothDeviceInfo again(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:01")), QStringLiteral("Renamed"), 0);
    const QBluetoothDeviceInfo b(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:02")), QStringLiteral("Desk"), 0);
    EXPECT_EQ(QtCentralManager::peripheralId(a), QtCentralManager::peripheralId(again));
    EXPECT_NE(QtCentralManager::peripheralId(a), QtCentralManager::peripheralId(b));
}

// Counts what reaches the delegate.
struct Recorder final : CentralManagerDelegate {
    int stateUpdates = 0;
    QList<QUuid> failedConnects;
    QList<BluetoothDiscoveryReport> discovered;
    void centralManagerDidUpdateState() override { ++stateUpdates; }
    void centralManagerDidDiscover(const BluetoothDiscoveryReport& report) override { discovered << report; }
    void centralManagerDidConnect(const QUuid&, const std::optional<QString>&) override {}
    void centralManagerDidFailToConnect(const QUuid& p, const std::optional<QString>&) override { failedConnects << p; }
    void centralManagerDidDisconnect(const QUuid&, const std::optional<QString>&, bool) override {}
    void peripheralDidModifyServices(const QUuid&, const QList<QUuid>&) override {}
    void peripheralDidDiscoverServices(const QUuid&, const std::optional<QList<QUuid>>&, const std::optional<QString>&) override {}
    void peripheralDidDiscoverCharacteristics(const QUuid&, const std::optional<QList<RemoteCharacteristic>>&,
                                              const std::optional<QString>&) override {}
    void peripheralDidUpdateNotificationState(const QUuid&, const QUuid&, bool, const std::optional<QString>&) override {}
    void peripheralDidUpdateValue(const QUuid&, const QUuid&, const std::optional<QByteArray>&, const std::optional<QString>&) override {}
    void peripheralDidWriteValue(const QUuid&, const QUuid&, const std::optional<QString>&) override {}
};

bool centralToolsPresent() {
    return QFile::exists(QStringLiteral("/usr/bin/dbus-daemon")) && QFile::exists(QStringLiteral("/usr/bin/python3")) &&
           QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0;
}

// A private bus that Qt Bluetooth takes for the system bus, optionally with a fake bluetoothd.
class FakeSystemBus : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt keeps its first system-bus connection, and what it learnt of BlueZ there, for the
        // whole process: one such test per process (as ctest runs them).
        static bool busTakenOver = false;
        if (busTakenOver || QDBusConnection(QStringLiteral("qt_default_system_bus")).isConnected())
            GTEST_SKIP() << "the system bus was opened earlier in this process";
        busTakenOver = true;
        if (!centralToolsPresent()) GTEST_SKIP() << "dbus-daemon or python3-dbusmock missing";
        m_bus.start(QStringLiteral("/usr/bin/dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, QStringLiteral("fake-bluetoothd")));
        ASSERT_TRUE(m_connection->isConnected());
    }
    void TearDown() override {
        m_connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-bluetoothd"));
        for (QProcess* p : {&m_mock, &m_bus}) {
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
        }
    }
    bool startBlueZ(bool withAdapter) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(env);
        m_mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                                                          QStringLiteral("--template"), QStringLiteral("bluez5")});
        if (!QTest::qWaitFor([&] { return m_connection->interface()->isServiceRegistered(QStringLiteral("org.bluez")).value(); }, 10000))
            return false;
        if (!withAdapter) return true;
        return call(QStringLiteral("/org/bluez"), QStringLiteral("org.bluez.Mock"), QStringLiteral("AddAdapter"),
                    {QStringLiteral("hci0"), QStringLiteral("Desk")});
    }
    bool call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
        m.setArguments(arguments);
        return m_connection->call(m).type() != QDBusMessage::ErrorMessage;
    }

    QProcess m_bus, m_mock;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_connection;
};

TEST_F(FakeSystemBus, WithoutBlueZTheStateIsUnsupportedAndSaysWhy) {
    QtCentralManager manager;
    Recorder recorder;
    manager.setDelegate(&recorder);
    EXPECT_EQ(manager.state(), S::unsupported);
    EXPECT_FALSE(manager.unavailableReason().isEmpty());
    // The news reaches the delegate later, never from inside the call that caused it.
    const QUuid peripheral = QUuid::createUuid();
    manager.scanForPeripherals({QUuid::createUuid()}, true);
    manager.connect(peripheral);
    EXPECT_EQ(recorder.stateUpdates, 0);
    EXPECT_TRUE(recorder.failedConnects.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.stateUpdates == 1 && recorder.failedConnects.size() == 1; }, 5000));
    EXPECT_EQ(recorder.failedConnects.front(), peripheral);
    EXPECT_TRUE(recorder.discovered.isEmpty());
}

TEST_F(FakeSystemBus, AnAdapterThatIsSwitchedOffAndOnIsFollowed) {
    ASSERT_TRUE(startBlueZ(true));
    QtCentralManager manager;
    Recorder recorder;
    manager.setDelegate(&recorder);
    EXPECT_EQ(manager.state(), S::poweredOn);
    EXPECT_TRUE(manager.unavailableReason().isEmpty());

    ASSERT_TRUE(call(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("UpdateProperties"),
                     {QStringLiteral("org.bluez.Adapter1"), QVariantMap{{QStringLiteral("Powered"), false}}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.state() == S::poweredOff; }, 5000));
    EXPECT_FALSE(manager.unavailableReason().isEmpty());
    ASSERT_TRUE(call(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("UpdateProperties"),
                     {QStringLiteral("org.bluez.Adapter1"), QVariantMap{{QStringLiteral("Powered"), true}}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.state() == S::poweredOn; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.stateUpdates >= 3; }, 5000));
}

// bluetoothd finds a device while the scan runs: an LE device that advertises the service.
const char* kAddDevice = R"py(
import dbus, sys
bus = dbus.SystemBus()
mock = dbus.Interface(bus.get_object('org.bluez', '/'), 'org.freedesktop.DBus.Mock')
path = '/org/bluez/hci0/dev_' + sys.argv[1].replace(':', '_')
props = dbus.Dictionary({
    'Address': sys.argv[1], 'AddressType': 'random', 'Name': sys.argv[2], 'Alias': sys.argv[2],
    'Class': dbus.UInt32(0), 'UUIDs': dbus.Array(sys.argv[3].split(',') if sys.argv[3] else [], signature='s'),
    'RSSI': dbus.Int16(-48), 'Adapter': dbus.ObjectPath('/org/bluez/hci0'), 'Paired': False,
    'Connected': False, 'Trusted': False, 'Blocked': False, 'ServicesResolved': False}, signature='sv')
mock.AddObject(path, 'org.bluez.Device1', props, dbus.Array([], signature='(ssss)'))
mock.EmitSignal('org.freedesktop.DBus.ObjectManager', 'InterfacesAdded', 'oa{sa{sv}}',
                [dbus.ObjectPath(path), dbus.Dictionary({'org.bluez.Device1': props}, signature='sa{sv}')])
)py";

TEST_F(FakeSystemBus, AScanReportsTheDevicesThatAdvertiseTheService) {
    ASSERT_TRUE(startBlueZ(true));
    QtCentralManager manager;
    Recorder recorder;
    manager.setDelegate(&recorder);
    ASSERT_EQ(manager.state(), S::poweredOn);
    const QUuid service = QUuid::createUuid();
    manager.scanForPeripherals({service}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/org/bluez/hci0"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.bluez.Adapter1") << QStringLiteral("Discovering");
        return m_connection->call(get).arguments().value(0).value<QDBusVariant>().variant().toBool();
    }, 5000));
    const auto addDevice = [&](const QString& address, const QString& name, const QString& uuids) {
        QProcess python;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        python.setProcessEnvironment(env);
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kAddDevice), address, name, uuids});
        return python.waitForFinished(10000) && python.exitCode() == 0;
    };
    ASSERT_TRUE(addDevice(QStringLiteral("AA:BB:CC:DD:EE:02"), QStringLiteral("Other"), QString()));
    ASSERT_TRUE(addDevice(QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("Desk 1a2b3c"), service.toString(QUuid::WithoutBraces)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.discovered.isEmpty(); }, 5000));
    const BluetoothDiscoveryReport report = recorder.discovered.front();
    EXPECT_EQ(report.localName, QStringLiteral("Desk 1a2b3c"));
    EXPECT_EQ(report.rssi, -48);
    EXPECT_TRUE(report.hasService);
    const QBluetoothDeviceInfo desk(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:01")), QString(), 0);
    EXPECT_EQ(report.peripheral, QtCentralManager::peripheralId(desk));
    for (const auto& r : std::as_const(recorder.discovered)) EXPECT_EQ(r.peripheral, report.peripheral);  // never the other device
}

TEST_F(FakeSystemBus, BlueZWithoutAnAdapterIsUnsupported) {
    ASSERT_TRUE(startBlueZ(false));
    QtCentralManager manager;
    EXPECT_EQ(manager.state(), S::unsupported);
    EXPECT_FALSE(manager.unavailableReason().isEmpty());
}

}  // namespace
