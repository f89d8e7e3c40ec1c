#include "TamveloData/EdgeFunctionRequest.h"

#include "BackendClient/BackendError.h"
#include "BackendClient/OwnedReply.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tamvelo::EdgeFunctionRequest {

QUrl functionURL(const QUrl& backendURL, const QString& functionName) {
    QUrl url = backendURL;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/')) path += u'/';
    // The name is one path segment, however it is spelled.
    path += QStringLiteral("functions/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(functionName));
    url.setPath(path, QUrl::StrictMode);
    return url;
}

QNetworkRequest make(const QUrl& backendURL, const QByteArray& anonKey, const QByteArray& accessToken,
                     const QString& functionName) {
    QNetworkRequest request(functionURL(backendURL, functionName));
    request.setTransferTimeout(60000);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("apikey", anonKey);
    request.setRawHeader("Authorization", "Bearer " + accessToken);
    return request;
}

QCoro::Task<EdgeFunctionResponse> send(QNetworkAccessManager& network, QNetworkRequest request, QByteArray body) {
    const OwnedReply reply(network.post(request, body));
    auto awaitable = qCoro(reply.get());
    co_await awaitable.waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() && reply->error() != QNetworkReply::NoError)
        throw BackendError::transport(reply->error(), reply->errorString());
    co_return EdgeFunctionResponse{status.isValid() ? status.toInt() : 0, reply->readAll()};
}

}  // namespace tamvelo::EdgeFunctionRequest
