#pragma once
// Session storage in the user's keychain: one item per key, under a fixed service name, with
// the accessibility "after first unlock" (not restricted to this device).
#include "BackendClient/AuthSessionStorage.h"

namespace tamvelo {

class Keychain;

class KeychainSessionStorage final : public AuthSessionStorage {
public:
    // `keychain` must outlive this storage.
    KeychainSessionStorage(Keychain& keychain, QString service);

    std::optional<QByteArray> retrieve(const QString& key) override;
    void store(const QString& key, const QByteArray& value) override;
    void remove(const QString& key) override;
    const QString& service() const { return m_service; }

private:
    Keychain& m_keychain;
    QString m_service;
};

}  // namespace tamvelo
