#include "Platform/SymmetricKey.h"

#include <openssl/crypto.h>

#include "Platform/Crypto.h"

namespace tamvelo {

void detail::wipeMemory(void* data, std::size_t size) {
    if (data && size) OPENSSL_cleanse(data, size);
}

SymmetricKey::SymmetricKey(QByteArrayView bytes) : m_bytes(bytes.begin(), bytes.end()) {}

SymmetricKey SymmetricKey::random(qsizetype size) {
    QByteArray fresh = Crypto::randomBytes(size);
    SymmetricKey key(fresh);
    detail::wipeMemory(fresh.data(), std::size_t(fresh.size()));
    return key;
}

bool operator==(const SymmetricKey& a, const SymmetricKey& b) {
    return Crypto::constantTimeEquals(a.view(), b.view());
}

}  // namespace tamvelo
