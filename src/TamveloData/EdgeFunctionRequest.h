#pragma once
// How the application calls a backend edge function: a plain HTTPS POST to
// "<backend>/functions/v1/<name>" with the JSON content type, the public "apikey" and the
// session's bearer token, a 60-second time-out, and an answer of any status.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

namespace tamvelo {

struct EdgeFunctionResponse {
    int status = 0;  // 0 when the answer was not HTTP
    QByteArray body;
};

namespace EdgeFunctionRequest {

QUrl functionURL(const QUrl& backendURL, const QString& functionName);
QNetworkRequest make(const QUrl& backendURL, const QByteArray& anonKey, const QByteArray& accessToken,
                     const QString& functionName);
// Sends the request and returns the answer, whatever its status. Throws BackendError
// (Transport) when no answer came.
QCoro::Task<EdgeFunctionResponse> send(QNetworkAccessManager& network, QNetworkRequest request, QByteArray body);

}  // namespace EdgeFunctionRequest

}  // namespace tamvelo
