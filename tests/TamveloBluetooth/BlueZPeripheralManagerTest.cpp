// The BlueZ adapter against a fake BlueZ (python3-dbusmock's bluez5 template) on a private
// bus. The test plays bluetoothd and the remote device: it reads the application's exported
// GATT objects, starts notifications, and relays a controller's writes to WriteValue and the
// application's PropertiesChanged signals back as notifications, so the same owner
// conversation as over the loopback radio runs through the adapter.
#include "BluetoothLinkFixture.h"

#include "Platform/BlueZPeripheralManager.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/StateUpdate.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace tamvelo;
using namespace tamvelo::test;

namespace {
using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;
const QString kApp = QStringLiteral("/com/tamvelo/peripheral");  // BlueZPeripheralManager::rootPath
const QString kDevice = QStringLiteral("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF");

// A private bus with a fake bluetoothd on it; stopped with the test.
class FakeBlueZ {
public:
    bool start(bool withAdapter) {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForReadyRead(5000)) return false;
        address = QString::fromUtf8(m_bus.readLine()).trimmed();
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("bluetoothd")));
        if (!withAdapter) return connection->isConnected();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        m_mock.setProcessEnvironment(env);
        m_mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), QStringLiteral("bluez5")});
        if (!QTest::qWaitFor([&] { return connection->interface()->isServiceRegistered(QStringLiteral("org.bluez")).value(); }, 10000))
            return false;
        QDBusMessage add = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/org/bluez"), QStringLiteral("org.bluez.Mock"),
                                                          QStringLiteral("AddAdapter"));
        add << QStringLiteral("hci0") << QStringLiteral("Desk");
        if (connection->call(add).type() == QDBusMessage::ErrorMessage) return false;
        for (const auto& [iface, methods] : std::vector<std::pair<QString, QStringList>>{
                 {QStringLiteral("org.bluez.GattManager1"), {QStringLiteral("RegisterApplication"), QStringLiteral("UnregisterApplication")}},
                 {QStringLiteral("org.bluez.LEAdvertisingManager1"), {QStringLiteral("RegisterAdvertisement"), QStringLiteral("UnregisterAdvertisement")}}}) {
            for (const QString& method : methods) {
                QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/org/bluez/hci0"),
                                                                QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
                const bool withOptions = method.startsWith(QLatin1String("Register"));
                m << iface << method << QString(withOptions ? QStringLiteral("oa{sv}") : QStringLiteral("o")) << QString() << QString();
                if (connection->call(m).type() == QDBusMessage::ErrorMessage) return false;
            }
            // The adapter lists the manager interfaces, as bluetoothd's does.
            QDBusMessage props = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/org/bluez/hci0"),
                                                                QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperties"));
            props << iface << QVariantMap{{QStringLiteral("Present"), true}};
            if (connection->call(props).type() == QDBusMessage::ErrorMessage) return false;
        }
        return true;
    }
    ~FakeBlueZ() {
        connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("bluetoothd"));
        for (QProcess* p : {&m_mock, &m_bus}) {
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
        }
    }
    QString address;
    std::unique_ptr<QDBusConnection> connection;

private:
    QProcess m_bus, m_mock;
};

