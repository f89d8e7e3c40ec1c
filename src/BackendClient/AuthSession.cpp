#include "BackendClient/AuthSession.h"

#include "BackendClient/BackendError.h"
#include "Platform/JSONCoding.h"

namespace tamvelo {

namespace {

std::optional<QDateTime> dateOf(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) return std::nullopt;
    return json::parseIso8601(value.toString());
}

void putDate(QJsonObject& object, const QString& key, const std::optional<QDateTime>& date) {
    // Milliseconds are kept, so a stored user reads back exactly as it was received.
    if (date) object.insert(key, date->toUTC().toString(Qt::ISODateWithMs));
}

}  // namespace

AuthUser AuthUser::fromJson(const QJsonObject& object) {
    AuthUser user;
    user.id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    if (user.id.isNull()) throw BackendError::decoding(QStringLiteral("The auth user has no id"));
    user.aud = object.value(QStringLiteral("aud")).toString();
    user.role = object.value(QStringLiteral("role")).toString();
    if (object.value(QStringLiteral("email")).isString()) user.email = object.value(QStringLiteral("email")).toString();
    user.userMetadata = object.value(QStringLiteral("user_metadata")).toObject();
    user.appMetadata = object.value(QStringLiteral("app_metadata")).toObject();
    user.createdAt = dateOf(object, QStringLiteral("created_at"));
    user.updatedAt = dateOf(object, QStringLiteral("updated_at"));
    user.lastSignInAt = dateOf(object, QStringLiteral("last_sign_in_at"));
    user.isAnonymous = object.value(QStringLiteral("is_anonymous")).toBool();
    return user;
}

QJsonObject AuthUser::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
                       {QStringLiteral("aud"), aud},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("user_metadata"), userMetadata},
                       {QStringLiteral("app_metadata"), appMetadata},
                       {QStringLiteral("is_anonymous"), isAnonymous}};
    if (email) object.insert(QStringLiteral("email"), *email);
    putDate(object, QStringLiteral("created_at"), createdAt);
    putDate(object, QStringLiteral("updated_at"), updatedAt);
    putDate(object, QStringLiteral("last_sign_in_at"), lastSignInAt);
    return object;
}

bool AuthSession::isExpired(const QDateTime& now, qint64 marginSeconds) const {
    return !expiresAt.isValid() || now.secsTo(expiresAt) <= marginSeconds;
}

AuthSession AuthSession::fromJson(const QJsonObject& object, const QDateTime& now) {
    AuthSession session;
    session.accessToken = object.value(QStringLiteral("access_token")).toString().toLatin1();
    session.refreshToken = object.value(QStringLiteral("refresh_token")).toString().toLatin1();
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
        throw BackendError::decoding(QStringLiteral("The session has no access or refresh token"));
    session.tokenType = object.value(QStringLiteral("token_type")).toString(QStringLiteral("bearer"));
    session.expiresIn = object.value(QStringLiteral("expires_in")).toInteger();
    const QJsonValue expiresAt = object.value(QStringLiteral("expires_at"));
    session.expiresAt = expiresAt.isDouble()
                            ? QDateTime::fromSecsSinceEpoch(expiresAt.toInteger(), Qt::UTC)
                            : now.toUTC().addSecs(session.expiresIn);
    if (!object.value(QStringLiteral("user")).isObject())
        throw BackendError::decoding(QStringLiteral("The session has no user"));
    session.user = AuthUser::fromJson(object.value(QStringLiteral("user")).toObject());
    return session;
}

QJsonObject AuthSession::toJson() const {
    return QJsonObject{{QStringLiteral("access_token"), QString::fromLatin1(accessToken)},
                       {QStringLiteral("token_type"), tokenType},
                       {QStringLiteral("expires_in"), expiresIn},
                       {QStringLiteral("expires_at"), expiresAt.toSecsSinceEpoch()},
                       {QStringLiteral("refresh_token"), QString::fromLatin1(refreshToken)},
                       {QStringLiteral("user"), user.toJson()}};
}

}  // namespace tamvelo
