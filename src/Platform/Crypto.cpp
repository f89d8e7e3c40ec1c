#include "Platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "Platform/SymmetricKey.h"

namespace tamvelo {

namespace {

constexpr qsizetype AeadKeySize = 32;
constexpr qsizetype MaxHkdfOutput = 255 * Crypto::Sha256Size;

// OpenSSL never reads through a pointer for an empty input, but some calls reject null.
const unsigned char* bytesOf(QByteArrayView view) {
    static const unsigned char empty = 0;
    return view.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(view.data());
}

int checkedLength(qsizetype size) {
    if (size < 0 || size > INT_MAX) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    return int(size);
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
}

void require(bool ok) {
    if (!ok) throw CryptoError(CryptoError::Kind::Underlying);
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CipherContext newCipherContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    require(ctx != nullptr);
    return ctx;
}

void checkKeyAndNonce(const SymmetricKey& key, QByteArrayView nonce) {
    if (key.size() != AeadKeySize) throw CryptoError(CryptoError::Kind::IncorrectKeySize);
    if (nonce.size() != SealedBox::NonceSize) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
}

SealedBox aeadSeal(const EVP_CIPHER* cipher, const SymmetricKey& key, QByteArrayView nonce,
                   QByteArrayView plaintext, QByteArrayView associatedData) {
    checkKeyAndNonce(key, nonce);
    const int plainLength = checkedLength(plaintext.size());
    const int aadLength = checkedLength(associatedData.size());

    CipherContext ctx = newCipherContext();
    require(EVP_EncryptInit_ex2(ctx.get(), cipher, bytesOf(key.view()), bytesOf(nonce), nullptr) == 1);
    int written = 0;
    if (aadLength > 0)
        require(EVP_EncryptUpdate(ctx.get(), nullptr, &written, bytesOf(associatedData), aadLength) == 1);

    SealedBox box;
    box.nonce = nonce.toByteArray();
    box.ciphertext.resize(plainLength);
    auto* out = reinterpret_cast<unsigned char*>(box.ciphertext.data());
    int total = 0;
    if (plainLength > 0) {
        require(EVP_EncryptUpdate(ctx.get(), out, &written, bytesOf(plaintext), plainLength) == 1);
        total = written;
    }
    unsigned char tail[16];
    require(EVP_EncryptFinal_ex(ctx.get(), tail, &written) == 1);
    require(written == 0 && total == plainLength);  // stream modes: nothing held back

    box.tag.resize(SealedBox::TagSize);
    require(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, int(SealedBox::TagSize), box.tag.data()) == 1);
    return box;
}

QByteArray aeadOpen(const EVP_CIPHER* cipher, const SymmetricKey& key, const SealedBox& box,
                    QByteArrayView associatedData) {
    checkKeyAndNonce(key, box.nonce);
    if (box.tag.size() != SealedBox::TagSize) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    const int cipherLength = checkedLength(box.ciphertext.size());
    const int aadLength = checkedLength(associatedData.size());

    CipherContext ctx = newCipherContext();
    require(EVP_DecryptInit_ex2(ctx.get(), cipher, bytesOf(key.view()), bytesOf(box.nonce), nullptr) == 1);
    QByteArray tag = box.tag;  // OpenSSL takes a non-const pointer
    require(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, int(SealedBox::TagSize), tag.data()) == 1);
    int written = 0;
    if (aadLength > 0)
        require(EVP_DecryptUpdate(ctx.get(), nullptr, &written, bytesOf(associatedData), aadLength) == 1);

    QByteArray plaintext(cipherLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
    if (cipherLength > 0 &&
        EVP_DecryptUpdate(ctx.get(), out, &written, bytesOf(box.ciphertext), cipherLength) != 1) {
        wipe(plaintext);
        throw CryptoError(CryptoError::Kind::Underlying);
    }
    unsigned char tail[16];
    if (EVP_DecryptFinal_ex(ctx.get(), tail, &written) != 1) {
        // The bytes decrypted so far are not authentic: they never leave this function.
        wipe(plaintext);
        throw CryptoError(CryptoError::Kind::AuthenticationFailure);
    }
    return plaintext;
}

}  // namespace

QString CryptoError::localizedDescription() const {
    switch (m_kind) {
    case Kind::AuthenticationFailure:
        return QStringLiteral("The data could not be authenticated.");
    case Kind::IncorrectKeySize:
        return QStringLiteral("The key has the wrong size.");
    case Kind::IncorrectParameterSize:
        return QStringLiteral("A cryptographic input has the wrong size.");
    case Kind::RandomUnavailable:
        return QStringLiteral("The secure random generator failed.");
    case Kind::Underlying:
        break;
    }
    return QStringLiteral("A cryptographic operation failed.");
}

