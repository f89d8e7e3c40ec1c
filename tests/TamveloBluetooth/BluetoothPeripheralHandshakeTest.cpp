// The desktop's side of the handshake and command intake, driven byte by byte by a raw
// controller on the loopback radio.
#include "BluetoothLinkFixture.h"

#include "Platform/Crypto.h"
#include "Platform/SymmetricKey.h"
#include "TamveloDomain/PresentationCommand.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {
const QByteArray handshakeClientNonce(32, '\x5A');

BLEAuthMessage::AuthRequest request(const QString& user, bool guest, const QDateTime& now) {
    BLEAuthMessage::AuthRequest r;
    r.protocolVersion = 1;
    r.userIdHash = BLESecurityManager::accountHash(user);
    r.deviceName = QStringLiteral("Raw controller");
    r.appVersion = QStringLiteral("1.0");
    r.timestamp = now;
    if (guest) r.connectionType = QStringLiteral("guest");
    else r.accountSecretAvailable = true;
    r.clientNonce = handshakeClientNonce;
    return r;
}

BLEAuthMessage wrap(const BLEAuthMessage::AuthRequest& r) { return BLEAuthMessage{BLEAuthMessage::authRequest{r}}; }
BLEAuthMessage response(const QByteArray& signature, bool confirmed) {
    return BLEAuthMessage{BLEAuthMessage::challengeResponse{{signature, confirmed}}};
}
}  // namespace

class PeripheralHandshake : public BluetoothLinkTest {
protected:
    void SetUp() override {
        startMac();
        mac.setPairingAccessLevel(PairingAccessLevel::specificUsers);
        mac.setAllowedSpecificUserIds({QUuid(guestId)});
    }
    std::unique_ptr<RawController> connectRaw() {
        auto raw = std::make_unique<RawController>(radio);
        raw->connectAndSubscribe(radio);
        return raw;
    }
    QByteArray ownerProof(const QByteArray& challenge) {
        return *BLESecurityManager().signChallenge(challenge, ownerId, secretBytes(1));
    }
    // A full owner handshake; returns the channel the controller keys.
    std::shared_ptr<BLESessionCrypto> authenticateOwner(RawController& raw, QString* token) {
        raw.send(wrap(request(ownerId, false, clock.now())));
        radio.pump();
        const auto challenge = raw.lastChallenge();
        if (!challenge) return nullptr;
        raw.send(response(ownerProof(challenge->challenge), true));
        radio.pump();
        const auto result = raw.lastResult();
        if (!result || !result->success) return nullptr;
        const SymmetricKey key = BLESecurityManager::deriveOwnerKey(ownerId, secretBytes(1));
        auto channel = std::make_shared<BLESessionCrypto>(key, challenge->challenge, handshakeClientNonce);
        *token = QString::fromUtf8(channel->open(*result->encryptedSessionToken));
        return channel;
    }
    QByteArray sealedCommand(BLESessionCrypto& channel, const QString& token, const QString& messageId, const QDateTime& at,
                             PresentationCommand command = PresentationCommand{PresentationCommand::NextSlide{}}) {
        SecureCommand secure;
        secure.protocolVersion = 1;
        secure.sessionToken = token;
        secure.command = json::platformJSONEncoder().encodeToValue(command);
        secure.timestamp = at;
        secure.messageId = messageId;
        return channel.seal(secure.encode());
    }
};

struct HandshakeCase {
    const char* name;
    bool guest;
    std::function<void(BLEAuthMessage::AuthRequest&)> changeRequest;
    std::chrono::milliseconds waitBeforeResponse;
    bool wrongProof;
    bool confirmed;
    bool success;
    std::optional<BLEAuthFailureReason> reason;
    std::optional<qint64> attemptsRemaining;
};
TAMVELO_PRINT_CASE_BY_NAME(HandshakeCase)

