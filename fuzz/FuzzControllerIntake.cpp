// Feeds arbitrary notifications to a controller: on the auth characteristic during a
// handshake, and on the state and notes characteristics of an authenticated session, either
// as raw bytes or sealed with the desktop's genuine channel so that the decoders behind the
// envelope are reached. A session that ends is paired again. Besides "never crash", it checks
// that nothing raw opens the channel, that the controller stays within its states, and that
// published text keeps its bound.
//
// Input: a sequence of records [kind][length, 2 bytes][bytes]. Kinds (low 2 bits): 0 raw on
// state, 1 raw on notes, 2 sealed on state, 3 sealed on notes; bit 2 sends on auth instead,
// bit 3 lets 31 s pass first.
#include "Platform/LoopbackRadio.h"
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloBluetooth/BluetoothCentralService.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/TamveloBLE.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tamvelo;

namespace {

const QString kUser = QStringLiteral("0F8E5C2A-3B1D-4E6F-9A7B-1C2D3E4F5A6B");
const QByteArray kSecret(32, '\x42');
const QUuid kPhone = QUuid::createUuidV5(QUuid(), QStringLiteral("phone"));

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// One desktop and one controller kept across inputs; paired again whenever a session ended.
struct Link {
    Link() {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*=false"));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
    }
    void pair() {
        phone.reset();
        mac.reset();
        radio = std::make_unique<LoopbackRadio>();
        mac = std::make_unique<BluetoothPeripheralService>([this] { return radio->makePeripheralManager(); }, clock, *defaults);
        mac->configure(kUser, kSecret);
        mac->startAdvertising();
        radio->pump();
        phone = std::make_unique<BluetoothCentralService>([this] { return radio->makeCentralManager(kPhone); }, clock);
        phone->configure(kUser, kSecret);
        phone->start();
        radio->pump();
        require(!phone->discoveredDevices().isEmpty(), "desktop not found");
        phone->connect(phone->discoveredDevices().first());
        radio->pump();
        phone->confirmPairingCode();
        radio->pump();
        require(phone->connectionState().kind() == BLEConnectionState::Kind::authenticated, "pairing failed");
    }
    std::shared_ptr<BLESessionCrypto> channel() const {
        const auto& centrals = mac->connectedCentrals();
        return centrals.contains(kPhone) ? centrals.value(kPhone).sessionCrypto : nullptr;
    }

    QCoreApplication* app;
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    ManualClock clock;
    std::unique_ptr<LoopbackRadio> radio;
    std::unique_ptr<BluetoothPeripheralService> mac;
    std::unique_ptr<BluetoothCentralService> phone;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Link link;
    if (!link.phone || link.phone->connectionState().kind() != BLEConnectionState::Kind::authenticated) link.pair();
    std::size_t offset = 0;
    const auto byte = [&]() -> std::uint8_t { return offset < size ? data[offset++] : 0; };
    while (offset < size) {
        const int kind = byte();
        const std::size_t length = std::min<std::size_t>(std::size_t(byte()) << 8 | byte(), size - offset);
        const QByteArray bytes(reinterpret_cast<const char*>(data + offset), qsizetype(length));
        offset += length;
        if (kind & 8) link.clock.advance(std::chrono::seconds(31));
        const QUuid characteristic = (kind & 4) ? TamveloBLE::Characteristic::auth
                                     : (kind & 1) ? TamveloBLE::Characteristic::notes
                                                  : TamveloBLE::Characteristic::state;
        QList<QByteArray> values{bytes};
        const auto channel = link.channel();
        if ((kind & 2) && channel) {
            const QByteArray sealed = channel->seal(bytes);
            if (auto frames = BLEPayloadTransport::frames(sealed, 182)) values = *frames;
        }
        const QString before = link.phone->remoteError().value_or(QString());
        for (const QByteArray& v : values) link.radio->injectNotification(kPhone, characteristic, v);
        link.radio->pump();
        const auto state = link.phone->connectionState().kind();
        using K = BLEConnectionState::Kind;
        require(state == K::authenticated || state == K::authFailed || state == K::disconnected || state == K::error,
                "controller left its session states");
        if (!(kind & 2)) require(link.phone->remoteError().value_or(QString()) == before || link.phone->remoteError().value_or(QString()).isEmpty(),
                                 "a raw notification changed what the desktop reported");
        require(link.phone->remoteError().value_or(QString()).size() <= 512, "remote error past its bound");
        if (state != K::authenticated) break;
    }
    return 0;
}
