#include "BackendClient/BackendError.h"

#include "Platform/JSONCoding.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamvelo {

namespace {

QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toInteger());
    return {};
}

}  // namespace

BackendErrorBody BackendErrorBody::parse(const QByteArray& body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    BackendErrorBody result;
    if (object.isEmpty()) return result;
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isObject()) {  // edge functions: {"error": {"code": ...}}
        const QJsonObject inner = error.toObject();
        result.code = textOf(inner.value(QStringLiteral("code")));
        result.message = textOf(inner.value(QStringLiteral("message")));
        return result;
    }
    // Auth answers carry a numeric "code" beside "error_code"; the text code is the useful one.
    result.code = textOf(object.value(QStringLiteral("error_code")));
    if (result.code.isEmpty()) result.code = textOf(object.value(QStringLiteral("code")));
    if (result.code.isEmpty()) result.code = textOf(error);  // storage: {"error": "Duplicate"}
    result.message = textOf(object.value(QStringLiteral("message")));
    if (result.message.isEmpty()) result.message = textOf(object.value(QStringLiteral("msg")));
    if (result.message.isEmpty()) result.message = textOf(object.value(QStringLiteral("error_description")));
    result.details = textOf(object.value(QStringLiteral("details")));
    result.hint = textOf(object.value(QStringLiteral("hint")));
    return result;
}

BackendError BackendError::transport(int networkErrorCode, QString description) {
    BackendError error(Kind::Transport);
    error.m_networkErrorCode = networkErrorCode;
    error.m_detail = std::move(description);
    return error;
}

BackendError BackendError::httpStatus(int status, QByteArray body) {
    BackendError error(Kind::HttpStatus);
    error.m_status = status;
    error.m_body = BackendErrorBody::parse(body);
    error.m_rawBody = std::move(body);
    return error;
}

BackendError BackendError::decoding(const json::DecodingError& decodingError) {
    BackendError error(Kind::Decoding);
    error.m_detail = decodingError.debugDescription();
    error.m_decodingError = std::make_shared<const json::DecodingError>(decodingError);
    return error;
}

BackendError BackendError::decoding(QString description) {
    BackendError error(Kind::Decoding);
    error.m_detail = std::move(description);
    return error;
}

BackendError BackendError::notSignedIn() { return BackendError(Kind::NotSignedIn); }

BackendError BackendError::invalidRequest(QString description) {
    BackendError error(Kind::InvalidRequest);
    error.m_detail = std::move(description);
    return error;
}

QString BackendError::localizedDescription() const {
    switch (m_kind) {
    case Kind::Transport:
        return QStringLiteral("The backend could not be reached: %1").arg(m_detail);
    case Kind::HttpStatus: {
        QString text = QStringLiteral("The backend answered with status %1").arg(m_status);
        if (!m_body.message.isEmpty()) text += QStringLiteral(": ") + m_body.message;
        else if (!m_body.code.isEmpty()) text += QStringLiteral(": ") + m_body.code;
        return text;
    }
    case Kind::Decoding:
        return m_decodingError ? m_decodingError->localizedDescription()
                               : QStringLiteral("The backend's answer could not be read: %1").arg(m_detail);
    case Kind::NotSignedIn:
        return QStringLiteral("Nobody is signed in.");
    case Kind::InvalidRequest:
        return QStringLiteral("The request could not be sent: %1").arg(m_detail);
    }
    return {};
}

}  // namespace tamvelo
