#include <gtest/gtest.h>

#include "Platform/Crypto.h"
#include "Platform/JSONCoding.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESecurityManager.h"
#include "TamveloBluetooth/BLESessionCrypto.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using Kind = BLESessionCryptoError::Kind;

// Expected values computed with Python (hashlib, hmac, cryptography's ChaCha20Poly1305).
namespace {
const QByteArray ownerSecret = [] {
    QByteArray s(32, '\0');
    for (int i = 0; i < 32; ++i) s[i] = char(i);
    return s;
}();
const QByteArray challenge(32, '\xAA');
const QByteArray clientNonce(32, '\x55');
SymmetricKey ownerKey() { return BLESecurityManager::deriveOwnerKey(QStringLiteral("user-42"), ownerSecret); }

Kind openError(BLESessionCrypto& crypto, const QByteArray& bytes) {
    try {
        crypto.open(bytes);
    } catch (const BLESessionCryptoError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "opened";
    return Kind::notEncrypted;
}

QByteArray withCounter(const QByteArray& envelope, qint64 counter) {
    auto e = json::platformJSONDecoder().decode<BLESealedEnvelope>(envelope);
    e.counter = std::uint64_t(counter);
    return json::platformJSONEncoder().encode(e);
}
}  // namespace

TEST(BLESessionCrypto, KnownAnswers) {
    EXPECT_EQ(ownerKey().bytes().toHex(), "1e7bbd479c8f6c503f073f5654fb79ceef3505e7d9580514b2b4970190e0b422");
    BLESessionCrypto crypto(ownerKey(), challenge, clientNonce);
    EXPECT_EQ(crypto.key().bytes().toHex(), "f2b8ca90c0a323ac0b40eb8b7e39712734a50635cf055114afb79fb126400c69");
    QByteArray nonce(12, '\0');
    for (int i = 0; i < 12; ++i) nonce[i] = char(i);
    const QByteArray envelope = crypto.seal("hello", nonce);
    const auto decoded = json::platformJSONDecoder().decode<BLESealedEnvelope>(envelope);
    EXPECT_TRUE(decoded.encrypted);
    EXPECT_EQ(decoded.counter, 0u);
    EXPECT_EQ(decoded.box.toBase64(), QByteArray("AAECAwQFBgcICQoLSRFtAU+vlpMjNCCLDCI68dXdZk0w"));
    EXPECT_EQ(BLESessionCrypto::associatedData(0x0102030405060708ull).toHex(), "0102030405060708");
    EXPECT_EQ(BLESessionCrypto::associatedData(5).toHex(), "0000000000000005");
    EXPECT_EQ(BLESessionCrypto::guestKey(QStringLiteral("004217")).bytes().toHex(),
              "e957ac36a278986d633817613518849a96e6af81f6ad089c12839fd436ee4733");
    EXPECT_EQ(BLESessionCrypto::serverProof(ownerKey(), challenge, clientNonce).toHex(),
              "fcaf9b6256177cf7f61c822ade4def4b603047213db5158ffc0b5feb2aa7c256");
    EXPECT_EQ(BLESessionCrypto::channelKeyLabel().size(), 22);
    EXPECT_EQ(BLESessionCrypto::serverProofLabel().size(), 27);
}

TEST(BLESessionCrypto, RoundTripCountersAndReplay) {
    BLESessionCrypto mac(ownerKey(), challenge, clientNonce);
    BLESessionCrypto controller(ownerKey(), challenge, clientNonce);
    const QByteArray first = mac.seal("token");
    const QByteArray again = mac.seal("token");
    EXPECT_EQ(json::platformJSONDecoder().decode<BLESealedEnvelope>(again).counter, 1u);
    EXPECT_NE(json::platformJSONDecoder().decode<BLESealedEnvelope>(first).box.mid(12),
              json::platformJSONDecoder().decode<BLESealedEnvelope>(again).box.mid(12));
    EXPECT_EQ(controller.open(first), QByteArray("token"));
    EXPECT_EQ(controller.open(again), QByteArray("token"));
    EXPECT_EQ(openError(controller, again), Kind::replayDetected);
    EXPECT_EQ(openError(controller, first), Kind::replayDetected);
    EXPECT_EQ(controller.lastReceivedCounter(), 1u);

    const QByteArray empty = mac.seal({});
    EXPECT_EQ(json::platformJSONDecoder().decode<BLESealedEnvelope>(empty).box.size(), 28);
    EXPECT_EQ(controller.open(empty), QByteArray());
}

TEST(BLESessionCrypto, GapsAllowedOlderRefused) {
    BLESessionCrypto sender(ownerKey(), challenge, clientNonce);
    BLESessionCrypto receiver(ownerKey(), challenge, clientNonce);
    QList<QByteArray> sealed;
    for (int i = 0; i < 10; ++i) sealed.append(sender.seal(QByteArray::number(i)));
    EXPECT_EQ(receiver.open(sealed[5]), "5");
    EXPECT_EQ(openError(receiver, sealed[5]), Kind::replayDetected);
    EXPECT_EQ(openError(receiver, sealed[4]), Kind::replayDetected);
    EXPECT_EQ(receiver.open(sealed[6]), "6");
    EXPECT_EQ(receiver.open(sealed[9]), "9");
}

struct RejectCase {
    const char* name;
    std::function<QByteArray(const QByteArray& genuine)> mutate;
    Kind kind;
};
TAMVELO_PRINT_CASE_BY_NAME(RejectCase)
class EnvelopeRejectionTest : public testing::TestWithParam<RejectCase> {};

TEST_P(EnvelopeRejectionTest, RefusesAndLeavesTheChannelUsable) {
    BLESessionCrypto sender(ownerKey(), challenge, clientNonce);
    BLESessionCrypto receiver(ownerKey(), challenge, clientNonce);
    const QByteArray genuine = sender.seal("next-slide");
    EXPECT_EQ(openError(receiver, GetParam().mutate(genuine)), GetParam().kind);
    EXPECT_EQ(receiver.lastReceivedCounter(), std::nullopt);
    EXPECT_EQ(receiver.open(genuine), QByteArray("next-slide"));
}

namespace {
QByteArray envelopeWithBox(const QByteArray& envelope, const std::function<void(QByteArray&)>& change) {
    auto e = json::platformJSONDecoder().decode<BLESealedEnvelope>(envelope);
    change(e.box);
    return json::platformJSONEncoder().encode(e);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    BLESessionCrypto, EnvelopeRejectionTest,
    testing::Values(
        RejectCase{"tampered_box_byte", [](const QByteArray& g) { return envelopeWithBox(g, [](QByteArray& b) { b[14] = char(b[14] ^ 1); }); },
                   Kind::authenticationFailed},
        RejectCase{"tampered_tag", [](const QByteArray& g) { return envelopeWithBox(g, [](QByteArray& b) { b[b.size() - 1] = char(b[b.size() - 1] ^ 0x80); }); },
                   Kind::authenticationFailed},
        RejectCase{"raised_counter", [](const QByteArray& g) { return withCounter(g, 1'000'000); }, Kind::authenticationFailed},
        RejectCase{"box_of_27_bytes", [](const QByteArray& g) { return envelopeWithBox(g, [](QByteArray& b) { b.truncate(27); }); },
                   Kind::authenticationFailed},
        RejectCase{"wrong_session_key",
                   [](const QByteArray&) {
                       BLESessionCrypto other(BLESessionCrypto::guestKey(QStringLiteral("123456")), challenge, clientNonce);
                       return other.seal("next-slide");
                   },
                   Kind::authenticationFailed},
        RejectCase{"other_challenge",
                   [](const QByteArray&) {
                       BLESessionCrypto other(ownerKey(), QByteArray(32, '\x01'), clientNonce);
                       return other.seal("next-slide");
                   },
                   Kind::authenticationFailed},
        RejectCase{"other_client_nonce",
                   [](const QByteArray&) {
                       BLESessionCrypto other(ownerKey(), challenge, QByteArray(32, '\x02'));
                       return other.seal("next-slide");
                   },
                   Kind::authenticationFailed},
        RejectCase{"encrypted_false", [](const QByteArray& g) { QByteArray t = g; return t.replace("\"encrypted\":true", "\"encrypted\":false"); },
                   Kind::notEncrypted},
        RejectCase{"missing_box", [](const QByteArray&) { return QByteArray(R"({"encrypted":true,"counter":0})"); }, Kind::notEncrypted},
        RejectCase{"missing_counter", [](const QByteArray&) { return QByteArray(R"({"encrypted":true,"box":"AAAA"})"); }, Kind::notEncrypted},
        RejectCase{"cleartext", [](const QByteArray&) { return QByteArray(R"({"type":"next"})"); }, Kind::notEncrypted},
        RejectCase{"not_json", [](const QByteArray&) { return QByteArray("\x00\x01garbage", 9); }, Kind::notEncrypted},
        RejectCase{"negative_counter", [](const QByteArray& g) { return withCounter(g, -1); }, Kind::notEncrypted},
        RejectCase{"oversized", [](const QByteArray&) { return QByteArray(40000, ' '); }, Kind::notEncrypted}),
    testing::PrintToStringParamName());

TEST(BLESessionCrypto, ServerProofChecks) {
    const QByteArray proof = BLESessionCrypto::serverProof(ownerKey(), challenge, clientNonce);
    EXPECT_TRUE(BLESessionCrypto::verifyServerProof(proof, ownerKey(), challenge, clientNonce));
    EXPECT_FALSE(BLESessionCrypto::verifyServerProof(proof.left(31), ownerKey(), challenge, clientNonce));
    EXPECT_FALSE(BLESessionCrypto::verifyServerProof(proof + 'x', ownerKey(), challenge, clientNonce));
    EXPECT_FALSE(BLESessionCrypto::verifyServerProof(proof, ownerKey(), challenge, QByteArray(32, '\0')));
    EXPECT_FALSE(BLESessionCrypto::guestKey(QStringLiteral("abc")) == BLESessionCrypto::guestKey(QStringLiteral("ABC")));
    EXPECT_FALSE(BLESessionCrypto::guestKey(QStringLiteral("123456")) == BLESessionCrypto::guestKey(QStringLiteral(" 123456")));
}
