#pragma once
// One end of the sealed channel of a connection: a channel key derived from the handshake,
// and the two message counters. Sealed bytes on the wire are the JSON of a BLESealedEnvelope;
// the box is ChaCha20-Poly1305 in combined form (12-byte random nonce, ciphertext, 16-byte
// tag) with the sender's counter, 8 bytes big-endian, as associated data. The same key serves
// both directions. Not thread-safe: seal and open change the counters. Move-only: the
// cipher is set up once per channel.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

#include "Platform/ChaChaPolyCipher.h"
#include "Platform/Error.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESealedEnvelope.h"

namespace tamvelo {

class BLESessionCryptoError final : public Error {
public:
    enum class Kind { authenticationFailed, replayDetected, notEncrypted };
    explicit BLESessionCryptoError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;
    friend bool operator==(const BLESessionCryptoError& a, const BLESessionCryptoError& b) {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

class BLESessionCrypto {
public:
    static constexpr qsizetype nonceLength = 12;
    static constexpr qsizetype tagLength = 16;
    static constexpr qsizetype proofLength = 32;

    // HKDF info of the channel key (22 bytes) and tail of the server proof message (27 bytes);
    // both ends must hold the same texts.
    static QByteArrayView channelKeyLabel();
    static QByteArrayView serverProofLabel();

    // The channel key: HKDF-SHA256 over the base key, salt = challenge + client nonce.
    BLESessionCrypto(const SymmetricKey& baseKey, QByteArrayView challenge, QByteArrayView clientNonce);

    // Returns the envelope's JSON bytes; every call uses one counter value and a fresh nonce.
    QByteArray seal(QByteArrayView plaintext);
    QByteArray seal(QByteArrayView plaintext, QByteArrayView nonce);  // a given nonce, for test vectors
    // Throws BLESessionCryptoError; nothing changes unless the envelope opens.
    QByteArray open(QByteArrayView envelope);

    const SymmetricKey& key() const { return m_key; }
    std::uint64_t sendCounter() const { return m_sendCounter; }
    std::optional<std::uint64_t> lastReceivedCounter() const { return m_lastReceivedCounter; }

    // The base key of a guest channel and of the guest's proof: SHA-256 of the code's UTF-8.
    static SymmetricKey guestKey(const QString& pairingCode);
    // The counter as associated data: 8 bytes big-endian.
    static QByteArray associatedData(std::uint64_t counter);

    // The Mac's proof, for owner connections, that it holds the same per-account secret.
    static QByteArray serverProof(const SymmetricKey& ownerKey, QByteArrayView challenge, QByteArrayView clientNonce);
    // Refuses any proof but 32 bytes before computing; compares in constant time.
    static bool verifyServerProof(QByteArrayView proof, const SymmetricKey& ownerKey, QByteArrayView challenge,
                                  QByteArrayView clientNonce);

private:
    SymmetricKey m_key;
    ChaChaPolyCipher m_cipher;
    // Random nonces drawn several at a time, since each draw from the system generator costs
    // more than sealing a small message; every nonce is taken once and then never again.
    QByteArray m_nonces;
    qsizetype m_noncesUsed = 0;
    // Buffers kept from one message to the next; they only ever hold sealed bytes.
    QByteArray m_sealedBox;
    BLESealedEnvelope m_received;
    std::uint64_t m_sendCounter = 0;
    std::optional<std::uint64_t> m_lastReceivedCounter;
};

}  // namespace tamvelo
