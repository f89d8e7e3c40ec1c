// Feeds arbitrary write sequences to the desktop's peripheral: handshake writes, command
// writes (raw, or sealed with a genuine session so that the command checks are reached),
// writes to characteristics that take none, and time passing between them. Each input runs
// against a fresh desktop. Besides "never crash", it checks that nothing is authenticated
// that did not prove itself, that no command passes without the genuine channel, and that
// the notification queue keeps its bound.
//
// Input: a sequence of records [kind][advance in 100 ms][length, 2 bytes][bytes]. Kinds (low
// 3 bits): 0 auth write, 1 command write, 2 sealed command (needs a session), 3 state write,
// 4 owner handshake done right, 5 new subscription to auth, 6 drop the link, 7 state update out.
// Bit 3 of the first record's kind makes the radio notify every subscriber, as BlueZ does.
#include "Platform/LoopbackRadio.h"
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloBluetooth/BLEAuthMessage.h"
#include "TamveloBluetooth/BLEPayloadReassembler.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloDomain/StateUpdate.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace tamvelo;

namespace {

const QString kUser = QStringLiteral("0F8E5C2A-3B1D-4E6F-9A7B-1C2D3E4F5A6B");
const QByteArray kSecret(32, '\x42');
const QByteArray kClientNonce(32, '\x17');

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

struct Environment {
    Environment() {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*=false"));
        defaults = new UserDefaults(dir.filePath(QStringLiteral("defaults.conf")));
    }
    QCoreApplication* app;
    QTemporaryDir dir;
    UserDefaults* defaults;
};

class Listener final : public CentralManagerDelegate {
public:
    void centralManagerDidUpdateState() override {}
    void centralManagerDidDiscover(const BluetoothDiscoveryReport&) override {}
    void centralManagerDidConnect(const QUuid&, const std::optional<QString>&) override {}
    void centralManagerDidFailToConnect(const QUuid&, const std::optional<QString>&) override {}
    void centralManagerDidDisconnect(const QUuid&, const std::optional<QString>&, bool) override {}
    void peripheralDidModifyServices(const QUuid&, const QList<QUuid>&) override {}
    void peripheralDidDiscoverServices(const QUuid&, const std::optional<QList<QUuid>>&, const std::optional<QString>&) override {}
    void peripheralDidDiscoverCharacteristics(const QUuid&, const std::optional<QList<RemoteCharacteristic>>&,
                                              const std::optional<QString>&) override {}
    void peripheralDidUpdateNotificationState(const QUuid&, const QUuid&, bool, const std::optional<QString>&) override {}
    void peripheralDidUpdateValue(const QUuid&, const QUuid& c, const std::optional<QByteArray>& v, const std::optional<QString>&) override {
        if (v && c == TamveloBLE::Characteristic::auth) auth.append(*v);
    }
    void peripheralDidWriteValue(const QUuid&, const QUuid&, const std::optional<QString>&) override {}
    QList<QByteArray> auth;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Environment environment;
    ManualClock clock;
    LoopbackRadio radio;
    radio.setNotifiesEverySubscriber(size > 0 && (data[0] & 8));
    BluetoothPeripheralService mac([&] { return radio.makePeripheralManager(); }, clock, *environment.defaults);
    int accepted = 0;
    mac.onCommandReceived = [&](const PresentationCommand&, const BluetoothPeripheralService::CommandSender&) { ++accepted; };
    mac.configure(kUser, kSecret);
    mac.startAdvertising();
    radio.pump();

    Listener listener;
    const QUuid id = QUuid::createUuidV5(QUuid(), QStringLiteral("fuzz"));
    auto central = radio.makeCentralManager(id);
    central->setDelegate(&listener);
    const auto subscribe = [&] {
        central->connect(LoopbackRadio::peripheralId);
        radio.pump();
        for (const QUuid& c : {TamveloBLE::Characteristic::auth, TamveloBLE::Characteristic::state, TamveloBLE::Characteristic::notes})
            central->setNotifyValue(LoopbackRadio::peripheralId, c, true);
        radio.pump();
    };
    subscribe();

