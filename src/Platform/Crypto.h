#pragma once
// Hashes, message authentication, key derivation, authenticated encryption and secure random
// bytes over OpenSSL 3. Bytes go in and out as QByteArray; keys as SymmetricKey.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "Platform/Error.h"

namespace tamvelo {

class SymmetricKey;

class CryptoError final : public Error {
public:
    enum class Kind {
        AuthenticationFailure,   // the tag does not match: wrong key, nonce, data or tag
        IncorrectKeySize,        // the key is not 32 bytes long
        IncorrectParameterSize,  // a nonce, tag, sealed box or requested length of the wrong size
        RandomUnavailable,       // the secure random generator failed
        Underlying,              // OpenSSL failed in some other way
    };
    explicit CryptoError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;

private:
    Kind m_kind;
};

// The output of an authenticated encryption: the nonce it used, the ciphertext (as long as
// the plaintext) and the 16-byte tag.
struct SealedBox {
    static constexpr qsizetype NonceSize = 12;
    static constexpr qsizetype TagSize = 16;

    QByteArray nonce;
    QByteArray ciphertext;
    QByteArray tag;

    // The combined form: nonce, then ciphertext, then tag.
    QByteArray combined() const { return nonce + ciphertext + tag; }
    // Splits the combined form; throws CryptoError(IncorrectParameterSize) below 28 bytes.
    static SealedBox fromCombined(QByteArrayView combined);
};

class Crypto {
public:
    Crypto() = delete;

    static constexpr qsizetype Sha256Size = 32;

    static QByteArray sha256(QByteArrayView data);
    static QByteArray hmacSha256(const SymmetricKey& key, QByteArrayView message);
    // HKDF with SHA-256 (RFC 5869). outputLength is 1 to 8160 bytes.
    static SymmetricKey hkdfSha256(const SymmetricKey& inputKeyMaterial, QByteArrayView salt,
                                   QByteArrayView info, qsizetype outputLength);

    // ChaCha20-Poly1305 (RFC 8439) and AES-256-GCM, each with a 32-byte key and a 12-byte
    // nonce that must never repeat under one key (randomBytes(SealedBox::NonceSize) will do).
    static SealedBox chaChaPolySeal(const SymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext,
                                    QByteArrayView associatedData = {});
    static QByteArray chaChaPolyOpen(const SymmetricKey& key, const SealedBox& box,
                                     QByteArrayView associatedData = {});
    static SealedBox aesGcmSeal(const SymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext,
                                QByteArrayView associatedData = {});
    static QByteArray aesGcmOpen(const SymmetricKey& key, const SealedBox& box,
                                 QByteArrayView associatedData = {});

    // Equal length and equal bytes, in time that depends only on the length.
    static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);
    // Bytes from the operating system's secure generator; throws CryptoError on failure.
    static QByteArray randomBytes(qsizetype count);
};

}  // namespace tamvelo
