#pragma once
// Seals and opens the cache's files with the cache key, a random 256-bit key kept in the
// user's keychain (service "com.tamvelo.cache", account "cache-encryption-key"). The key is
// read again for every call. Never fails its callers: every failure is logged and gives
// nothing. Any thread.
#include "Platform/SymmetricKey.h"

#include <QByteArray>
#include <optional>

namespace tamvelo {

class Keychain;

class CacheEncryption {
public:
    static constexpr auto kService = "com.tamvelo.cache";
    static constexpr auto kAccount = "cache-encryption-key";

    // `keychain` outlives this object.
    explicit CacheEncryption(Keychain& keychain) : m_keychain(&keychain) {}

    // The stored key; nothing when there is none or the keychain cannot answer.
    std::optional<SymmetricKey> loadKeyFromKeychain() const;
    bool storeKeyInKeychain(const SymmetricKey& key) const;
    // The stored key, or a new one stored now when the keychain holds none. A keychain that
    // cannot answer (locked, unreachable) never gets a new key: that would orphan every file
    // sealed under the old one.
    std::optional<SymmetricKey> encryptionKey() const;

    std::optional<QByteArray> encrypt(const QByteArray& plaintext) const;
    std::optional<QByteArray> decrypt(const QByteArray& box) const;
    // The same with a key looked up once by the caller: a batch of thousands of files would
    // otherwise ask the keychain (a D-Bus round trip) once per file.
    static std::optional<QByteArray> encrypt(const QByteArray& plaintext, const SymmetricKey& key);
    static std::optional<QByteArray> decrypt(const QByteArray& box, const SymmetricKey& key);

private:
    enum class Lookup { found, notFound, failed };
    Lookup lookUp(std::optional<SymmetricKey>& key) const;

    Keychain* m_keychain;
};

}  // namespace tamvelo
