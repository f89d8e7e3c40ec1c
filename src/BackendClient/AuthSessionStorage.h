#pragma once
// Where the auth client keeps its session (and the PKCE verifier of a sign-in in flight)
// between runs: opaque bytes under a key. Implementations: KeychainSessionStorage (the
// application), MemorySessionStorage (nothing survives the process).
#include <QByteArray>
#include <QString>
#include <optional>

namespace tamvelo {

class AuthSessionStorage {
public:
    virtual ~AuthSessionStorage() = default;
    // Each call may throw the store's own error (KeychainError for the keychain).
    virtual std::optional<QByteArray> retrieve(const QString& key) = 0;
    virtual void store(const QString& key, const QByteArray& value) = 0;
    virtual void remove(const QString& key) = 0;
};

}  // namespace tamvelo