    std::shared_ptr<BLESessionCrypto> channel;  // the genuine session, once the harness made one
    QString token;
    int genuineCommands = 0;
    std::size_t offset = 0;
    const auto byte = [&]() -> std::uint8_t { return offset < size ? data[offset++] : 0; };
    while (offset < size) {
        const int kind = byte() & 7;
        clock.advance(std::chrono::milliseconds(100 * byte()));
        const std::size_t length = std::min<std::size_t>(std::size_t(byte()) << 8 | byte(), size - offset);
        const QByteArray bytes(reinterpret_cast<const char*>(data + offset), qsizetype(length));
        offset += length;
        switch (kind) {
        case 0: central->writeValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::auth, bytes, true); break;
        case 1: central->writeValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::command, bytes, true); break;
        case 2:
            if (channel) {
                const QByteArray sealed = channel->seal(bytes);
                const auto frames = BLEPayloadTransport::frames(sealed, 182);
                if (frames)
                    for (const QByteArray& f : *frames)
                        central->writeValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::command, f, true);
                ++genuineCommands;
            }
            break;
        case 3: central->writeValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::state, bytes, true); break;
        case 4: {
            listener.auth.clear();
            BLEAuthMessage::AuthRequest r;
            r.protocolVersion = 1;
            r.userIdHash = BLESecurityManager::accountHash(kUser);
            r.deviceName = QStringLiteral("fuzz");
            r.appVersion = QStringLiteral("1");
            r.timestamp = clock.now();
            r.accountSecretAvailable = true;
            r.clientNonce = kClientNonce;
            central->writeValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::auth,
                                BLEAuthMessage{BLEAuthMessage::authRequest{r}}.encode(), true);
            radio.pump();
            BLEPayloadReassembler reassembler;
            std::optional<QByteArray> challenge;
            for (const QByteArray& v : listener.auth) {
                auto result = reassembler.accept(v, clock.now());
                if (result.outcome != BLEPayloadReassembler::Result::Outcome::complete) continue;
                try {
                    const auto m = BLEAuthMessage::decode(result.message);
                    if (const auto* c = m.as<BLEAuthMessage::challenge>()) challenge = c->challenge;
                } catch (const std::exception&) {
                }
            }
            if (!challenge) break;
            const QByteArray proof = *BLESecurityManager().signChallenge(*challenge, kUser, kSecret);
            listener.auth.clear();
            central->writeValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::auth,
                                BLEAuthMessage{BLEAuthMessage::challengeResponse{{proof, true}}}.encode(), true);
            radio.pump();
            BLEPayloadReassembler results;
            for (const QByteArray& v : listener.auth) {
                auto result = results.accept(v, clock.now());
                if (result.outcome != BLEPayloadReassembler::Result::Outcome::complete) continue;
                try {
                    const auto m = BLEAuthMessage::decode(result.message);
                    const auto* r2 = m.as<BLEAuthMessage::authResult>();
                    if (!r2 || !r2->success) continue;
                    channel = std::make_shared<BLESessionCrypto>(BLESecurityManager::deriveOwnerKey(kUser, kSecret), *challenge, kClientNonce);
                    token = QString::fromUtf8(channel->open(*r2->encryptedSessionToken));
                } catch (const std::exception&) {
                    channel.reset();
                }
            }
            break;
        }
        case 5:
            central->setNotifyValue(LoopbackRadio::peripheralId, TamveloBLE::Characteristic::auth, false);
            radio.pump();
            subscribe();
            channel.reset();
            break;
        case 6:
            radio.dropLink(id);
            radio.pump();
            subscribe();
            channel.reset();
            break;
        case 7: mac.sendStateUpdate(StateUpdate{clock.now(), LivePresentationInfo::idle(), ConnectionQuality::good}); break;
        }
        radio.pump();
        // Only a handshake the harness did right may authenticate, and only it sends commands.
        if (!channel) require(!mac.isAuthenticated(), "authenticated without a proof");
        require(accepted <= genuineCommands, "a command passed without the genuine channel");
        require(mac.pendingUpdates().size() <= std::size_t(BluetoothPeripheralService::maximumPendingNotificationFrames),
                "notification queue past its bound");
        require(mac.connectedControllers().size() <= std::size_t(mac.connectedCentrals().size()), "controllers without records");
    }
    return 0;
}
