#pragma once
// Why a sealed cache file did not open. Carries no text: it never leaves the cache wrappers,
// which only log it.
#include <QString>

namespace tamvelo {

enum class CacheEncryptionError {
    malformedCiphertext,   // shorter than nonce plus tag
    authenticationFailed,  // does not open under the key: wrong key, altered bytes, unusable key
};

// The case name, for log lines.
inline QString cacheEncryptionErrorName(CacheEncryptionError error) {
    return error == CacheEncryptionError::malformedCiphertext ? QStringLiteral("malformedCiphertext")
                                                              : QStringLiteral("authenticationFailed");
}

}  // namespace tamvelo
