#include <gtest/gtest.h>

#include "TamveloCore/L10n.h"

#include "Platform/Crypto.h"
#include "Platform/Log.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESecurityError.h"
#include "TamveloBluetooth/BLESecurityManager.h"

using namespace tamvelo;

namespace {
const QDateTime managerStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
const QString accountUser = QStringLiteral("user-42");
const QByteArray secret = [] {
    QByteArray s(32, '\0');
    for (int i = 0; i < 32; ++i) s[i] = char(i);
    return s;
}();

// Feeds the given bytes, then fails like a broken generator.
BLESecurityManager::RandomSource scripted(QList<QByteArray> draws) {
    auto queue = std::make_shared<QList<QByteArray>>(std::move(draws));
    return [queue](qsizetype) {
        if (queue->isEmpty()) throw CryptoError(CryptoError::Kind::RandomUnavailable);
        return queue->takeFirst();
    };
}

QByteArray u32(std::uint32_t v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = char(v >> (24 - 8 * i));
    return out;
}
}  // namespace

TEST(BLESecurityManager, OwnerProofKnownAnswerAndAccountHash) {
    BLESecurityManager m(scripted({QByteArray(32, '\xAA')}));
    m.setAccountKey(secret);
    const QByteArray challenge = m.generateChallenge(managerStart);
    const auto proof = m.signChallenge(challenge, accountUser, secret);
    ASSERT_TRUE(proof);
    EXPECT_EQ(proof->toHex(), "940c5c9adaa54a109867b3e7cb9636b4f14df1be599e43490498b79878accfbc");
    EXPECT_EQ(BLESecurityManager::accountHash(accountUser), QStringLiteral("6d894a"));
    EXPECT_EQ(BLESecurityManager::accountHash(QString::fromUtf8("Zo\xC3\xAB")), QStringLiteral("c6a126"));
    EXPECT_EQ(m.signChallenge(challenge, accountUser, std::nullopt), std::nullopt);
}

TEST(BLESecurityManager, AccountKeyLengths) {
    LogCapture logs;
    BLESecurityManager m;
    m.setAccountKey(secret);
    EXPECT_TRUE(m.accountKey());
    m.setAccountKey(secret.left(31));
    EXPECT_FALSE(m.accountKey());
    m.setAccountKey(secret);
    m.setAccountKey(secret + 'x');
    EXPECT_FALSE(m.accountKey());
    EXPECT_TRUE(logs.messages(QStringLiteral("Security")).contains(QStringLiteral("Rejected per-account BLE secret with invalid length")));
}

