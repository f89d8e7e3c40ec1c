#pragma once
// HS256 JSON web tokens signed with the data directory's own secret.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <mutex>
#include <optional>

namespace tamvelo::backend {

class JwtSigner {
public:
    explicit JwtSigner(QByteArray secret) : m_secret(std::move(secret)) {}

    // Reads the secret kept in the file, or creates one (48 random bytes, mode 0600).
    static QByteArray loadOrCreateSecret(const QString& path);

    QByteArray sign(const QJsonObject& claims) const;
    // The claims when the signature is ours and "exp" (when present) lies after `now`
    // (seconds since the epoch); none otherwise.
    std::optional<QJsonObject> verify(const QByteArray& token, qint64 now) const;

    // Tokens whose signature was found good, remembered so that the same bytes are not checked
    // again on every request; the expiry is checked each time.
    static constexpr qsizetype kMaxRemembered = 4096;

private:
    QByteArray mac(const QByteArray& data) const;
    std::optional<QJsonObject> checkSignature(const QByteArray& token) const;
    QByteArray m_secret;
    mutable std::mutex m_mutex;
    mutable QHash<QByteArray, QJsonObject> m_verified;
};

}  // namespace tamvelo::backend
