#include "Platform/ChaChaPolyCipher.h"

#include "Platform/Crypto.h"
#include "Platform/SymmetricKey.h"

#include <openssl/evp.h>
#include <limits>

namespace tamvelo {

namespace {
constexpr qsizetype keySize = 32;

void requireCipher(bool ok) {
    if (!ok) throw CryptoError(CryptoError::Kind::Underlying);
}

const unsigned char* cipherInput(QByteArrayView view) { return reinterpret_cast<const unsigned char*>(view.data()); }

int checkedCipherLength(qsizetype size) {
    if (size > std::numeric_limits<int>::max()) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    return int(size);
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
}  // namespace

struct ChaChaPolyCipher::Contexts {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> sealer{EVP_CIPHER_CTX_new()};
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> opener{EVP_CIPHER_CTX_new()};
};

ChaChaPolyCipher::ChaChaPolyCipher(const SymmetricKey& key) : m_contexts(std::make_unique<Contexts>()) {
    if (key.size() != keySize) throw CryptoError(CryptoError::Kind::IncorrectKeySize);
    const std::unique_ptr<EVP_CIPHER, ContextFree> cipher(EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr));
    requireCipher(cipher && m_contexts->sealer && m_contexts->opener);
    // The contexts keep their own copies of the key schedule; they are wiped when freed.
    requireCipher(EVP_EncryptInit_ex2(m_contexts->sealer.get(), cipher.get(), cipherInput(key.view()), nullptr, nullptr) == 1);
    requireCipher(EVP_DecryptInit_ex2(m_contexts->opener.get(), cipher.get(), cipherInput(key.view()), nullptr, nullptr) == 1);
}

ChaChaPolyCipher::~ChaChaPolyCipher() = default;
ChaChaPolyCipher::ChaChaPolyCipher(ChaChaPolyCipher&&) noexcept = default;
ChaChaPolyCipher& ChaChaPolyCipher::operator=(ChaChaPolyCipher&&) noexcept = default;

QByteArray ChaChaPolyCipher::sealCombined(QByteArrayView nonce, QByteArrayView plaintext,
                                          QByteArrayView associatedData) const {
    QByteArray combined;
    sealCombined(nonce, plaintext, associatedData, combined);
    return combined;
}

void ChaChaPolyCipher::sealCombined(QByteArrayView nonce, QByteArrayView plaintext, QByteArrayView associatedData,
                                    QByteArray& out) const {
    if (nonce.size() != SealedBox::NonceSize) throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    const int plainLength = checkedCipherLength(plaintext.size() + SealedBox::NonceSize + SealedBox::TagSize) -
                            int(SealedBox::NonceSize + SealedBox::TagSize);
    const int aadLength = checkedCipherLength(associatedData.size());
    EVP_CIPHER_CTX* ctx = m_contexts->sealer.get();
    // A new nonce restarts the cipher and the authenticator; the key stays.
    requireCipher(EVP_EncryptInit_ex2(ctx, nullptr, nullptr, cipherInput(nonce), nullptr) == 1);
    int written = 0;
    if (aadLength > 0) requireCipher(EVP_EncryptUpdate(ctx, nullptr, &written, cipherInput(associatedData), aadLength) == 1);

    out.resize(SealedBox::NonceSize + plainLength + SealedBox::TagSize);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    std::copy(nonce.begin(), nonce.end(), dst);
    int total = 0;
    if (plainLength > 0) {
        requireCipher(EVP_EncryptUpdate(ctx, dst + SealedBox::NonceSize, &written, cipherInput(plaintext), plainLength) == 1);
        total = written;
    }
    unsigned char tail[16];
    requireCipher(EVP_EncryptFinal_ex(ctx, tail, &written) == 1);
    requireCipher(written == 0 && total == plainLength);  // a stream cipher holds nothing back
    requireCipher(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, int(SealedBox::TagSize),
                                dst + SealedBox::NonceSize + plainLength) == 1);
}

QByteArray ChaChaPolyCipher::openCombined(QByteArrayView combined, QByteArrayView associatedData) const {
    if (combined.size() < SealedBox::NonceSize + SealedBox::TagSize)
        throw CryptoError(CryptoError::Kind::IncorrectParameterSize);
    const int cipherLength = checkedCipherLength(combined.size()) - int(SealedBox::NonceSize + SealedBox::TagSize);
    const int aadLength = checkedCipherLength(associatedData.size());
    const unsigned char* box = cipherInput(combined);
    EVP_CIPHER_CTX* ctx = m_contexts->opener.get();
    requireCipher(EVP_DecryptInit_ex2(ctx, nullptr, nullptr, box, nullptr) == 1);
    unsigned char tag[16];
    std::copy(box + SealedBox::NonceSize + cipherLength, box + combined.size(), tag);
    requireCipher(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, int(SealedBox::TagSize), tag) == 1);
    int written = 0;
    if (aadLength > 0) requireCipher(EVP_DecryptUpdate(ctx, nullptr, &written, cipherInput(associatedData), aadLength) == 1);

    QByteArray plaintext(cipherLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
    bool ok = cipherLength == 0 ||
              EVP_DecryptUpdate(ctx, out, &written, box + SealedBox::NonceSize, cipherLength) == 1;
    unsigned char tail[16];
    ok = ok && EVP_DecryptFinal_ex(ctx, tail, &written) == 1;
    if (!ok) {
        // The bytes decrypted so far are not authentic: they never leave this function.
        plaintext.fill('\0');
        throw CryptoError(CryptoError::Kind::AuthenticationFailure);
    }
    return plaintext;
}

}  // namespace tamvelo
