#include "TamveloBluetooth/BLESessionCrypto.h"

#include "Platform/Crypto.h"
#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/BLESealedEnvelope.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"

#include <array>

namespace tamvelo {

namespace {
constexpr qsizetype noncesPerDraw = 32;

std::array<char, 8> counterBytes(std::uint64_t counter) {
    std::array<char, 8> out{};
    for (int i = 7; i >= 0; --i, counter >>= 8) out[std::size_t(i)] = char(counter & 0xFF);
    return out;
}

QByteArrayView view(const std::array<char, 8>& bytes) { return QByteArrayView(bytes.data(), 8); }

constexpr char channelLabel[] = "tamvelo-ble-channel-v1";
constexpr char proofLabel[] = "tamvelo-ble-server-proof-v1";
static_assert(sizeof(channelLabel) - 1 == 22);
static_assert(sizeof(proofLabel) - 1 == 27);
}  // namespace

QString BLESessionCryptoError::localizedDescription() const {
    switch (m_kind) {
    case Kind::authenticationFailed: return QStringLiteral("The sealed message failed authentication.");
    case Kind::replayDetected: return QStringLiteral("The sealed message was replayed.");
    case Kind::notEncrypted: return QStringLiteral("The message is not sealed.");
    }
    return {};
}

QByteArrayView BLESessionCrypto::channelKeyLabel() { return QByteArrayView(channelLabel, 22); }
QByteArrayView BLESessionCrypto::serverProofLabel() { return QByteArrayView(proofLabel, 27); }

BLESessionCrypto::BLESessionCrypto(const SymmetricKey& baseKey, QByteArrayView challenge, QByteArrayView clientNonce)
    : m_key(Crypto::hkdfSha256(baseKey, challenge.toByteArray() + clientNonce.toByteArray(), channelKeyLabel(), 32)),
      m_cipher(m_key) {}

QByteArray BLESessionCrypto::associatedData(std::uint64_t counter) {
    const auto bytes = counterBytes(counter);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray BLESessionCrypto::seal(QByteArrayView plaintext) {
    if (m_noncesUsed == m_nonces.size()) {
        m_nonces = Crypto::randomBytes(nonceLength * noncesPerDraw);
        m_noncesUsed = 0;
    }
    const QByteArrayView nonce = QByteArrayView(m_nonces).sliced(m_noncesUsed, nonceLength);
    m_noncesUsed += nonceLength;  // spent even when sealing fails
    return seal(plaintext, nonce);
}

QByteArray BLESessionCrypto::seal(QByteArrayView plaintext, QByteArrayView nonce) {
    const std::uint64_t counter = m_sendCounter;
    m_cipher.sealCombined(nonce, plaintext, view(counterBytes(counter)), m_sealedBox);
    m_sendCounter = counter + 1;
    try {
        return BLESealedEnvelope::encode(true, counter, m_sealedBox);
    } catch (const json::EncodingError&) {
        throw BLESessionCryptoError(BLESessionCryptoError::Kind::authenticationFailed);
    }
}

QByteArray BLESessionCrypto::open(QByteArrayView bytes) {
    using Kind = BLESessionCryptoError::Kind;
    // Nothing larger can arrive through reassembly; refuse it before parsing.
    if (bytes.size() > BLEPayloadTransport::largestPayload) throw BLESessionCryptoError(Kind::notEncrypted);
    BLESealedEnvelope& envelope = m_received;
    try {
        BLESealedEnvelope::decode(bytes, envelope);
    } catch (const json::DecodingError&) {
        throw BLESessionCryptoError(Kind::notEncrypted);
    }
    if (!envelope.encrypted) throw BLESessionCryptoError(Kind::notEncrypted);
    if (m_lastReceivedCounter && *m_lastReceivedCounter >= envelope.counter)
        throw BLESessionCryptoError(Kind::replayDetected);
    if (envelope.box.size() < nonceLength + tagLength) throw BLESessionCryptoError(Kind::authenticationFailed);
    QByteArray plaintext;
    try {
        plaintext = m_cipher.openCombined(envelope.box, view(counterBytes(envelope.counter)));
    } catch (const CryptoError&) {
        throw BLESessionCryptoError(Kind::authenticationFailed);
    }
    m_lastReceivedCounter = envelope.counter;
    return plaintext;
}

SymmetricKey BLESessionCrypto::guestKey(const QString& pairingCode) {
    QByteArray digest = Crypto::sha256(pairingCode.toUtf8());
    SymmetricKey key(digest);
    digest.fill('\0');
    return key;
}

QByteArray BLESessionCrypto::serverProof(const SymmetricKey& ownerKey, QByteArrayView challenge,
                                         QByteArrayView clientNonce) {
    QByteArray message = challenge.toByteArray();
    message.append(clientNonce).append(serverProofLabel());
    return Crypto::hmacSha256(ownerKey, message);
}

bool BLESessionCrypto::verifyServerProof(QByteArrayView proof, const SymmetricKey& ownerKey, QByteArrayView challenge,
                                         QByteArrayView clientNonce) {
    if (proof.size() != proofLength) return false;
    return Crypto::constantTimeEquals(proof, serverProof(ownerKey, challenge, clientNonce));
}

}  // namespace tamvelo