// The remote device as bluetoothd shows it to a central: the application's objects over D-Bus.
class RelayCentral final : public QObject, public CentralManager {
    Q_OBJECT
public:
    RelayCentral(QDBusConnection bus, QString app, QString device = kDevice)
        : m_bus(std::move(bus)), m_app(std::move(app)), m_device(std::move(device)) {
        m_bus.connect(m_app, QString(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                      SLOT(onChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    }
    BluetoothManagerState state() const override { return BluetoothManagerState::poweredOn; }
    void scanForPeripherals(const QList<QUuid>&, bool) override {
        QDBusMessage get = QDBusMessage::createMethodCall(m_app, kApp + QStringLiteral("/advertisement0"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.bluez.LEAdvertisement1") << QStringLiteral("LocalName");
        callAsync(get, [this](const QDBusMessage& reply) {
            const QString name = reply.arguments().value(0).value<QDBusVariant>().variant().toString();
            delegate()->centralManagerDidDiscover({LoopbackRadio::peripheralId, name, std::nullopt, -50, true});
        });
    }
    void stopScan() override {}
    void connect(const QUuid& p) override {
        later([this, p] { delegate()->centralManagerDidConnect(p, std::nullopt); });
    }
    void cancelPeripheralConnection(const QUuid&) override {}
    void discoverServices(const QUuid& p, const QList<QUuid>&) override {
        fetchObjects([this, p] {
            QList<QUuid> services;
            for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
                if (it.value().contains(QStringLiteral("org.bluez.GattService1")))
                    services << QUuid(it.value().value(QStringLiteral("org.bluez.GattService1")).value(QStringLiteral("UUID")).toString());
            delegate()->peripheralDidDiscoverServices(p, services, std::nullopt);
        });
    }
    void discoverCharacteristics(const QUuid& p, const QUuid&, const QList<QUuid>&) override {
        fetchObjects([this, p] {
            QList<RemoteCharacteristic> found;
            for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
                const QVariantMap c = it.value().value(QStringLiteral("org.bluez.GattCharacteristic1"));
                if (c.isEmpty()) continue;
                const QUuid uuid(c.value(QStringLiteral("UUID")).toString());
                m_paths.insert(uuid, it.key().path());
                const QStringList flags = c.value(QStringLiteral("Flags")).toStringList();
                std::uint8_t properties = 0;
                if (flags.contains(QStringLiteral("write"))) properties |= 0x08;
                if (flags.contains(QStringLiteral("notify"))) properties |= 0x10;
                if (flags.contains(QStringLiteral("indicate"))) properties |= 0x20;
                found << RemoteCharacteristic{uuid, properties};
            }
            delegate()->peripheralDidDiscoverCharacteristics(p, found, std::nullopt);
        });
    }
    void setNotifyValue(const QUuid& p, const QUuid& c, bool enabled) override {
        callAsync(QDBusMessage::createMethodCall(m_app, m_paths.value(c), QStringLiteral("org.bluez.GattCharacteristic1"),
                                                 enabled ? QStringLiteral("StartNotify") : QStringLiteral("StopNotify")),
                  [this, p, c, enabled](const QDBusMessage& reply) {
            const bool ok = reply.type() != QDBusMessage::ErrorMessage;
            delegate()->peripheralDidUpdateNotificationState(p, c, ok && enabled, ok ? std::nullopt : std::optional<QString>(reply.errorName()));
        });
    }
    void writeValue(const QUuid& p, const QUuid& c, const QByteArray& value, bool) override {
        QDBusMessage call = QDBusMessage::createMethodCall(m_app, m_paths.value(c), QStringLiteral("org.bluez.GattCharacteristic1"),
                                                           QStringLiteral("WriteValue"));
        call << value << QVariantMap{{QStringLiteral("device"), QVariant::fromValue(QDBusObjectPath(m_device))},
                                     {QStringLiteral("mtu"), QVariant::fromValue(quint16(185))},
                                     {QStringLiteral("offset"), QVariant::fromValue(quint16(0))}};
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, p, c](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            if (reply.type() == QDBusMessage::ErrorMessage) lastWriteError = reply.errorName();
            delegate()->peripheralDidWriteValue(p, c, reply.type() == QDBusMessage::ErrorMessage ? std::optional<QString>(reply.errorName()) : std::nullopt);
        });
    }
    int maximumWriteValueLength(const QUuid&, bool) const override { return 182; }
    QString path(const QUuid& c) const { return m_paths.value(c); }
    QString lastWriteError;

private slots:
    void onChanged(const QString& iface, const QVariantMap& changed, const QStringList&, const QDBusMessage& message) {
        if (iface != QLatin1String("org.bluez.GattCharacteristic1") || !changed.contains(QStringLiteral("Value"))) return;
        const QUuid uuid = m_paths.key(message.path());
        if (!uuid.isNull()) delegate()->peripheralDidUpdateValue(LoopbackRadio::peripheralId, uuid, changed.value(QStringLiteral("Value")).toByteArray(), std::nullopt);
    }

private:
    void later(std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); }
    // The application answers on this same thread: every call to it must be asynchronous.
    void callAsync(const QDBusMessage& call, std::function<void(const QDBusMessage&)> done) {
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            done(w->reply());
        });
    }
    void fetchObjects(std::function<void()> done) {
        callAsync(QDBusMessage::createMethodCall(m_app, kApp, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects")),
                  [this, done](const QDBusMessage& reply) {
                      m_objects = qdbus_cast<ManagedObjects>(reply.arguments().value(0));
                      done();
                  });
    }
    QDBusConnection m_bus;
    QString m_app;
    QString m_device;
    QHash<QUuid, QString> m_paths;
    ManagedObjects m_objects;
};

