#pragma once
// The cache's box operations: AES-256-GCM with a fresh 12-byte nonce per seal and no
// associated data, stored as nonce, ciphertext, tag (plaintext length + 28 bytes). Stateless;
// any thread.
#include "Platform/SymmetricKey.h"
#include "TamveloServices/CacheEncryptionError.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tamvelo {

class CacheEncryptionCore {
public:
    CacheEncryptionCore() = delete;

    static constexpr qsizetype kNonceSize = 12;
    static constexpr qsizetype kTagSize = 16;
    static constexpr qsizetype kOverhead = kNonceSize + kTagSize;

    // Throws CryptoError unchanged (for example for a key that is not 32 bytes).
    static QByteArray seal(QByteArrayView plaintext, const SymmetricKey& key);
    // Throws CacheEncryptionError: malformedCiphertext below 28 bytes, authenticationFailed
    // for any failure of the opening itself.
    static QByteArray open(QByteArrayView box, const SymmetricKey& key);
    // HKDF-SHA256 with a 32-byte output.
    static SymmetricKey deriveKey(QByteArrayView inputKeyMaterial, QByteArrayView salt, QByteArrayView info);
};

}  // namespace tamvelo
