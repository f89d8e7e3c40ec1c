// Handshakes over a radio whose notifications reach every subscribed controller, as BlueZ's
// do: one handshake at a time, nothing sent to the others while it is open, every reply bound
// to its requester's nonce, and no owner pairing code on the air.
#include "BluetoothLinkFixture.h"

#include "TamveloDomain/PresentationCommand.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {
BLEAuthMessage broadcastOwnerRequest(const QDateTime& now, const QByteArray& nonce) {
    BLEAuthMessage::AuthRequest r;
    r.protocolVersion = 1;
    r.userIdHash = BLESecurityManager::accountHash(ownerId);
    r.deviceName = QStringLiteral("Raw phone");
    r.appVersion = QStringLiteral("1.0");
    r.timestamp = now;
    r.accountSecretAvailable = true;
    r.clientNonce = nonce;
    return BLEAuthMessage{BLEAuthMessage::authRequest{r}};
}
}  // namespace

class BroadcastRadio : public BluetoothLinkTest {
protected:
    BroadcastRadio() { radio.setNotifiesEverySubscriber(true); }
};

TEST_F(BroadcastRadio, TwoControllersPairOneAfterTheOtherWithoutTakingEachOthersReplies) {
    using Kind = BLEConnectionState::Kind;
    startMac();
    RawController listener(radio);  // subscribes and never writes: hears everything on the air
    listener.connectAndSubscribe(radio);

    // A guest holds the handshake while its user types the code.
    mac.setPairingAccessLevel(PairingAccessLevel::specificUsers);
    mac.setAllowedSpecificUserIds({QUuid(guestId)});
    auto guest = makeController(guestId, secretBytes(9));
    guest->start();
    radio.pump();
    guest->connect(desktopDevice(), true);
    radio.pump();
    ASSERT_EQ(guest->connectionState().kind(), Kind::awaitingGuestCodeEntry);
    const QString code = mac.pairingCode().value_or(QString());
    ASSERT_EQ(code.size(), 6);

    // The owner's request meanwhile gets no answer at all, so the guest hears nothing either.
    auto owner = makeController(ownerId, secretBytes(1));
    owner->start();
    radio.pump();
    owner->connect(desktopDevice());
    radio.pump();
    EXPECT_EQ(owner->connectionState().kind(), Kind::authenticating);
    EXPECT_EQ(guest->connectionState().kind(), Kind::awaitingGuestCodeEntry);
    EXPECT_EQ(mac.pairingCode(), code);

    // A stray answer to the guest's challenge (a controller that took it as its own) is not
    // answered either.
    RawController stray(radio);
    stray.connectAndSubscribe(radio);
    stray.send(BLEAuthMessage{BLEAuthMessage::challengeResponse{{QByteArray(32, 'x'), true}}});
    radio.pump();
    EXPECT_EQ(guest->connectionState().kind(), Kind::awaitingGuestCodeEntry);

    // The guest's result reaches the waiting owner, which knows it is not its own.
    guest->submitGuestCode(code);
    radio.pump();
    EXPECT_EQ(guest->connectionState().kind(), Kind::authenticated);
    EXPECT_EQ(owner->connectionState().kind(), Kind::authenticating);

    // The owner's unanswered request runs out on its side; the next one pairs.
    clock.advance(31s);
    radio.pump();
    EXPECT_EQ(owner->connectionState().kind(), Kind::authFailed);
    owner->connect(desktopDevice());
    radio.pump();
    EXPECT_EQ(owner->connectionState().kind(), Kind::authenticated) << owner->connectionState().message().toStdString();
    EXPECT_EQ(guest->connectionState().kind(), Kind::authenticated);
    EXPECT_EQ(mac.connectedControllers().size(), 2);

    received.clear();
    guest->sendCommand(PresentationCommand{PresentationCommand::NextSlide{}});
    owner->sendCommand(PresentationCommand{PresentationCommand::JumpToSlide{4}});
    radio.pump();
    EXPECT_EQ(received.size(), 2);

    // What everyone on the air heard: every challenge and result names its requester's
    // nonce by its hash, and no challenge carries a pairing code.
    const auto heard = listener.authMessages();
    EXPECT_GE(heard.size(), 4);
    for (const BLEAuthMessage& m : heard) {
        if (const auto* c = m.as<BLEAuthMessage::challenge>()) {
            EXPECT_FALSE(c->pairingCode);
            EXPECT_TRUE(c->clientNonceHash);
        }
        if (const auto* r = m.as<BLEAuthMessage::authResult>()) {
            EXPECT_TRUE(r->clientNonceHash);
        }
    }
}

TEST_F(BroadcastRadio, OwnerIsAdmittedOnItsProofWithoutACodeAndARefusalNamesItsRequester) {
    using Kind = BLEConnectionState::Kind;
    QString announced;
    mac.onAuthenticationRequired = [&](const QString& c) { announced = c; };
    startMac();
    auto owner = makeController(ownerId, secretBytes(1));
    owner->start();
    radio.pump();
    owner->connect(desktopDevice());
    radio.pump();
    EXPECT_EQ(owner->connectionState().kind(), Kind::authenticated);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(mac.pairingCode());

    // A request from another account is refused, bound to that request's nonce; a request
    // without a usable nonce cannot be bound and is not answered.
    RawController other(radio);
    other.connectAndSubscribe(radio);
    BLEAuthMessage wrongAccount = broadcastOwnerRequest(clock.now(), QByteArray(32, '\x21'));
    std::get<BLEAuthMessage::authRequest>(wrongAccount.value).payload.userIdHash = QStringLiteral("abcdef");
    other.send(wrongAccount);
    radio.pump();
    ASSERT_TRUE(other.lastResult());
    EXPECT_EQ(other.lastResult()->failureReason, BLEAuthFailureReason::accountMismatch);
    EXPECT_EQ(other.lastResult()->clientNonceHash, BLEAuthMessage::clientNonceHash(QByteArray(32, '\x21')));
    EXPECT_FALSE(RawController::messages(other.authValues).join().contains(QByteArray(32, '\x21').toBase64()));  // the nonce stays off the air

    RawController unbound(radio);
    unbound.connectAndSubscribe(radio);
    const qsizetype before = unbound.authValues.size();
    unbound.send(broadcastOwnerRequest(clock.now(), QByteArray(5, '\x01')));
    radio.pump();
    EXPECT_EQ(unbound.authValues.size(), before);
    EXPECT_EQ(owner->connectionState().kind(), Kind::authenticated);
}