TEST(BLESecurityManager, ChallengeWindowAndRetries) {
    LogCapture logs;
    BLESecurityManager m;
    m.setAccountKey(secret);
    QByteArray challenge = m.generateChallenge(managerStart);
    const QByteArray good = *m.signChallenge(challenge, accountUser, secret);
    EXPECT_FALSE(m.verifyChallengeResponse(QByteArray(32, '\0'), accountUser, managerStart.addSecs(1)));
    EXPECT_FALSE(m.verifyChallengeResponse(good, QStringLiteral("someone-else"), managerStart.addSecs(1)));
    EXPECT_TRUE(m.verifyChallengeResponse(good, accountUser, managerStart.addMSecs(29'900)));  // same challenge after failures
    EXPECT_TRUE(m.isAuthenticated());
    EXPECT_EQ(m.establishedChallenge(), challenge);
    EXPECT_FALSE(m.currentChallenge());
    EXPECT_FALSE(m.verifyChallengeResponse(good, accountUser, managerStart.addSecs(2)));  // success spent the challenge

    challenge = m.generateChallenge(managerStart);
    EXPECT_FALSE(m.verifyChallengeResponse(*m.signChallenge(challenge, accountUser, secret), accountUser, managerStart.addSecs(30)));
    EXPECT_FALSE(m.currentChallenge());
    logs.clear();
    EXPECT_FALSE(m.verifyChallengeResponse(good, accountUser, managerStart.addSecs(30)));
    EXPECT_EQ(logs.messages(QStringLiteral("Security")), QStringList{QStringLiteral("No active challenge to verify")});

    m.generateChallenge(managerStart);
    EXPECT_FALSE(m.validateActiveChallenge(managerStart.addSecs(-1)));  // clock went back
    EXPECT_FALSE(m.currentChallenge());
}

TEST(BLESecurityManager, OwnerProofNeedsTheAccountKey) {
    BLESecurityManager m;
    const QByteArray challenge = m.generateChallenge(managerStart);
    EXPECT_FALSE(m.verifyChallengeResponse(*m.signChallenge(challenge, accountUser, secret), accountUser, managerStart));
    EXPECT_TRUE(m.currentChallenge());
}

TEST(BLESecurityManager, SessionTokenChecksAndExpiry) {
    LogCapture logs;
    BLESecurityManager m;
    m.setAccountKey(secret);
    EXPECT_FALSE(m.validateSessionToken(QStringLiteral("x"), managerStart));
    const QByteArray challenge = m.generateChallenge(managerStart);
    ASSERT_TRUE(m.verifyChallengeResponse(*m.signChallenge(challenge, accountUser, secret), accountUser, managerStart));
    const QString token = *m.sessionToken();
    EXPECT_EQ(token.size(), 24);
    EXPECT_TRUE(token.endsWith(QStringLiteral("==")));
    QString changed = token;
    changed[3] = changed[3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(m.validateSessionToken(changed, managerStart));
    EXPECT_FALSE(m.validateSessionToken(token.left(23), managerStart));
    EXPECT_FALSE(m.validateSessionToken(QString(), managerStart));
    EXPECT_TRUE(m.validateSessionToken(token, managerStart.addMSecs(14'399'900)));
    EXPECT_FALSE(m.validateSessionToken(token, managerStart.addSecs(-1)));  // issued "in the future": expired
    EXPECT_FALSE(m.isAuthenticated());
    EXPECT_FALSE(m.validateSessionToken(token, managerStart));
    EXPECT_TRUE(m.accountKey());
    for (const QString& line : logs.messages()) EXPECT_FALSE(line.contains(token));
}

TEST(BLESecurityManager, SessionEndsAtFourHours) {
    BLESecurityManager m;
    m.setAccountKey(secret);
    const QByteArray challenge = m.generateChallenge(managerStart);
    ASSERT_TRUE(m.verifyChallengeResponse(*m.signChallenge(challenge, accountUser, secret), accountUser, managerStart));
    const QString token = *m.sessionToken();
    EXPECT_FALSE(m.validateSessionToken(token, managerStart.addSecs(14400)));
    EXPECT_FALSE(m.sessionToken());
}

TEST(BLESecurityManager, RandomFailuresThrowAndChangeNothing) {
    BLESecurityManager m(scripted({}));
    EXPECT_THROW(m.generateChallenge(managerStart), BLESecurityError);
    EXPECT_FALSE(m.currentChallenge());
    EXPECT_THROW(m.generatePairingCode(), BLESecurityError);
    EXPECT_FALSE(m.pairingCode());
    EXPECT_THROW(m.generateNonce(managerStart), BLESecurityError);
    EXPECT_THROW(m.generateClientNonce(), BLESecurityError);
    EXPECT_THROW(m.generateSessionToken(), BLESecurityError);
    EXPECT_EQ(BLESecurityError().localizedDescription(), L10n::localizedNonisolated(QStringLiteral("error.security.randomFailed")));
}

TEST(BLESecurityManager, PairingCodesFromGivenDraws) {
    EXPECT_EQ(BLESecurityManager::pairingCodeFromDraw(4'293'999'999u), QStringLiteral("999999"));
    EXPECT_EQ(BLESecurityManager::pairingCodeFromDraw(4'294'000'000u), std::nullopt);
    EXPECT_EQ(BLESecurityManager::pairingCodeFromDraw(1'000'000u), QStringLiteral("000000"));
    EXPECT_EQ(BLESecurityManager::pairingCodeFromDraw(42u), QStringLiteral("000042"));
    BLESecurityManager m(scripted({u32(4'294'000'000u), u32(0xFFFFFFFFu), u32(42u)}));
    EXPECT_EQ(m.generatePairingCode(), QStringLiteral("000042"));  // two redraws
    EXPECT_EQ(m.pairingCode(), QStringLiteral("000042"));
}

TEST(BLESecurityManager, GuestProof) {
    LogCapture logs;
    BLESecurityManager mac(scripted({u32(4217u), QByteArray(32, '\xAA'), QByteArray(16, '\x01')}));
    const QString code = mac.generatePairingCode();
    EXPECT_EQ(code, QStringLiteral("004217"));
    const QByteArray challenge = mac.generateChallenge(managerStart);
    const QByteArray proof = BLESecurityManager::guestChallengeProof(challenge, code);
    EXPECT_EQ(proof.toHex(), "168a359347975c7d106acecb33dcb4d72499a2281e0d68acbea9df805d0d1fbf");
    logs.clear();
    EXPECT_FALSE(mac.verifyGuestChallengeProof(proof.left(31), managerStart));
    EXPECT_FALSE(mac.verifyGuestChallengeProof(proof + 'x', managerStart));
    EXPECT_TRUE(logs.messages().isEmpty());
    EXPECT_FALSE(mac.verifyGuestChallengeProof(BLESecurityManager::guestChallengeProof(QByteArray(32, '\x01'), code), managerStart));
    EXPECT_EQ(logs.messages(QStringLiteral("Security")), QStringList{QStringLiteral("Invalid guest challenge proof")});
    EXPECT_FALSE(mac.verifyGuestChallengeProof(BLESecurityManager::guestChallengeProof(challenge, QStringLiteral("4217")), managerStart));
    EXPECT_TRUE(mac.verifyGuestChallengeProof(proof, managerStart.addMSecs(29'999)));
    EXPECT_TRUE(mac.isAuthenticated());
    EXPECT_EQ(mac.pairingCode(), code);  // the channel's base key still needs it
}

TEST(BLESecurityManager, GuestProofExpiresWithItsChallenge) {
    BLESecurityManager mac;
    const QString code = mac.generatePairingCode();
    const QByteArray challenge = mac.generateChallenge(managerStart);
    EXPECT_FALSE(mac.verifyGuestChallengeProof(BLESecurityManager::guestChallengeProof(challenge, code), managerStart.addSecs(30)));
    EXPECT_FALSE(mac.isAuthenticated());
}

TEST(BLESecurityManager, QRNonces) {
    LogCapture logs;
    BLESecurityManager m(scripted({QByteArray::fromHex("fbff3e00fbff3e00fbff3e00fbff3e00")}));
    const QString nonce = m.generateNonce(managerStart);
    EXPECT_EQ(nonce, QStringLiteral("-_8-APv_PgD7_z4A-_8-AA"));
    EXPECT_EQ(nonce.size(), 22);
    EXPECT_FALSE(m.verifyNonce(nonce.left(21), managerStart));
    EXPECT_FALSE(m.verifyNonce(QStringLiteral("-_8-APv_PgD7_z4A-_8-AB"), managerStart));
    EXPECT_TRUE(m.currentNonce());
    m.resetForNewConnection();
    EXPECT_TRUE(m.verifyNonce(nonce, managerStart.addMSecs(89'900)));
    logs.clear();
    EXPECT_FALSE(m.verifyNonce(nonce, managerStart));
    EXPECT_EQ(logs.messages(QStringLiteral("Security")), QStringList{QStringLiteral("No active nonce to verify")});

    BLESecurityManager late;
    const QString other = late.generateNonce(managerStart);
    EXPECT_FALSE(other.contains(QLatin1Char('+')) || other.contains(QLatin1Char('/')) || other.contains(QLatin1Char('=')));
    EXPECT_FALSE(late.verifyNonce(other, managerStart.addSecs(90)));
    EXPECT_FALSE(late.currentNonce());

    BLESecurityManager resetOne;
    const QString third = resetOne.generateNonce(managerStart);
    resetOne.reset();
    EXPECT_FALSE(resetOne.verifyNonce(third, managerStart));
}

// A date that cannot be read (an unset clock, a broken conversion) closes every window:
// QDateTime::msecsTo() answers 0 for it, which once kept challenges, nonces and sessions open.
TEST(BLESecurityManager, InvalidDatesCountAsExpired) {
    const QDateTime invalid;
    struct Case {
        const char* name;
        QDateTime issued;
        QDateTime checked;
    };
    for (const Case& c : {Case{"issued at an invalid date", invalid, managerStart}, Case{"checked at an invalid date", managerStart, invalid},
                          Case{"both invalid", invalid, invalid}}) {
        SCOPED_TRACE(c.name);
        BLESecurityManager owner;
        owner.setAccountKey(secret);
        const QByteArray challenge = owner.generateChallenge(c.issued);
        EXPECT_FALSE(owner.verifyChallengeResponse(*owner.signChallenge(challenge, accountUser, secret), accountUser, c.checked));
        EXPECT_FALSE(owner.isAuthenticated());

        BLESecurityManager guest;
        const QString code = guest.generatePairingCode();
        const QByteArray guestChallenge = guest.generateChallenge(c.issued);
        EXPECT_FALSE(guest.verifyGuestChallengeProof(BLESecurityManager::guestChallengeProof(guestChallenge, code), c.checked));

        BLESecurityManager link;
        const QString nonce = link.generateNonce(c.issued);
        EXPECT_FALSE(link.verifyNonce(nonce, c.checked));

        BLESecurityManager session;
        session.setAccountKey(secret);
        const QByteArray sessionChallenge = session.generateChallenge(managerStart);
        ASSERT_TRUE(session.verifyChallengeResponse(*session.signChallenge(sessionChallenge, accountUser, secret), accountUser, managerStart));
        const QString token = *session.sessionToken();
        if (!c.checked.isValid()) {
            EXPECT_FALSE(session.validateSessionToken(token, c.checked));
        }
    }
    // A session whose start was stamped with an invalid date never validates.
    BLESecurityManager stamped;
    stamped.setAccountKey(secret);
    const QByteArray challenge = stamped.generateChallenge(managerStart);
    ASSERT_TRUE(stamped.verifyChallengeResponse(*stamped.signChallenge(challenge, accountUser, secret), accountUser, managerStart));
    EXPECT_TRUE(stamped.validateSessionToken(*stamped.sessionToken(), managerStart));
    EXPECT_FALSE(stamped.validateSessionToken(*stamped.sessionToken(), QDateTime()));
    EXPECT_FALSE(stamped.isAuthenticated());
}
