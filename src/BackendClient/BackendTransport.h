#pragma once
// Sends backend requests: the base address, the "apikey" header, the bearer token of the
// signed-in session (refreshed first when it is about to expire), and the mapping of every
// outcome to an answer, a BackendError or CancellationError. Shared by the auth, table,
// storage and function clients.
#include "BackendClient/BackendRequest.h"
#include "Platform/CancellationToken.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace tamvelo {

class BackendTransport {
public:
    // The bearer token for a request: the current access token, or none when nobody is
    // signed in. May refresh the session first.
    using AccessTokenProvider = std::function<QCoro::Task<std::optional<QByteArray>>(CancellationToken)>;

    // `network` must outlive the transport.
    BackendTransport(QUrl baseUrl, QByteArray anonKey, QNetworkAccessManager& network, HeaderList extraHeaders = {});

    void setAccessTokenProvider(AccessTokenProvider provider) { m_accessToken = std::move(provider); }

    const QUrl& baseUrl() const { return m_baseUrl; }
    const QByteArray& anonKey() const { return m_anonKey; }
    QNetworkAccessManager& network() const { return m_network; }
    // The absolute address of a request (path and query encoded). Throws BackendError
    // (InvalidRequest) for a path with an empty, "." or ".." segment.
    QUrl urlFor(const QString& path, const QList<QPair<QString, QString>>& query = {}) const;

    // `name` as one path segment (a table, procedure, function or bucket name). Throws
    // BackendError (InvalidRequest) when it is empty, "." or "..", or holds a "/".
    static const QString& checkedSegment(const QString& name);

    // Sends the request and returns the answer of any status below 400. Throws BackendError
    // (Transport, HttpStatus, NotSignedIn) or CancellationError. Cancelling `token` aborts the
    // request, and from then on its await throws CancellationError, even for an answer that had
    // already arrived: the awaiting coroutine (its owner's, see Platform/Lifetime.h) resumes
    // into nothing of an owner that has gone.
    QCoro::Task<BackendResponse> send(BackendRequest request, CancellationToken token = {});

private:
    QUrl m_baseUrl;
    QByteArray m_anonKey;
    QNetworkAccessManager& m_network;
    HeaderList m_extraHeaders;
    AccessTokenProvider m_accessToken;
};

}  // namespace tamvelo
