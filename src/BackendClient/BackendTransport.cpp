#include "BackendClient/BackendTransport.h"

#include "BackendClient/OwnedReply.h"
#include "Platform/Error.h"
#include "Platform/MainThread.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace tamvelo {

namespace {

constexpr int kTransferTimeoutMs = 60'000;

std::optional<qint64> totalFromContentRange(const QByteArray& contentRange) {
    const qsizetype slash = contentRange.lastIndexOf('/');
    if (slash < 0) return std::nullopt;
    bool ok = false;
    const qint64 total = contentRange.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(total) : std::nullopt;
}

}  // namespace

BackendTransport::BackendTransport(QUrl baseUrl, QByteArray anonKey, QNetworkAccessManager& network,
                                   HeaderList extraHeaders)
    : m_baseUrl(std::move(baseUrl)), m_anonKey(std::move(anonKey)), m_network(network),
      m_extraHeaders(std::move(extraHeaders)) {}

const QString& BackendTransport::checkedSegment(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        throw BackendError::invalidRequest(QStringLiteral("\"%1\" is no valid name").arg(name));
    return name;
}

QUrl BackendTransport::urlFor(const QString& path, const QList<QPair<QString, QString>>& query) const {
    QByteArray encoded = m_baseUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    // "." and ".." would be resolved away on the way out, and empty segments merged, so a
    // path holding one would reach another resource than the one named: refuse it.
    QStringView rest = QStringView(path);
    if (rest.startsWith(QLatin1Char('/'))) rest = rest.mid(1);
    for (const QStringView segment : rest.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw BackendError::invalidRequest(QStringLiteral("empty, \".\" or \"..\" segment in a name or path"));
        encoded += '/' + QUrl::toPercentEncoding(segment.toString());
    }
    QByteArrayList items;
    for (const auto& [key, value] : query) items << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    if (!items.isEmpty()) encoded += '?' + items.join('&');
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QCoro::Task<BackendResponse> BackendTransport::send(BackendRequest request, CancellationToken token) {
    token.throwIfCancelled();
    std::optional<QByteArray> accessToken;
    if (request.authorization != BackendRequest::Authorization::Anonymous && m_accessToken)
        accessToken = co_await m_accessToken(token);
    if (!accessToken && request.authorization == BackendRequest::Authorization::SessionRequired)
        throw BackendError::notSignedIn();
    token.throwIfCancelled();

    QNetworkRequest httpRequest(urlFor(request.path, request.query));
    httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    httpRequest.setTransferTimeout(kTransferTimeoutMs);
    httpRequest.setRawHeader("apikey", m_anonKey);
    httpRequest.setRawHeader("Authorization", "Bearer " + accessToken.value_or(m_anonKey));
    for (const auto& [name, value] : m_extraHeaders) httpRequest.setRawHeader(name, value);
    for (const auto& [name, value] : request.headers) httpRequest.setRawHeader(name, value);

    QNetworkReply* raw = nullptr;
    if (request.method == "GET") raw = m_network.get(httpRequest);
    else if (request.method == "HEAD") raw = m_network.head(httpRequest);
    else raw = m_network.sendCustomRequest(httpRequest, request.method, request.body);
    const OwnedReply reply(raw);

    // Aborting finishes the reply at once; it is posted so the await resumes from the loop.
    const auto callback = token.onCancel([guarded = QPointer<QNetworkReply>(raw)] {
        postToMainThread([guarded] {
            if (guarded && !guarded->isFinished()) guarded->abort();
        });
    });
    if (!reply->isFinished()) co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    token.removeCallback(callback);
    if (token.isCancelled()) throw CancellationError();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw BackendError::transport(int(reply->error()), reply->errorString());
    BackendResponse response;
    response.status = status.toInt();
    response.data = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs()) response.headers.insert(name.toLower(), value);
    if (response.status >= 400) throw BackendError::httpStatus(response.status, response.data);
    response.count = totalFromContentRange(response.header("content-range"));
    co_return response;
}

}  // namespace tamvelo
