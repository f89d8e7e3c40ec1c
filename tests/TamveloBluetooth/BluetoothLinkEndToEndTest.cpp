// A controller and the desktop speaking over the loopback radio: pairing as owner (code and
// QR link) and as guest, every command, state and notes back, and the session's end.
#include "BluetoothLinkFixture.h"

#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/StateUpdate.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {
QList<PresentationCommand> everyCommand() {
    using C = PresentationCommand;
    return {C{C::NextSlide{}}, C{C::PreviousSlide{}}, C{C::JumpToSlide{12}}, C{C::StartPresentation{}}, C{C::EndPresentation{}},
            C{C::PausePresentation{}}, C{C::ResumePresentation{}}, C{C::BlackScreen{}}, C{C::WhiteScreen{}}, C{C::NormalScreen{}},
            C{C::RequestState{}}, C{C::RequestNotes{7}}, C{C::StartLiveControlSession{}}, C{C::EndLiveControlSession{}}};
}

QByteArray encoded(const PresentationCommand& c) { return json::platformJSONEncoder().encode(c); }

LivePresentationInfo deck(qint64 slide) {
    LivePresentationInfo info;
    info.presentationName = QStringLiteral("Quarterly review");
    info.presentationId = QUuid(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    info.currentSlide = slide;
    info.totalSlides = 30;
    info.isPlaying = true;
    return info;
}
}  // namespace

class BluetoothEndToEnd : public BluetoothLinkTest {
protected:
    // Every command reaches the desktop in order; state and notes come back.
    void exerciseSession(BluetoothCentralService& phone) {
        ASSERT_EQ(phone.connectionState().kind(), BLEConnectionState::Kind::authenticated);
        received.clear();
        for (const PresentationCommand& c : everyCommand()) {
            phone.sendCommand(c);
            radio.pump();
        }
        QList<QByteArray> expected;
        for (const PresentationCommand& c : everyCommand()) expected.append(encoded(c));
        EXPECT_EQ(received, expected);

        mac.sendStateUpdate(StateUpdate{clock.now(), deck(4), ConnectionQuality::good});
        radio.pump();
        EXPECT_EQ(phone.presentationInfo().currentSlide, 4);
        EXPECT_EQ(phone.presentationInfo().presentationName, QStringLiteral("Quarterly review"));
        const QString longNotes = QString(3000, QLatin1Char('n'));  // many frames at 182 bytes
        mac.sendNotes(longNotes, 4);
        radio.pump();
        EXPECT_EQ(phone.notesBySlide().value(4), longNotes);
        EXPECT_EQ(phone.presentationInfo().currentNotes, longNotes);
    }
};

TEST_F(BluetoothEndToEnd, OwnerPairsWithTheCodeShownOnBothSides) {
    QString announced;
    mac.onAuthenticationRequired = [&](const QString& code) { announced = code; };
    startMac();
    ASSERT_TRUE(mac.isAdvertising());
    auto phone = makeController(ownerId, secretBytes(1));
    phone->start();
    radio.pump();
    ASSERT_EQ(phone->discoveredDevices().size(), 1);
    EXPECT_EQ(phone->discoveredDevices().first().userIdHash, BLESecurityManager::accountHash(ownerId));
    phone->connect(phone->discoveredDevices().first());
    radio.pump();
    ASSERT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::awaitingPairingConfirmation);
    EXPECT_EQ(phone->pairingCode(), mac.pairingCode());
    EXPECT_EQ(announced, mac.pairingCode());
    phone->confirmPairingCode();
    radio.pump();
    EXPECT_TRUE(mac.isAuthenticated());
    ASSERT_EQ(mac.connectedControllers().size(), 1);
    EXPECT_TRUE(mac.connectedControllers().first().isOwner);
    EXPECT_EQ(mac.connectedControllers().first().deviceName, QStringLiteral("Test phone"));
    EXPECT_FALSE(mac.pairingCode());
    EXPECT_EQ(received, QList<QByteArray>{encoded(PresentationCommand{PresentationCommand::RequestState{}})});
    exerciseSession(*phone);
}

TEST_F(BluetoothEndToEnd, OwnerPairsFromTheQRLinkWithoutACode) {
    startMac();
    const QUrl link(*mac.makePairingQRCodeURL());
    const QUrlQuery query(link);
    auto phone = makeController(ownerId, secretBytes(1));
    phone->pairWithQRCode(query.queryItemValue(QStringLiteral("h")), query.queryItemValue(QStringLiteral("n")));
    radio.pump();
    EXPECT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::authenticated);
    EXPECT_EQ(mac.pendingQRNonceCount(), 0u);  // the link served once; every other link is void too
    exerciseSession(*phone);
}

TEST_F(BluetoothEndToEnd, GuestPairsWithTheTypedCode) {
    startMac();
    auto phone = pairGuest();
    EXPECT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::authenticated);
    ASSERT_EQ(mac.connectedControllers().size(), 1);
    EXPECT_FALSE(mac.connectedControllers().first().isOwner);
    exerciseSession(*phone);
}

