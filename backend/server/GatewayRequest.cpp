#include "GatewayRequest.h"

#include <QJsonDocument>

namespace tamvelo::backend {

std::optional<QString> GatewayRequest::queryValue(const QString& key) const {
    for (const auto& item : query)
        if (item.first == key) return item.second;
    return std::nullopt;
}

QString GatewayRequest::preference(const QString& key) const {
    const QString prefer = QString::fromUtf8(header("prefer"));
    for (const QString& part : prefer.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0 && item.left(eq).trimmed() == key) return item.mid(eq + 1).trimmed();
    }
    return {};
}

HttpReply HttpReply::json(int status, const QByteArray& body) {
    return HttpReply{status, {{"Content-Type", "application/json; charset=utf-8"}}, body};
}

HttpReply HttpReply::json(int status, const QJsonObject& body) {
    return json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QByteArray HttpReply::header(const QByteArray& lowerName) const {
    for (const auto& [key, value] : headers)
        if (key.toLower() == lowerName) return value;
    return {};
}

HttpReply HttpReply::empty(int status) { return HttpReply{status, {}, {}}; }

HttpReply HttpReply::restError(int status, const QString& code, const QString& message,
                               const QString& details, const QString& hint) {
    const auto orNull = [](const QString& v) { return v.isEmpty() ? QJsonValue() : QJsonValue(v); };
    return json(status, QJsonObject{{QStringLiteral("code"), code},
                                    {QStringLiteral("message"), message},
                                    {QStringLiteral("details"), orNull(details)},
                                    {QStringLiteral("hint"), orNull(hint)}});
}

HttpReply HttpReply::authError(int status, const QString& errorCode, const QString& message) {
    return json(status, QJsonObject{{QStringLiteral("code"), status},
                                    {QStringLiteral("error_code"), errorCode},
                                    {QStringLiteral("msg"), message}});
}

}  // namespace tamvelo::backend
