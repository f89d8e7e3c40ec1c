#include "BackendClient/KeychainSessionStorage.h"

#include "Platform/Keychain.h"

namespace tamvelo {

KeychainSessionStorage::KeychainSessionStorage(Keychain& keychain, QString service)
    : m_keychain(keychain), m_service(std::move(service)) {}

std::optional<QByteArray> KeychainSessionStorage::retrieve(const QString& key) { return m_keychain.read(m_service, key); }

void KeychainSessionStorage::store(const QString& key, const QByteArray& value) {
    m_keychain.write(m_service, key, value, KeychainAccessibility::AfterFirstUnlock);
}

void KeychainSessionStorage::remove(const QString& key) { m_keychain.remove(m_service, key); }

}  // namespace tamvelo
