#pragma once
// Passwords of local accounts, kept only as Argon2id hashes (memory-hard, from libargon2) in
// their encoded form, which carries the salt and the cost settings.
#include <QByteArray>

namespace tamvelo::backend {

class PasswordHasher {
public:
    static constexpr qsizetype kMinLength = 8;
    static constexpr qsizetype kMaxLength = 1024;

    // The encoded hash of `password` with a fresh random salt; throws when hashing fails.
    static QByteArray hash(const QByteArray& password);
    static bool verify(const QByteArray& encoded, const QByteArray& password);
    // How many passwords verify() has checked in this process.
    static quint64 verifications();
};

}  // namespace tamvelo::backend
