#pragma once
// One HTTP request as the handlers see it: the method, the decoded path segments, the query
// items, case-insensitive headers, the body and the caller it was authenticated as.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tamvelo::backend {

// Who sent a request, from a verified token: "anon" or "authenticated" (with the user id).
struct Caller {
    QString role;
    QString userId;       // empty for anon
    QString sessionId;    // the auth session of an access token
    QJsonObject claims;
    bool isUser() const { return role == QStringLiteral("authenticated") && !userId.isEmpty(); }
};

struct GatewayRequest {
    QString method;                           // upper case: GET, POST, ...
    QStringList segments;                     // decoded path segments, empty ones dropped
    QList<QPair<QString, QString>> query;     // decoded query items in order
    QHash<QByteArray, QByteArray> headers;    // keys lower case
    QByteArray body;
    // A body streamed to disk instead (storage uploads): the file's path; the gateway removes it.
    QString bodyFile;
    qint64 bodyFileSize = 0;
    QByteArray peerAddress;                   // the client's IP address, for rate limits
    Caller caller;

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
    std::optional<QString> queryValue(const QString& key) const;
    // The Prefer header's value for a key ("return", "count", "resolution"), if given.
    QString preference(const QString& key) const;
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int s, QList<QPair<QByteArray, QByteArray>> h, QByteArray b)
        : status(s), headers(std::move(h)), body(std::move(b)) {}

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A reply whose body is a file: sent from disk in pieces, `fileLength` bytes from `fileOffset`.
    QString bodyFile;
    qint64 fileOffset = 0;
    qint64 fileLength = 0;
    bool removeBodyFile = false;  // a spooled answer: the file goes once it is open
    // What the answer holds of the gateway's answer budget, given back once it is sent.
    std::shared_ptr<void> hold;

    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
    static HttpReply json(int status, const QByteArray& body);
    static HttpReply json(int status, const QJsonObject& body);
    static HttpReply empty(int status);
    // The table and procedure error shape: {"code", "message", "details", "hint"}.
    static HttpReply restError(int status, const QString& code, const QString& message,
                               const QString& details = {}, const QString& hint = {});
    // The authentication error shape: {"code", "error_code", "msg"}.
    static HttpReply authError(int status, const QString& errorCode, const QString& message);
    QByteArray header(const QByteArray& lowerName) const;
};

}  // namespace tamvelo::backend