SealedBox SealedBox::fromCombined(QByteArrayView combined) {
    if (combined.size() < NonceSize + TagSize) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    SealedBox box;
    box.nonce = combined.first(NonceSize).toByteArray();
    box.ciphertext = combined.sliced(NonceSize, combined.size() - NonceSize - TagSize).toByteArray();
    box.tag = combined.last(TagSize).toByteArray();
    return box;
}

QByteArray Crypto::sha256(QByteArrayView data) {
    QByteArray digest(Sha256Size, Qt::Uninitialized);
    unsigned int length = 0;
    require(EVP_Digest(bytesOf(data), std::size_t(data.size()), reinterpret_cast<unsigned char*>(digest.data()),
                       &length, EVP_sha256(), nullptr) == 1);
    require(length == Sha256Size);
    return digest;
}

QByteArray Crypto::hmacSha256(const SymmetricKey& key, QByteArrayView message) {
    QByteArray mac(Sha256Size, Qt::Uninitialized);
    std::size_t length = 0;
    require(EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, bytesOf(key.view()), std::size_t(key.size()),
                      bytesOf(message), std::size_t(message.size()), reinterpret_cast<unsigned char*>(mac.data()),
                      std::size_t(mac.size()), &length) != nullptr);
    require(length == std::size_t(Sha256Size));
    return mac;
}

SymmetricKey Crypto::hkdfSha256(const SymmetricKey& inputKeyMaterial, QByteArrayView salt, QByteArrayView info,
                                qsizetype outputLength) {
    if (outputLength < 1 || outputLength > MaxHkdfOutput)
        throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    require(kdf != nullptr);
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()), EVP_KDF_CTX_free);
    require(ctx != nullptr);

    char digest[] = "SHA256";
    auto octets = [](const char* name, QByteArrayView bytes) {
        return OSSL_PARAM_construct_octet_string(name, const_cast<unsigned char*>(bytesOf(bytes)),
                                                 std::size_t(bytes.size()));
    };
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        octets(OSSL_KDF_PARAM_KEY, inputKeyMaterial.view()),
        octets(OSSL_KDF_PARAM_SALT, salt),
        octets(OSSL_KDF_PARAM_INFO, info),
        OSSL_PARAM_construct_end(),
    };
    QByteArray output(outputLength, Qt::Uninitialized);
    const bool ok = EVP_KDF_derive(ctx.get(), reinterpret_cast<unsigned char*>(output.data()),
                                   std::size_t(outputLength), params) == 1;
    if (!ok) {
        wipe(output);
        throw CryptoError(CryptoError::Kind::Underlying);
    }
    SymmetricKey key(output);
    wipe(output);
    return key;
}

SealedBox Crypto::chaChaPolySeal(const SymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext,
                                 QByteArrayView associatedData) {
    return aeadSeal(EVP_chacha20_poly1305(), key, nonce, plaintext, associatedData);
}

QByteArray Crypto::chaChaPolyOpen(const SymmetricKey& key, const SealedBox& box, QByteArrayView associatedData) {
    return aeadOpen(EVP_chacha20_poly1305(), key, box, associatedData);
}

SealedBox Crypto::aesGcmSeal(const SymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext,
                             QByteArrayView associatedData) {
    return aeadSeal(EVP_aes_256_gcm(), key, nonce, plaintext, associatedData);
}

QByteArray Crypto::aesGcmOpen(const SymmetricKey& key, const SealedBox& box, QByteArrayView associatedData) {
    return aeadOpen(EVP_aes_256_gcm(), key, box, associatedData);
}

bool Crypto::constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    return a.isEmpty() || CRYPTO_memcmp(a.data(), b.data(), std::size_t(a.size())) == 0;
}

QByteArray Crypto::randomBytes(qsizetype count) {
    if (count < 0) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    QByteArray bytes(count, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    for (qsizetype done = 0; done < count;) {
        const int chunk = int(std::min<qsizetype>(count - done, INT_MAX));
        if (RAND_bytes(out + done, chunk) != 1) {
            wipe(bytes);
            throw CryptoError(CryptoError::Kind::RandomUnavailable);
        }
        done += chunk;
    }
    return bytes;
}

}  // namespace tamvelo
