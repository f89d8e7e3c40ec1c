#include "GatewayServer.h"

#include "AuthHandler.h"
#include "Catalogue.h"
#include "FunctionsHandler.h"
#include "GatewayRequest.h"
#include "JwtSigner.h"
#include "PgConnection.h"
#include "RestHandler.h"
#include "StorageHandler.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QUuid>

namespace tamvelo::backend {

namespace {

HttpReply unauthorized(const QString& message) {
    HttpReply reply = HttpReply::restError(401, QStringLiteral("PGRST301"), message);
    reply.addHeader("WWW-Authenticate", "Bearer");
    return reply;
}

GatewayRequest toGatewayRequest(const QHttpServerRequest& request) {
    GatewayRequest out;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    out.method = QString::fromLatin1(methods.valueToKey(int(request.method()))).toUpper();
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    QList<QByteArray> raw = path.split('/');
    if (!raw.isEmpty() && raw.first().isEmpty()) raw.removeFirst();
    for (const QByteArray& segment : raw) out.segments << QUrl::fromPercentEncoding(segment);
    for (const auto& item : request.query().queryItems(QUrl::FullyDecoded)) out.query.append(item);
    for (const auto& [key, value] : request.headers()) out.headers.insert(key.toLower(), value);
    out.body = request.body();
    return out;
}

}  // namespace

GatewayServer::GatewayServer(const GatewayConfig& config, QObject* parent)
    : QAbstractHttpServer(parent),
      m_now(config.now ? config.now : [] { return QDateTime::currentSecsSinceEpoch(); }),
      m_signer(std::make_unique<JwtSigner>(config.jwtSecret)),
      m_admin(std::make_unique<PgConnection>(config.adminConnection)),
      m_requests(std::make_unique<PgConnection>(config.requestConnection)),
      m_catalogue(std::make_unique<Catalogue>(*m_admin)),
      m_rest(std::make_unique<RestHandler>(*m_requests, *m_catalogue)),
      m_auth(std::make_unique<AuthHandler>(*m_admin, *m_signer, m_now)),
      m_storage(std::make_unique<StorageHandler>(*m_requests, *m_admin, *m_signer, m_now)),
      m_functions(std::make_unique<FunctionsHandler>(*m_admin)) {
    m_catalogue->reload();
}

GatewayServer::~GatewayServer() = default;

QByteArray GatewayServer::anonKey() const {
    return m_signer->sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("tamvelo-backend")},
                                      {QStringLiteral("role"), QStringLiteral("anon")}});
}

std::optional<HttpReply> GatewayServer::authenticate(GatewayRequest& request) const {
    const QByteArray apiKey = request.header("apikey");
    if (apiKey.isEmpty()) return unauthorized(QStringLiteral("No API key found in request"));
    const auto keyClaims = m_signer->verify(apiKey, m_now());
    if (!keyClaims || keyClaims->value(QStringLiteral("role")).toString() != QStringLiteral("anon"))
        return unauthorized(QStringLiteral("Invalid API key"));
    QJsonObject claims = *keyClaims;
    const QByteArray authorization = request.header("authorization");
    if (!authorization.isEmpty()) {
        if (!authorization.startsWith("Bearer ")) return unauthorized(QStringLiteral("Unsupported authorization"));
        const auto tokenClaims = m_signer->verify(authorization.mid(7).trimmed(), m_now());
        if (!tokenClaims) return unauthorized(QStringLiteral("JWT is invalid or has expired"));
        claims = *tokenClaims;
    }
    Caller caller;
    caller.role = claims.value(QStringLiteral("role")).toString();
    caller.claims = claims;
    if (caller.role == QStringLiteral("authenticated")) {
        const QUuid id(claims.value(QStringLiteral("sub")).toString());
        if (id.isNull()) return unauthorized(QStringLiteral("JWT has no valid subject"));
        caller.userId = id.toString(QUuid::WithoutBraces);
        caller.sessionId = claims.value(QStringLiteral("session_id")).toString();
    } else if (caller.role != QStringLiteral("anon")) {
        return unauthorized(QStringLiteral("JWT role is not allowed"));
    }
    request.caller = caller;
    return std::nullopt;
}

HttpReply GatewayServer::dispatch(GatewayRequest& request) {
    const QStringList& s = request.segments;
    if (s.size() < 2 || s[1] != QStringLiteral("v1"))
        return HttpReply::restError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
    const QString area = s[0];
    const QStringList rest = s.mid(2);
    // The sign-in page is opened by a browser, and public or signed files by any link:
    // neither carries an API key.
    const bool open = (area == QStringLiteral("auth") && rest.value(0) == QStringLiteral("authorize")) ||
                      (area == QStringLiteral("storage") && StorageHandler::isOpenPath(request.method, rest));
    if (!open) {
        if (auto refused = authenticate(request)) return *refused;
    }
    try {
        if (area == QStringLiteral("rest")) return m_rest->handle(request, rest);
        if (area == QStringLiteral("auth")) return m_auth->handle(request, rest);
        if (area == QStringLiteral("storage")) return m_storage->handle(request, rest);
        if (area == QStringLiteral("functions")) return m_functions->handle(request, rest);
    } catch (const PgError& error) {
        return RestHandler::errorReply(error, request.caller);
    }
    return HttpReply::restError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

bool GatewayServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    GatewayRequest gatewayRequest = toGatewayRequest(request);
    const HttpReply reply = dispatch(gatewayRequest);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    for (const auto& [key, value] : reply.headers) responder.writeHeader(key, value);
    const bool head = gatewayRequest.method == QStringLiteral("HEAD");
    responder.writeHeader("Content-Length", QByteArray::number(head ? 0 : reply.body.size()));
    if (!head) responder.writeBody(reply.body);
    else responder.writeBody(QByteArray());
    return true;
}

void GatewayServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace tamvelo::backend
