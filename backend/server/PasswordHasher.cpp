#include "PasswordHasher.h"

#include <argon2.h>
#include <atomic>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace tamvelo::backend {

namespace {

// The recommended interactive-login cost: 19 MiB, two passes, one lane.
constexpr uint32_t kTimeCost = 2;
constexpr uint32_t kMemoryKiB = 19 * 1024;
constexpr uint32_t kLanes = 1;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::atomic<quint64> verified{0};

}  // namespace

QByteArray PasswordHasher::hash(const QByteArray& password) {
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, int(sizeof salt)) != 1) throw std::runtime_error("no secure random source");
    QByteArray encoded(int(argon2_encodedlen(kTimeCost, kMemoryKiB, kLanes, kSaltBytes, kHashBytes, Argon2_id)), '\0');
    const int status = argon2id_hash_encoded(kTimeCost, kMemoryKiB, kLanes, password.constData(), size_t(password.size()),
                                             salt, sizeof salt, kHashBytes, encoded.data(), size_t(encoded.size()));
    OPENSSL_cleanse(salt, sizeof salt);
    if (status != ARGON2_OK) throw std::runtime_error(argon2_error_message(status));
    encoded.truncate(int(qstrlen(encoded.constData())));
    return encoded;
}

bool PasswordHasher::verify(const QByteArray& encoded, const QByteArray& password) {
    if (!encoded.startsWith("$argon2id$")) return false;
    ++verified;
    return argon2id_verify(encoded.constData(), password.constData(), size_t(password.size())) == ARGON2_OK;
}

quint64 PasswordHasher::verifications() { return verified; }

}  // namespace tamvelo::backend
