#include "PresentationControlFunctions.h"

#include "PgConnection.h"

#include <QJsonDocument>
#include <QUuid>
#include <openssl/rand.h>

namespace tamvelo::backend {

namespace {

constexpr qsizetype kMaxControlBodyBytes = 4096;
constexpr int kCodeDigits = 6;
constexpr int kCodeAttempts = 5;

HttpReply controlError(int status, const QString& code) {
    return HttpReply::json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}}}});
}

// An optional UUID member: absent or null gives nullopt; anything but UUID text fails.
bool optionalUuid(const QJsonObject& body, const QString& key, PgParam& out) {
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull()) {
        out = std::nullopt;
        return true;
    }
    const QUuid id = QUuid::fromString(value.toString());
    if (!value.isString() || id.isNull()) return false;
    out = id.toString(QUuid::WithoutBraces).toUtf8();
    return true;
}

// Optional short text; absent, null or too long text gives nullopt or fails.
bool optionalText(const QJsonObject& body, const QString& key, qsizetype maxLength, PgParam& out) {
    const QJsonValue value = body.value(key);
    out = std::nullopt;
    if (value.isUndefined() || value.isNull()) return true;
    if (!value.isString() || value.toString().size() > maxLength) return false;
    out = value.toString().toUtf8();
    return true;
}

// Six decimal digits, each equally likely.
std::optional<QByteArray> randomCode() {
    QByteArray code;
    while (code.size() < kCodeDigits) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) return std::nullopt;
        if (byte >= 250) continue;  // keeps the digits uniform
        code.append(char('0' + byte % 10));
    }
    return code;
}

}  // namespace

bool PresentationControlFunctions::handles(const QString& name) {
    return name == QLatin1String("presentation-control-start") || name == QLatin1String("presentation-control-revoke") ||
           name == QLatin1String("presentation-control-pair");
}

HttpReply PresentationControlFunctions::handle(const GatewayRequest& request, const QString& name) {
    if (!request.caller.isUser()) return controlError(401, QStringLiteral("not_authenticated"));
    if (request.body.size() > kMaxControlBodyBytes) return controlError(413, QStringLiteral("body_too_large"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return controlError(400, QStringLiteral("invalid_body"));
    const QJsonObject body = document.object();
    try {
        if (name == QLatin1String("presentation-control-start")) return start(request, body);
        if (name == QLatin1String("presentation-control-revoke")) return revoke(request, body);
        return pair(request, body);
    } catch (const PgError& error) {
        if (error.sqlState == QLatin1String("P0002")) return controlError(404, QStringLiteral("presentation_not_found"));
        if (error.sqlState == QLatin1String("22023")) return controlError(400, QStringLiteral("invalid_body"));
        if (error.sqlState == QLatin1String("PT409")) return controlError(409, QStringLiteral("display_name_taken"));
        return controlError(500, QStringLiteral("control_failed"));
    }
}

HttpReply PresentationControlFunctions::start(const GatewayRequest& request, const QJsonObject& body) {
    PgParam presentationSessionId, presentationId, liveSessionId;
    if (!optionalUuid(body, QStringLiteral("presentationSessionId"), presentationSessionId) ||
        !optionalUuid(body, QStringLiteral("presentationId"), presentationId) ||
        !optionalUuid(body, QStringLiteral("liveSessionId"), liveSessionId) ||
        !body.value(QStringLiteral("engine")).isString() ||
        body.value(QStringLiteral("engine")).toString().size() > 32)
        return controlError(400, QStringLiteral("invalid_body"));
    const QByteArray engine = body.value(QStringLiteral("engine")).toString().toUtf8();
    for (int attempt = 0; attempt < kCodeAttempts; ++attempt) {
        const std::optional<QByteArray> code = randomCode();
        if (!code) return controlError(500, QStringLiteral("control_failed"));
        try {
            PgTransaction transaction(m_admin);
            const PgResult result = m_admin.exec(
                "SELECT private.start_presentation_control($1::uuid, $2::uuid, $3::uuid, $4, "
                "sha256(convert_to($5, 'UTF8')), make_interval(secs => $6::int))::text",
                {request.caller.userId.toUtf8(), presentationId, liveSessionId, engine, *code,
                 QByteArray::number(kSessionSeconds)});
            transaction.commit();
            QJsonObject reply = QJsonDocument::fromJson(result.value(0, 0)).object();
            reply.insert(QStringLiteral("pairingCode"), QString::fromLatin1(*code));
            return HttpReply::json(200, reply);
        } catch (const PgError& error) {
            // Another open session drew the same code: draw again.
            if (error.sqlState != QLatin1String("23505")) throw;
        }
    }
    return controlError(503, QStringLiteral("no_code_available"));
}

HttpReply PresentationControlFunctions::revoke(const GatewayRequest& request, const QJsonObject& body) {
    PgParam sessionId;
    if (!optionalUuid(body, QStringLiteral("sessionId"), sessionId) || !sessionId)
        return controlError(400, QStringLiteral("invalid_body"));
    PgTransaction transaction(m_admin);
    const PgResult result = m_admin.exec("SELECT private.revoke_presentation_control($1::uuid, $2::uuid)",
                                         {request.caller.userId.toUtf8(), sessionId});
    transaction.commit();
    if (result.text(0, 0) != QLatin1String("t")) return controlError(404, QStringLiteral("session_not_found"));
    return HttpReply::json(200, QJsonObject{{QStringLiteral("revoked"), true}});
}

HttpReply PresentationControlFunctions::pair(const GatewayRequest& request, const QJsonObject& body) {
    PgParam deviceType, displayName;
    const QJsonValue code = body.value(QStringLiteral("pairingCode"));
    if (!code.isString() || code.toString().size() > 32 || !optionalText(body, QStringLiteral("deviceType"), 64, deviceType) ||
        !optionalText(body, QStringLiteral("displayName"), 200, displayName))
        return controlError(400, QStringLiteral("invalid_body"));
    const QByteArray typed = code.toString().trimmed().toUtf8();
    PgTransaction transaction(m_admin);
    const PgResult result = m_admin.exec(
        "SELECT private.pair_presentation_control($1::uuid, $2, sha256(convert_to($3, 'UTF8')), $4, $5, $6::int, $7::int, "
        "$8::int, make_interval(secs => $9::int))::text",
        {request.caller.userId.toUtf8(), request.peerAddress, typed, deviceType, displayName,
         QByteArray::number(m_limits.maxFailuresPerAccount), QByteArray::number(m_limits.maxFailuresPerAddress),
         QByteArray::number(m_limits.maxFailures), QByteArray::number(m_limits.failureWindowSeconds)});
    transaction.commit();
    const QJsonObject reply = QJsonDocument::fromJson(result.value(0, 0)).object();
    const QString error = reply.value(QStringLiteral("error")).toString();
    if (error == QLatin1String("too_many_attempts")) return controlError(429, error);
    if (!error.isEmpty()) return controlError(404, error);
    return HttpReply::json(200, reply);
}

}  // namespace tamvelo::backend