class PeripheralHandshakeCases : public PeripheralHandshake, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(PeripheralHandshakeCases, Outcome) {
    const HandshakeCase& c = GetParam();
    auto raw = connectRaw();
    auto r = request(c.guest ? guestId : ownerId, c.guest, clock.now());
    if (c.changeRequest) c.changeRequest(r);
    raw->send(wrap(r));
    radio.pump();
    if (const auto challenge = raw->lastChallenge(); challenge && !raw->lastResult()) {
        EXPECT_EQ(challenge->pairingCode.has_value(), !c.guest);  // a guest must type the code shown on the desktop
        // The wall clock alone moves: the challenge's age is checked against it, while the
        // handshake's own 30 s time-out (on the monotonic clock) stays out of the way.
        clock.setWallTime(clock.now().addMSecs(c.waitBeforeResponse.count()));
        QByteArray proof = c.guest ? BLESecurityManager::guestChallengeProof(challenge->challenge, *mac.pairingCode())
                                   : ownerProof(challenge->challenge);
        if (c.wrongProof) proof[0] = char(proof[0] ^ 1);
        raw->send(response(proof, c.confirmed));
        radio.pump();
    }
    const auto result = raw->lastResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->success, c.success);
    EXPECT_EQ(result->failureReason, c.reason);
    EXPECT_EQ(result->attemptsRemaining, c.attemptsRemaining);
    EXPECT_EQ(mac.isAuthenticated(), c.success);
    if (c.success) {
        EXPECT_EQ(result->serverProof.has_value(), !c.guest);
        EXPECT_EQ(result->expiresAt, clock.now().addSecs(14400));
        EXPECT_TRUE(mac.connectedControllers().first().isOwner != c.guest);
        EXPECT_FALSE(mac.authError());
    } else {
        EXPECT_TRUE(mac.authError());
        clock.advance(2s);  // the refused controller is forgotten once its reply has left
        radio.pump();
        EXPECT_TRUE(mac.connectedCentrals().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeripheralHandshakeCases,
    ::testing::Values(
        HandshakeCase{"OwnerWithConfirmedCode", false, {}, 0ms, false, true, true, std::nullopt, std::nullopt},
        HandshakeCase{"GuestWithTheCode", true, {}, 0ms, false, true, true, std::nullopt, std::nullopt},
        HandshakeCase{"GuestWithAWrongCode", true, {}, 0ms, true, true, false, BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"OwnerWithAWrongProof", false, {}, 0ms, true, true, false, BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"OwnerWithoutConfirmingTheCode", false, {}, 0ms, false, false, false, BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"GuestAnsweringAfterTheChallengeExpired", true, {}, 30s, false, true, false,
                      BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"OwnerAnsweringAfterTheChallengeExpired", false, {}, 30s, false, true, false,
                      BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"OwnerOfAnotherAccount", false, [](auto& r) { r.userIdHash = QStringLiteral("abcdef"); }, 0ms, false, true,
                      false, BLEAuthFailureReason::accountMismatch, std::nullopt},
        HandshakeCase{"GuestNotAllowed", true, [](auto& r) { r.userIdHash = QStringLiteral("abcdef"); }, 0ms, false, true, false,
                      BLEAuthFailureReason::accessNotAllowed, std::nullopt},
        HandshakeCase{"NewerProtocol", false, [](auto& r) { r.protocolVersion = 2; }, 0ms, false, true, false,
                      BLEAuthFailureReason::secureSetupFailed, std::nullopt},
        HandshakeCase{"UpperCaseHashIsMalformed", false, [](auto& r) { r.userIdHash = r.userIdHash.toUpper() + QString(); r.userIdHash[0] = u'A'; },
                      0ms, false, true, false, BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"RequestFromTooLongAgo", false, [](auto& r) { r.timestamp = r.timestamp.addSecs(-301); }, 0ms, false, true, false,
                      BLEAuthFailureReason::authenticationFailed, 2},
        HandshakeCase{"ShortClientNonce", false, [](auto& r) { r.clientNonce = QByteArray(31, 'x'); }, 0ms, false, true, false,
                      BLEAuthFailureReason::secureSetupFailed, std::nullopt}));

TEST_F(PeripheralHandshake, ACountedFailureEndsTheChallengeAndABlockedCentralIsRefusedAtOnce) {
    auto raw = connectRaw();
    raw->send(wrap(request(guestId, true, clock.now())));
    radio.pump();
    const QByteArray challenge = raw->lastChallenge()->challenge;
    const QString code = *mac.pairingCode();
    raw->send(response(QByteArray(32, '\0'), true));
    radio.pump();
    EXPECT_EQ(raw->lastResult()->attemptsRemaining, 2);
    // The right proof for the same challenge no longer counts: that challenge is spent.
    raw->send(response(BLESecurityManager::guestChallengeProof(challenge, code), true));
    radio.pump();
    EXPECT_FALSE(raw->lastResult()->success);
    EXPECT_FALSE(mac.isAuthenticated());
    raw->send(response(QByteArray(32, '\0'), true));
    radio.pump();
    EXPECT_EQ(raw->lastResult()->failureReason, BLEAuthFailureReason::temporarilyBlocked);
    EXPECT_EQ(raw->lastResult()->retryAfterSeconds, 60);

    // While blocked the central is refused before anything is looked at.
    raw->send(response(BLESecurityManager::guestChallengeProof(challenge, code), true));
    radio.pump();
    EXPECT_EQ(raw->lastResult()->failureReason, BLEAuthFailureReason::temporarilyBlocked);
    EXPECT_FALSE(mac.isAuthenticated());
}

TEST_F(PeripheralHandshake, AReturningBlockedCentralIsToldHowLongToWait) {
    const QUuid id = QUuid::createUuid();
    for (int i = 0; i < 3; ++i) {
        RawController raw(radio, id);
        raw.connectAndSubscribe(radio);
        raw.send(wrap(request(ownerId, false, clock.now())));
        radio.pump();
        raw.send(response(QByteArray(32, '\0'), true));
        radio.pump();
        clock.advance(2s);
        radio.pump();
    }
    clock.advance(std::chrono::milliseconds(57'800));  // 0.2 s of the block is left (blocked at 4 s, now 6 s)
    RawController raw(radio, id);
    raw.connectAndSubscribe(radio);
    raw.send(wrap(request(ownerId, false, clock.now())));
    radio.pump();
    EXPECT_EQ(raw.lastResult()->failureReason, BLEAuthFailureReason::temporarilyBlocked);
    EXPECT_EQ(raw.lastResult()->retryAfterSeconds, 1);
}

TEST_F(PeripheralHandshake, GuessingGuestCodesFromChangingAddressesMeetsOneLimit) {
    for (int i = 0; i < BluetoothPeripheralService::maxFailedGuestAttemptsOverall; ++i) {
        RawController raw(radio);  // a new address every time
        raw.connectAndSubscribe(radio);
        raw.send(wrap(request(guestId, true, clock.now())));
        radio.pump();
        raw.send(response(QByteArray(32, '\1'), true));
        radio.pump();
        clock.advance(2s);
        radio.pump();
    }
    RawController next(radio);
    next.connectAndSubscribe(radio);
    next.send(wrap(request(guestId, true, clock.now())));
    radio.pump();
    EXPECT_EQ(next.lastResult()->failureReason, BLEAuthFailureReason::temporarilyBlocked);
    EXPECT_FALSE(next.lastChallenge());
    // Owners are not held up by strangers guessing codes.
    RawController owner(radio);
    owner.connectAndSubscribe(radio);
    owner.send(wrap(request(ownerId, false, clock.now())));
    radio.pump();
    EXPECT_TRUE(owner.lastChallenge());
}

TEST_F(PeripheralHandshake, QRLinkSkipsTheCodeOnceAndNotForGuests) {
    const QUrlQuery link(QUrl(*mac.makePairingQRCodeURL()));
    const QString nonce = link.queryItemValue(QStringLiteral("n"));
    auto guest = connectRaw();
    auto r = request(guestId, true, clock.now());
    r.nonce = nonce;
    guest->send(wrap(r));
    radio.pump();
    EXPECT_TRUE(mac.pairingCode());  // a guest's nonce is never used
    auto owner = connectRaw();
    auto o = request(ownerId, false, clock.now());
    o.nonce = nonce;
    owner->send(wrap(o));
    radio.pump();
    ASSERT_TRUE(owner->lastChallenge());
    EXPECT_FALSE(owner->lastChallenge()->pairingCode);
    owner->send(response(ownerProof(owner->lastChallenge()->challenge), false));
    radio.pump();
    EXPECT_TRUE(owner->lastResult()->success);
}

TEST_F(PeripheralHandshake, CommandChecks) {
    auto raw = connectRaw();
    QString token;
    auto channel = authenticateOwner(*raw, &token);
    ASSERT_TRUE(channel);
    struct Step {
        const char* name;
        std::function<QByteArray()> frame;
        bool accepted;
    };
    QByteArray kept;
    const QList<Step> steps = {
        {"fresh command", [&] { return kept = sealedCommand(*channel, token, QStringLiteral("A"), clock.now()); }, true},
        {"the same frames again (replayed counter)", [&] { return kept; }, false},
        {"the same id newly sealed", [&] { return sealedCommand(*channel, token, QStringLiteral("A"), clock.now()); }, false},
        {"29 s ahead", [&] { return sealedCommand(*channel, token, QStringLiteral("B"), clock.now().addSecs(29)); }, true},
        {"30 s old", [&] { return sealedCommand(*channel, token, QStringLiteral("C"), clock.now().addSecs(-30)); }, false},
        {"refused id may come again", [&] { return sealedCommand(*channel, token, QStringLiteral("C"), clock.now()); }, true},
        {"wrong token", [&] { return sealedCommand(*channel, QStringLiteral("nope"), QStringLiteral("D"), clock.now()); }, false},
        {"cleartext", [&] { return QByteArray(R"({"encrypted":false,"counter":99,"box":""})"); }, false},
        {"tampered", [&] { QByteArray f = sealedCommand(*channel, token, QStringLiteral("E"), clock.now()); f[f.size() - 4] ^= 1; return f; }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        received.clear();
        raw->write(TamveloBLE::Characteristic::command, step.frame());
        radio.pump();
        EXPECT_EQ(received.size(), step.accepted ? 1 : 0);
    }
    EXPECT_TRUE(mac.isAuthenticated());  // none of these ends the session
}

TEST_F(PeripheralHandshake, ACorrectTokenAfterFourHoursEndsTheSession) {
    auto raw = connectRaw();
    QString token;
    auto channel = authenticateOwner(*raw, &token);
    ASSERT_TRUE(channel);
    clock.advance(std::chrono::hours(4));
    raw->write(TamveloBLE::Characteristic::command, sealedCommand(*channel, token, QStringLiteral("late"), clock.now()));
    radio.pump();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_FALSE(mac.isAuthenticated());
    ASSERT_FALSE(raw->stateValues.isEmpty());
    const auto message = json::platformJSONDecoder().decode<DeviceMessage>(channel->open(RawController::messages(raw->stateValues).last()));
    ASSERT_TRUE(std::holds_alternative<DeviceMessage::Error>(message.value));
    EXPECT_EQ(std::get<DeviceMessage::Error>(message.value).error.code, 4408);
    clock.advance(1s);
    radio.pump();
    EXPECT_TRUE(mac.connectedCentrals().isEmpty());
}

TEST_F(PeripheralHandshake, AnUnansweredHandshakeTimesOut) {
    auto raw = connectRaw();
    clock.advance(std::chrono::milliseconds(29'900));
    radio.pump();
    EXPECT_FALSE(raw->lastResult());
    clock.advance(100ms);
    radio.pump();
    ASSERT_TRUE(raw->lastResult());
    EXPECT_EQ(raw->lastResult()->failureReason, BLEAuthFailureReason::authTimedOut);
    clock.advance(100ms);
    radio.pump();
    EXPECT_TRUE(mac.connectedCentrals().isEmpty());
}

TEST_F(PeripheralHandshake, WritesAndReadsOutsideTheRules) {
    auto raw = connectRaw();
    raw->write(TamveloBLE::Characteristic::state, QByteArray("x"));
    raw->write(TamveloBLE::Characteristic::auth, QByteArray(513, 'x'));
    raw->write(TamveloBLE::Characteristic::command, QByteArray("{}"));  // accepted, then dropped: not authenticated
    radio.pump();
    EXPECT_EQ(raw->writeErrors, (QStringList{QStringLiteral("ATT error 0x03"), QStringLiteral("ATT error 0x0d"), QString()}));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(PeripheralHandshake, TheSixthControllerStopsAdvertisingAndTheSeventhIsRefused) {
    std::vector<std::unique_ptr<RawController>> raws;
    for (int i = 0; i < 5; ++i) raws.push_back(connectRaw());
    EXPECT_TRUE(mac.isAdvertising());
    raws.push_back(connectRaw());
    EXPECT_FALSE(mac.isAdvertising());
    auto seventh = connectRaw();
    seventh->send(wrap(request(ownerId, false, clock.now())));
    radio.pump();
    EXPECT_EQ(seventh->lastResult()->failureReason, BLEAuthFailureReason::connectionLimitReached);
    clock.advance(1s);
    radio.pump();
    raws.back().reset();  // unsubscribes: the desktop forgets it and advertises again
    radio.pump();
    EXPECT_TRUE(mac.isAdvertising());
}
