// The Bluetooth link end to end over the in-process loopback radio at a 185-byte MTU: a
// controller paired as owner sends 1,000 sealed commands, 0.25 s of virtual time apart (within
// the desktop's command rate), the desktop answers each with a sealed state notification, then
// sends 20 KB of notes. The radio adds no latency, so the
// figures are the protocol's own cost on both ends (sealing, framing, reassembly, checks).
// Prints command_p50_ms=, notes_ms= and, last, command_p95_ms=.
#include "BenchProgram.h"
#include "BenchSize.h"
#include "Platform/LoopbackRadio.h"
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloBluetooth/BluetoothCentralService.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/StateUpdate.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tamvelo;

namespace {

const int kCommands = bench::sized(1000, 20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QLoggingCategory::setFilterRules(QStringLiteral("com.tamvelo.*=false"));
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    ManualClock clock;
    LoopbackRadio radio;
    const QString user = QStringLiteral("0F8E5C2A-3B1D-4E6F-9A7B-1C2D3E4F5A6B");
    const QByteArray secret(32, '\x42');

    BluetoothPeripheralService mac([&] { return radio.makePeripheralManager(); }, clock, defaults);
    qint64 slide = 0;
    mac.onCommandReceived = [&](const PresentationCommand&, const BluetoothPeripheralService::CommandSender&) {
        LivePresentationInfo info;
        info.presentationName = QStringLiteral("Benchmark deck");
        info.currentSlide = ++slide;
        info.totalSlides = kCommands;
        info.isPlaying = true;
        mac.sendStateUpdate(StateUpdate{clock.now(), info, ConnectionQuality::excellent});
    };
    mac.configure(user, secret);
    mac.startAdvertising();
    radio.pump();

    BluetoothCentralService phone([&] { return radio.makeCentralManager(); }, clock);
    phone.configure(user, secret);
    phone.start();
    radio.pump();
    if (phone.discoveredDevices().isEmpty()) {
        std::fprintf(stderr, "the controller found no desktop\n");
        return 1;
    }
    phone.connect(phone.discoveredDevices().first());
    radio.pump();
    phone.confirmPairingCode();
    radio.pump();
    if (phone.connectionState().kind() != BLEConnectionState::Kind::authenticated) {
        std::fprintf(stderr, "pairing failed\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> commandMs;
    commandMs.reserve(size_t(kCommands));
    for (int i = 0; i < kCommands; ++i) {
        clock.advance(std::chrono::milliseconds(250));  // and the heartbeat this may send, untimed
        radio.pump();
        const qint64 before = slide;
        const auto start = Clock::now();
        phone.sendCommand(PresentationCommand{PresentationCommand::NextSlide{}});
        radio.pump();
        const auto end = Clock::now();
        if (slide != before + 1 || phone.presentationInfo().currentSlide != slide) {
            std::fprintf(stderr, "command %d did not complete its round trip\n", i);
            return 1;
        }
        commandMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }

    const QString notes(20 * 1024, QLatin1Char('n'));
    const auto notesStart = Clock::now();
    mac.sendNotes(notes, 7);
    radio.pump();
    const double notesMs = std::chrono::duration<double, std::milli>(Clock::now() - notesStart).count();
    if (phone.notesBySlide().value(7) != notes) {
        std::fprintf(stderr, "notes did not arrive whole\n");
        return 1;
    }

    std::sort(commandMs.begin(), commandMs.end());
    const auto percentile = [&](double p) { return commandMs[std::size_t(p * double(commandMs.size() - 1))]; };
    std::printf("command_p50_ms=%.3f\n", percentile(0.50));
    std::printf("notes_ms=%.3f\n", notesMs);
    std::printf("command_p95_ms=%.3f\n", percentile(0.95));
    return 0;
}
