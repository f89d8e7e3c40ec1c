#pragma once
// ChaCha20-Poly1305 (RFC 8439) under one fixed 32-byte key, for a caller that seals and opens
// many messages: the cipher and key are set up once, each message only brings its nonce.
// Works on the combined form (12-byte nonce, ciphertext, 16-byte tag) without splitting it.
// Not thread-safe: one owner, one call at a time. Move-only.
#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace tamvelo {

class SymmetricKey;

class ChaChaPolyCipher {
public:
    // Throws CryptoError(IncorrectKeySize) for a key that is not 32 bytes, or Underlying.
    explicit ChaChaPolyCipher(const SymmetricKey& key);
    ~ChaChaPolyCipher();
    ChaChaPolyCipher(ChaChaPolyCipher&&) noexcept;
    ChaChaPolyCipher& operator=(ChaChaPolyCipher&&) noexcept;

    // Nonce, ciphertext and tag in one buffer; throws CryptoError for a nonce that is not 12
    // bytes or when OpenSSL fails.
    QByteArray sealCombined(QByteArrayView nonce, QByteArrayView plaintext, QByteArrayView associatedData) const;
    // Same, into `combined`, whose buffer is reused when it is large enough and not shared.
    void sealCombined(QByteArrayView nonce, QByteArrayView plaintext, QByteArrayView associatedData,
                      QByteArray& combined) const;
    // The plaintext of a combined box; throws CryptoError(IncorrectParameterSize) below 28
    // bytes and CryptoError(AuthenticationFailure) when the tag does not match. No byte of an
    // unauthentic box leaves this call.
    QByteArray openCombined(QByteArrayView combined, QByteArrayView associatedData) const;

private:
    struct Contexts;
    std::unique_ptr<Contexts> m_contexts;
};

}  // namespace tamvelo