bool toolsPresent() {
    return QFile::exists(QStringLiteral("/usr/bin/dbus-daemon")) && QFile::exists(QStringLiteral("/usr/bin/python3")) &&
           QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0;
}
}  // namespace

Q_DECLARE_METATYPE(InterfaceMap)
Q_DECLARE_METATYPE(ManagedObjects)

class BlueZAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        if (!toolsPresent()) GTEST_SKIP() << "dbus-daemon and python3-dbusmock are needed (scripts/install-deps)";
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
    }
    ScratchDir dir;
    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)};
    UserDefaults defaults{dir.file(QStringLiteral("defaults.conf"))};
};

TEST_F(BlueZAdapter, WithoutBlueZTheLinkIsUnsupportedAndSaysWhy) {
    FakeBlueZ bluez;
    ASSERT_TRUE(bluez.start(false));
    QDBusConnection app = QDBusConnection::connectToBus(bluez.address, QStringLiteral("app-none"));
    {
        BluetoothPeripheralService mac([&] { return std::make_unique<BlueZPeripheralManager>(app); }, clock, defaults);
        mac.configure(ownerId, secretBytes(1));
        mac.startAdvertising();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mac.lastError().has_value(); }, 5000));
        EXPECT_EQ(mac.radioState(), QStringLiteral("unsupported"));
        EXPECT_TRUE(mac.lastError()->contains(QStringLiteral("BlueZ")));
        EXPECT_FALSE(mac.isAdvertising());
        // After a change of language, read anew in it (the radio's own words stay as it said them).
        const QString english = *mac.lastError();
        const QString original = LocalizationManager::shared().currentLocale();
        LocalizationManager::shared().setLocale(QStringLiteral("de"));
        const QString german = mac.lastError().value_or(QString());
        LocalizationManager::shared().setLocale(original);
        EXPECT_TRUE(german.startsWith(L10n::lookup(QStringLiteral("connection.bluetooth.notSupported"), QStringLiteral("de"))))
            << german.toStdString();
        EXPECT_NE(german, english);
        EXPECT_TRUE(german.contains(QStringLiteral("BlueZ")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("app-none"));
}

