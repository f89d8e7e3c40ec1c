#include "TamveloServices/CacheEncryptionCore.h"

#include "Platform/Crypto.h"

namespace tamvelo {

QByteArray CacheEncryptionCore::seal(QByteArrayView plaintext, const SymmetricKey& key) {
    const QByteArray nonce = Crypto::randomBytes(kNonceSize);
    return Crypto::aesGcmSeal(key, nonce, plaintext).combined();
}

QByteArray CacheEncryptionCore::open(QByteArrayView box, const SymmetricKey& key) {
    if (box.size() < kOverhead) throw CacheEncryptionError::malformedCiphertext;
    SealedBox parts;
    parts.nonce = box.first(kNonceSize).toByteArray();
    parts.tag = box.last(kTagSize).toByteArray();
    parts.ciphertext = box.sliced(kNonceSize, box.size() - kOverhead).toByteArray();
    try {
        return Crypto::aesGcmOpen(key, parts);
    } catch (const std::exception&) {
        throw CacheEncryptionError::authenticationFailed;
    }
}

SymmetricKey CacheEncryptionCore::deriveKey(QByteArrayView inputKeyMaterial, QByteArrayView salt, QByteArrayView info) {
    return Crypto::hkdfSha256(SymmetricKey(inputKeyMaterial), salt, info, 32);
}

}  // namespace tamvelo
