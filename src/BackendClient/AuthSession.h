#pragma once
// The signed-in user and the session the auth service hands out. Read from and written to
// the auth service's own JSON shape (snake_case keys, as the token answer carries them); the
// stored session is that same JSON.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct AuthUser {
    QUuid id;
    QString aud;
    QString role;
    std::optional<QString> email;
    QJsonObject userMetadata;  // "user_metadata": full_name, name, avatar_url, ...
    QJsonObject appMetadata;   // "app_metadata"
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> lastSignInAt;
    bool isAnonymous = false;

    // Throws BackendError (Decoding) when the object is no user: no "id" UUID.
    static AuthUser fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const AuthUser&) const = default;
};

struct AuthSession {
    QByteArray accessToken;
    QString tokenType;  // "bearer"
    qint64 expiresIn = 0;  // seconds, as issued
    QDateTime expiresAt;   // UTC
    QByteArray refreshToken;
    AuthUser user;

    // Whether the access token has expired at `now`, or will within `margin` seconds.
    bool isExpired(const QDateTime& now, qint64 marginSeconds = 0) const;

    // Reads a token answer or a stored session. An answer without "expires_at" gets one from
    // "expires_in" counted from `now`. Throws BackendError (Decoding).
    static AuthSession fromJson(const QJsonObject& object, const QDateTime& now);
    QJsonObject toJson() const;
    bool operator==(const AuthSession&) const = default;
};

}  // namespace tamvelo