TEST_F(BlueZAdapter, AnOwnerPairsAndControlsThroughTheApplicationsGattObjects) {
    FakeBlueZ bluez;
    ASSERT_TRUE(bluez.start(true));
    QDBusConnection app = QDBusConnection::connectToBus(bluez.address, QStringLiteral("app"));
    {
        BluetoothPeripheralService mac([&] { return std::make_unique<BlueZPeripheralManager>(app); }, clock, defaults);
        QList<QByteArray> received;
        mac.onCommandReceived = [&](const PresentationCommand& c, const BluetoothPeripheralService::CommandSender&) { received.append(json::platformJSONEncoder().encode(c)); };
        mac.configure(ownerId, secretBytes(1));
        mac.startAdvertising();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mac.isAdvertising(); }, 5000)) << mac.lastError().value_or(QString()).toStdString();

        RelayCentral* relay = nullptr;
        BluetoothCentralService phone([&] {
            auto r = std::make_unique<RelayCentral>(*bluez.connection, app.baseService());
            relay = r.get();
            return r;
        }, clock);
        phone.setDeviceName(QStringLiteral("Relay phone"));
        phone.configure(ownerId, secretBytes(1));
        phone.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !phone.discoveredDevices().isEmpty(); }, 5000));
        EXPECT_EQ(phone.discoveredDevices().first().userIdHash, BLESecurityManager::accountHash(ownerId));
        // Every subscribed device reads BlueZ's notifications, so no pairing code goes on the
        // air: the owner is admitted on its account-secret proof alone.
        phone.connect(phone.discoveredDevices().first());
        ASSERT_TRUE(QTest::qWaitFor([&] { return phone.connectionState().kind() == BLEConnectionState::Kind::authenticated; }, 5000))
            << phone.connectionState().message().toStdString();
        EXPECT_TRUE(mac.isAuthenticated());
        EXPECT_FALSE(phone.pairingCode());
        EXPECT_FALSE(mac.pairingCode());

        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));  // the state request after pairing
        phone.sendCommand(PresentationCommand{PresentationCommand::JumpToSlide{9}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
        EXPECT_EQ(received.last(), json::platformJSONEncoder().encode(PresentationCommand{PresentationCommand::JumpToSlide{9}}));

        LivePresentationInfo info;
        info.presentationName = QStringLiteral("Over BlueZ");
        info.currentSlide = 9;
        info.totalSlides = 12;
        mac.sendStateUpdate(StateUpdate{clock.now(), info, ConnectionQuality::good});
        ASSERT_TRUE(QTest::qWaitFor([&] { return phone.presentationInfo().currentSlide == 9; }, 5000));

        // Reads are refused, and writes to a notify-only characteristic carry BlueZ's error name.
        QDBusMessage read = QDBusMessage::createMethodCall(app.baseService(), relay->path(TamveloBLE::Characteristic::state),
                                                           QStringLiteral("org.bluez.GattCharacteristic1"), QStringLiteral("ReadValue"));
        read << QVariantMap();
        QDBusPendingCall readCall = bluez.connection->asyncCall(read);
        ASSERT_TRUE(QTest::qWaitFor([&] { return readCall.isFinished(); }, 5000));
        EXPECT_EQ(readCall.error().name(), QStringLiteral("org.bluez.Error.NotPermitted"));
        QDBusMessage write = QDBusMessage::createMethodCall(app.baseService(), relay->path(TamveloBLE::Characteristic::state),
                                                            QStringLiteral("org.bluez.GattCharacteristic1"), QStringLiteral("WriteValue"));
        write << QByteArray("x") << QVariantMap{{QStringLiteral("device"), QVariant::fromValue(QDBusObjectPath(kDevice))}};
        QDBusPendingCall writeCall = bluez.connection->asyncCall(write);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writeCall.isFinished(); }, 5000));
        EXPECT_EQ(writeCall.error().name(), QStringLiteral("org.bluez.Error.NotPermitted"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}

TEST_F(BlueZAdapter, ADeviceWaitsWithoutAnAnswerWhileAnothersHandshakeIsOpen) {
    FakeBlueZ bluez;
    ASSERT_TRUE(bluez.start(true));
    QDBusConnection app = QDBusConnection::connectToBus(bluez.address, QStringLiteral("app-two"));
    {
        BluetoothPeripheralService mac([&] { return std::make_unique<BlueZPeripheralManager>(app); }, clock, defaults);
        mac.configure(ownerId, secretBytes(1));
        mac.setPairingAccessLevel(PairingAccessLevel::specificUsers);
        mac.setAllowedSpecificUserIds({QUuid(guestId)});
        mac.getAllowedUserIds = [&](PairingAccessLevel) { return QList<QUuid>{QUuid(guestId)}; };
        mac.startAdvertising();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mac.isAdvertising(); }, 5000)) << mac.lastError().value_or(QString()).toStdString();
        const auto controller = [&](const QString& user, char seed, const QString& device) {
            auto c = std::make_unique<BluetoothCentralService>(
                [&bluez, &app, device] { return std::make_unique<RelayCentral>(*bluez.connection, app.baseService(), device); }, clock);
            c->configure(user, secretBytes(seed));
            c->start();
            return c;
        };
        using Kind = BLEConnectionState::Kind;
        auto guest = controller(guestId, 9, kDevice);
        DiscoveredDevice desk;  // a guest connects to what its user picks, not to its own account's desktop
        desk.id = LoopbackRadio::peripheralId;
        desk.name = QStringLiteral("Desk");
        desk.lastSeen = clock.now();
        guest->connect(desk, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guest->connectionState().kind() == Kind::awaitingGuestCodeEntry; }, 5000))
            << guest->connectionState().message().toStdString();
        const QString code = mac.pairingCode().value_or(QString());

        // The owner's request, written before the guest's code, is left unanswered while the
        // guest's handshake is open; the guest's result reaches the owner, which ignores it.
        auto owner = controller(ownerId, 1, QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !owner->discoveredDevices().isEmpty(); }, 5000));
        owner->connect(owner->discoveredDevices().first());
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner->connectionState().kind() == Kind::authenticating; }, 5000));
        guest->submitGuestCode(code);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guest->connectionState().kind() == Kind::authenticated; }, 5000))
            << guest->connectionState().message().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mac.connectedControllers().size() == 1; }, 5000));
        EXPECT_EQ(owner->connectionState().kind(), Kind::authenticating);

        // Unanswered, the owner's request runs out on its side (a controller then drops the
        // link and connects again, which the fake BlueZ here does not play).
        clock.advance(std::chrono::seconds(31));
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner->connectionState().kind() != Kind::authenticating; }, 5000));
        EXPECT_EQ(owner->authError(), L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.authTimedOut")));
        EXPECT_EQ(guest->connectionState().kind(), Kind::authenticated);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("app-two"));
}

#include "BlueZPeripheralManagerTest.moc"
