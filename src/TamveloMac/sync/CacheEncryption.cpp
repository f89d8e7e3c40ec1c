#include "TamveloMac/sync/CacheEncryption.h"

#include "Platform/Keychain.h"
#include "Platform/Log.h"
#include "TamveloServices/CacheEncryptionCore.h"

#include <QMutex>

namespace tamvelo {

namespace {

const Logger& encryptionLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("CacheEncryption"));
    return logger;
}

// Lookup and creation of the key run under one lock, so two first uses at the same moment
// (the main thread and a parallel slide read) make and store a single key.
QMutex& keyCreationLock() {
    static QMutex lock;
    return lock;
}

}  // namespace

CacheEncryption::Lookup CacheEncryption::lookUp(std::optional<SymmetricKey>& key) const {
    try {
        const std::optional<QByteArray> bytes =
            m_keychain->read(QString::fromLatin1(kService), QString::fromLatin1(kAccount));
        if (!bytes) return Lookup::notFound;
        key.emplace(*bytes);
        return Lookup::found;
    } catch (const KeychainError& error) {
        encryptionLog().error(u"Keychain query failed: %d", error.status());
        return Lookup::failed;
    }
}

std::optional<SymmetricKey> CacheEncryption::loadKeyFromKeychain() const {
    std::optional<SymmetricKey> key;
    lookUp(key);
    return key;
}

bool CacheEncryption::storeKeyInKeychain(const SymmetricKey& key) const {
    const QString service = QString::fromLatin1(kService), account = QString::fromLatin1(kAccount);
    try {
        try {
            m_keychain->remove(service, account);
        } catch (const KeychainError&) {
            // The outcome of clearing the old item does not matter; the write decides.
        }
        m_keychain->write(service, account, key.bytes(), KeychainAccessibility::AfterFirstUnlockThisDeviceOnly);
        encryptionLog().info(u"Generated and stored new cache encryption key");
        return true;
    } catch (const KeychainError& error) {
        encryptionLog().error(u"Failed to store key in Keychain: %d", error.status());
        return false;
    }
}

std::optional<SymmetricKey> CacheEncryption::encryptionKey() const {
    std::optional<SymmetricKey> key;
    if (lookUp(key) == Lookup::found) return key;
    QMutexLocker locker(&keyCreationLock());
    // Another thread may have stored the key while this one waited for the lock.
    switch (lookUp(key)) {
    case Lookup::found: return key;
    case Lookup::failed: return std::nullopt;
    case Lookup::notFound: break;
    }
    try {
        SymmetricKey fresh = SymmetricKey::random(32);
        if (!storeKeyInKeychain(fresh)) return std::nullopt;
        return fresh;
    } catch (const std::exception&) {
        return std::nullopt;  // no secure random bytes: no key
    }
}

std::optional<QByteArray> CacheEncryption::encrypt(const QByteArray& plaintext) const {
    const std::optional<SymmetricKey> key = encryptionKey();
    if (!key) {
        encryptionLog().error(u"Failed to get encryption key");
        return std::nullopt;
    }
    return encrypt(plaintext, *key);
}

std::optional<QByteArray> CacheEncryption::decrypt(const QByteArray& box) const {
    const std::optional<SymmetricKey> key = encryptionKey();
    if (!key) {
        encryptionLog().error(u"Failed to get encryption key");
        return std::nullopt;
    }
    return decrypt(box, *key);
}

std::optional<QByteArray> CacheEncryption::encrypt(const QByteArray& plaintext, const SymmetricKey& key) {
    try {
        return CacheEncryptionCore::seal(plaintext, key);
    } catch (const Error& error) {
        encryptionLog().error(u"Encryption failed: %@", error.localizedDescription());
    } catch (const std::exception& error) {
        encryptionLog().error(u"Encryption failed: %@", QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

std::optional<QByteArray> CacheEncryption::decrypt(const QByteArray& box, const SymmetricKey& key) {
    try {
        return CacheEncryptionCore::open(box, key);
    } catch (CacheEncryptionError error) {
        encryptionLog().error(u"Decryption failed: %@", cacheEncryptionErrorName(error));
    }
    return std::nullopt;
}

}  // namespace tamvelo