TEST_F(BluetoothEndToEnd, EachControllerIsHeldToItsOwnCommandRate) {
    startMac();
    auto guest = pairGuest();
    auto owner = pairOwner();
    ASSERT_EQ(mac.connectedControllers().size(), 2);
    received.clear();
    const PresentationCommand jump{PresentationCommand::JumpToSlide{3}};
    // The guest spent one command on its state request after pairing.
    for (int i = 0; i < 200; ++i) guest->sendCommand(jump);
    radio.pump();
    EXPECT_EQ(received.size(), BluetoothPeripheralService::commandBurst - 1);
    owner->sendCommand(jump);  // another controller is not held by the guest's rate
    radio.pump();
    EXPECT_EQ(received.size(), BluetoothPeripheralService::commandBurst);

    received.clear();
    clock.advance(1s);
    for (int i = 0; i < 200; ++i) guest->sendCommand(jump);
    radio.pump();
    EXPECT_EQ(received.size(), qsizetype(BluetoothPeripheralService::commandsPerSecond));
}

TEST_F(BluetoothEndToEnd, GuestWorksOnADesktopWithoutItsAccountSecret) {
    startMac(std::nullopt);
    mac.applyAccountSecret(std::nullopt);
    radio.pump();
    ASSERT_TRUE(mac.isAdvertising());
    auto owner = pairOwner();
    EXPECT_EQ(owner->connectionState().kind(), BLEConnectionState::Kind::authFailed);  // fails closed
    radio.pump();
    clock.advance(3s);
    auto guest = pairGuest();
    EXPECT_EQ(guest->connectionState().kind(), BLEConnectionState::Kind::authenticated);
}

TEST_F(BluetoothEndToEnd, DisconnectingFromTheDesktopEndsTheControllerSession) {
    startMac();
    auto phone = pairOwner();
    ASSERT_TRUE(mac.isAuthenticated());
    const QUuid id = mac.connectedControllers().first().id;
    mac.disconnectController(id);
    EXPECT_FALSE(mac.isAuthenticated());  // at once, before the controller is gone
    radio.pump();
    EXPECT_EQ(phone->connectionState(), BLEConnectionState::authFailed(L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.rejectedByUser"))));
    clock.advance(2s);
    radio.pump();
    EXPECT_TRUE(mac.connectedCentrals().isEmpty());
}

TEST_F(BluetoothEndToEnd, SigningOutTellsControllersBeforeTheLinkGoes) {
    startMac();
    auto phone = pairOwner();
    ASSERT_TRUE(mac.isAuthenticated());
    mac.clearAccount();
    radio.pump();
    EXPECT_EQ(phone->connectionState(),
              BLEConnectionState::authFailed(L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.rejectedByUser"))));
    EXPECT_FALSE(mac.isAdvertising());
}

TEST_F(BluetoothEndToEnd, AFailedCommandWriteIsReportedAndLaterCommandsStillGo) {
    startMac();
    auto phone = pairOwner();
    radio.pump();
    received.clear();
    const QUuid phoneId = mac.connectedControllers().first().id;
    radio.failNextWrite(phoneId, QStringLiteral("link busy"));
    phone->sendCommand(PresentationCommand{PresentationCommand::NextSlide{}});
    radio.pump();
    EXPECT_TRUE(phone->commandWriteError());
    EXPECT_TRUE(received.isEmpty());
    phone->sendCommand(PresentationCommand{PresentationCommand::PreviousSlide{}});
    radio.pump();
    EXPECT_FALSE(phone->commandWriteError());
    EXPECT_EQ(received, QList<QByteArray>{encoded(PresentationCommand{PresentationCommand::PreviousSlide{}})});
}

TEST_F(BluetoothEndToEnd, ALostLinkReconnectsAndAuthenticatesAgain) {
    startMac();
    auto phone = pairOwner();
    const QUuid phoneId = mac.connectedControllers().first().id;
    radio.dropLink(phoneId);
    radio.pump();
    EXPECT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::disconnected);
    EXPECT_EQ(phone->reconnectAttempts(), 1);
    clock.advance(1s);
    radio.pump();
    // The reconnected owner pairs again with a code.
    EXPECT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::awaitingPairingConfirmation);
    phone->confirmPairingCode();
    radio.pump();
    EXPECT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::authenticated);
    EXPECT_EQ(phone->reconnectAttempts(), 0);
}

TEST_F(BluetoothEndToEnd, TheSignOutMessageLeavesEvenWhenTheRadioQueueIsFull) {
    startMac();
    auto phone = pairOwner();
    radio.pump();
    ASSERT_TRUE(mac.isAuthenticated());
    radio.setTransmitCapacity(1);
    mac.sendStateUpdate(StateUpdate{clock.now(), deck(2), ConnectionQuality::good});  // fills the radio
    mac.clearAccount();  // the terminal message waits behind it
    EXPECT_GT(radio.refusedUpdates(), 0);
    radio.pump();
    EXPECT_EQ(phone->connectionState(),
              BLEConnectionState::authFailed(L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.rejectedByUser"))));
}
