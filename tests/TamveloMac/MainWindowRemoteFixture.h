#pragma once
// The main window's remote side on one loopback radio and one manual clock: the desktop's
// peripheral, presentation control over the real built-in viewer (windows recorded, keys
// and programs faked), the window's remote command handler, and controllers whose received
// state updates are recorded with the time they arrived.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "TamveloBluetooth/BluetoothLinkFixture.h"
#include "TamveloMac/remote/LiveControlSessionHost.h"
#include "TamveloMac/remote/MacRemoteCommandHandler.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/ServiceFakes.h"
#include "TamveloServices/ViewerTestSupport.h"

#include <memory>

namespace tamvelo::test {

// The remote-control coordinator as far as the window sees it; each call waits on the clock.
class ScriptedLiveControl final : public LiveControlSessionHost {
public:
    explicit ScriptedLiveControl(Clock& clock) : m_clock(clock) {}
    QCoro::Task<> startSession(std::optional<QUuid> liveSessionId) override {
        starts.push_back(liveSessionId);
        co_await m_clock.sleep(std::chrono::seconds(2));
        status = QStringLiteral("active");
    }
    QCoro::Task<> revokeSession() override {
        ++revocations;
        co_await m_clock.sleep(std::chrono::seconds(1));
        status = QStringLiteral("idle");
    }
    bool isActiveOrPaired() const override { return status == u"active" || status == u"paired"; }
    bool isPaired() const override { return status == u"paired"; }
    qint64 controlGrantCount() const override { return grants; }

    std::vector<std::optional<QUuid>> starts;
    int revocations = 0;
    QString status = QStringLiteral("idle");
    qint64 grants = 0;

private:
    Clock& m_clock;
};

class MainWindowRemoteTest : public BluetoothLinkTest {
protected:
    struct Received {
        qint64 atMs;  // since the test's start
        qint64 slide;
    };

    MainWindowRemoteTest() {
        windows.screenList = {ViewerScreen{QStringLiteral("main"), QRect(0, 0, 1920, 1080)}};
        windows.main = windows.screenList.front();
        auto real = std::make_unique<PresentViewerService>(nullptr, &windows, &clock);
        viewer = real.get();
        PresentationControlService::Environment env{keys, workspace, clock, {}, nullptr, {}, {}};
        env.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080)}; };
        control = std::make_unique<PresentationControlService>(env, std::make_unique<PresentViewerAdapter>(std::move(real)));
        handler = std::make_unique<MacRemoteCommandHandler>(*control, mac, clock);
        mac.onCommandReceived = [this](const PresentationCommand& c, const BluetoothPeripheralService::CommandSender& s) {
            handler->handleRemoteCommand(c, s);
        };
    }

    qint64 elapsedMs() const { return start.msecsTo(clock.now()); }

    // A ten-slide deck in the built-in viewer at `slide`, with notes on slide 2.
    void loadDeck(qint64 slide = 3) {
        TamveloPresentation deck = makeDeck(QStringLiteral("Ten"), 10);
        deck.setNotes(QStringLiteral("Mention the numbers"), 2);
        control->loadFromLibrary(deck);
        control->goToSlide(slide);
        clock.advance(std::chrono::milliseconds(0));
    }

    // Records the state updates `phone` receives from now on.
    void record(BluetoothCentralService& phone) {
        QObject::connect(&phone, &BluetoothCentralService::stateChanged, &phone, [this, &phone] {
            const auto& synced = phone.lastSyncTime();
            if (!synced || synced == lastSync) return;
            lastSync = synced;
            updates.push_back(Received{start.msecsTo(*synced), phone.presentationInfo().currentSlide});
        });
    }

    void send(BluetoothCentralService& phone, const PresentationCommand& command) {
        phone.sendCommand(command);
        radio.pump();
    }

    void advance(std::chrono::milliseconds delta) {
        clock.advance(delta);
        radio.pump();
    }

    RecordingWindowHost windows;
    FakeKeyEventPoster keys;
    FakeWorkspace workspace;
    PresentViewerService* viewer = nullptr;  // owned by the control service
    std::unique_ptr<PresentationControlService> control;
    std::unique_ptr<MacRemoteCommandHandler> handler;
    QDateTime start = clock.now();
    std::optional<QDateTime> lastSync;
    std::vector<Received> updates;
};

}  // namespace tamvelo::test
