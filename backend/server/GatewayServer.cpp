#include "GatewayServer.h"

#include "AuthHandler.h"
#include "GatewayShared.h"
#include "GatewayWorker.h"
#include "RealtimeHub.h"
#include "StorageHandler.h"

#include <QDateTime>
#include <QUuid>

namespace tamvelo::backend {

namespace {

HttpReply unauthorized(const QString& message, bool authArea) {
    // The auth service answers token errors in its own shape, with its error code, and as
    // forbidden: the token was read and refused.
    HttpReply reply = authArea ? HttpReply::authError(403, QStringLiteral("bad_jwt"), message)
                               : HttpReply::restError(401, QStringLiteral("PGRST301"), message);
    reply.addHeader("WWW-Authenticate", "Bearer");
    return reply;
}

// An upload's body: the largest object and the form around it.
qint64 largestUploadBytes(const StorageLimits& storage) { return storage.maxObjectBytes + storage.multipartOverheadBytes; }

}  // namespace

GatewayServer::GatewayServer(const GatewayConfig& config, QObject* parent) : QObject(parent) {
    auto now = config.now ? config.now : [] { return QDateTime::currentSecsSinceEpoch(); };
    m_shared = std::make_shared<GatewayShared>(config.jwtSecret, now, config.limits);
    m_shared->adminConnection = config.adminConnection;
    m_shared->requestConnection = config.requestConnection;
    m_shared->objectDirectory = config.objectDirectory;
    m_shared->answers = std::make_unique<AnswerBudget>(
        config.limits.answers, config.answerFolder.isEmpty() ? config.objectDirectory : config.answerFolder);
    StorageHandler::prepareObjectDirectory(*m_shared);
    std::shared_ptr<GatewayShared> shared = m_shared;
    // Each client may always have an upload of the largest object under way.
    HttpLimits limits = config.limits.http;
    const qint64 largestUpload = largestUploadBytes(config.limits.storage);
    for (qint64* share : {&limits.uploadBytesPerAddress, &limits.uploadBytesPerAccount, &limits.unprovenUploadBytes,
                          &limits.uploadBytes, &limits.lightUploadBytes})
        *share = std::max(*share, largestUpload);
    m_http = std::make_unique<HttpServer>(
        [this](GatewayRequest& request, BodyPolicy& policy) { return admit(request, policy); },
        [shared] { return std::make_unique<GatewayWorker>(shared); }, limits,
        config.now ? std::function<qint64()>([now] { return now() * 1000; }) : std::function<qint64()>());
    // On the data's own disk, private to the gateway like the objects.
    m_http->setSpoolFolder(config.objectDirectory);
    m_realtime = std::make_unique<RealtimeHub>(m_shared, config.limits.realtime);
    m_shared->broadcast = [hub = m_realtime.get()](const RealtimeInbound& message, bool isPrivate, const QString& sender) {
        hub->publish(message, isPrivate, sender);
    };
    m_http->setLanes([this](const GatewayRequest& request) { return laneOf(request); });
    m_http->setUpgradeHandler({&RealtimeHub::isRealtimeRequest,
                               [hub = m_realtime.get()](GatewayRequest request, int descriptor, QByteArray early) {
                                   hub->adopt(std::move(request), descriptor, std::move(early));
                               }});
}

GatewayServer::~GatewayServer() = default;

quint16 GatewayServer::listen(const QHostAddress& address, quint16 port) {
    if (!m_http->listen(address, port)) return 0;
    // Connections are taken only once this thread's event loop runs, after these are set.
    const QByteArray suffix = ':' + QByteArray::number(m_http->serverPort());
    const QHostAddress bound = m_http->serverAddress();
    const QByteArray host = bound.toString().toLatin1();
    m_shared->publicOrigins = {"http://" + (bound.protocol() == QAbstractSocket::IPv6Protocol ? '[' + host + ']' : host) + suffix};
    // The loopback names cannot be given to another machine.
    if (bound.isLoopback()) m_shared->publicOrigins << "http://localhost" + suffix;
    return m_http->serverPort();
}

QByteArray GatewayServer::anonKey() const {
    return m_shared->signer.sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("tamvelo-backend")},
                                             {QStringLiteral("role"), QStringLiteral("anon")}});
}

std::optional<HttpReply> GatewayServer::authenticate(GatewayRequest& request) const {
    const bool authArea = request.segments.value(0) == QStringLiteral("auth");
    const QByteArray apiKey = request.header("apikey");
    if (apiKey.isEmpty()) return unauthorized(QStringLiteral("No API key found in request"), false);
    const qint64 now = m_shared->now();
    const auto keyClaims = m_shared->signer.verify(apiKey, now);
    if (!keyClaims || keyClaims->value(QStringLiteral("role")).toString() != QStringLiteral("anon"))
        return unauthorized(QStringLiteral("Invalid API key"), false);
    QJsonObject claims = *keyClaims;
    const QByteArray authorization = request.header("authorization");
    if (!authorization.isEmpty()) {
        if (!authorization.startsWith("Bearer ")) return unauthorized(QStringLiteral("Unsupported authorization"), authArea);
        const auto tokenClaims = m_shared->signer.verify(authorization.mid(7).trimmed(), now);
        if (!tokenClaims) return unauthorized(QStringLiteral("JWT is invalid or has expired"), authArea);
        claims = *tokenClaims;
    }
    Caller caller;
    caller.role = claims.value(QStringLiteral("role")).toString();
    caller.claims = claims;
    if (caller.role == QStringLiteral("authenticated")) {
        const QUuid id(claims.value(QStringLiteral("sub")).toString());
        const QUuid session(claims.value(QStringLiteral("session_id")).toString());
        if (id.isNull()) return unauthorized(QStringLiteral("JWT has no valid subject"), authArea);
        // Every user token belongs to a sign-in session, so that ending the session ends it.
        if (session.isNull()) return unauthorized(QStringLiteral("JWT has no session"), authArea);
        caller.userId = id.toString(QUuid::WithoutBraces);
        caller.sessionId = session.toString(QUuid::WithoutBraces);
    } else if (caller.role != QStringLiteral("anon")) {
        return unauthorized(QStringLiteral("JWT role is not allowed"), authArea);
    }
    request.caller = caller;
    return std::nullopt;
}

WorkerLane GatewayServer::laneOf(const GatewayRequest& request) const {
    // A refresh whose token names its account with the gateway's tag runs as that account's
    // work, as its requests with an access token do: neither queues behind strangers.
    if (AuthHandler::isRefresh(request)) {
        if (const auto account = AuthHandler::refreshAccount(request, *m_shared))
            return {"user:" + *account, request.peerAddress, true};
        return HttpServer::laneOf(request);
    }
    if (!AuthHandler::isPasswordSignIn(request)) return HttpServer::laneOf(request);
    // A client that signed in to the account before, and names it again, does not queue behind
    // strangers' sign-ins: it runs as that account's work (in the account's own bound), in a
    // share of its own beside the rest of the work without a user. A known device signs in
    // rarely, so past a small rate an account's sign-ins queue as work without a user again:
    // accounts made for a flood cannot crowd the proven share, which stays no slower than
    // having no proof at all. Any other
    // sign-in is work without a user, whatever it brings: a user token, or a device token of
    // another account, proves nothing of the account it signs in to.
    if (const auto device = AuthHandler::provenDevice(request, *m_shared);
        device && m_shared->provenSignIns.take(device->userId, 1) == 0)
        return {"user:" + device->userId, request.peerAddress, false, true};
    return HttpServer::unprovenLaneOf(request.peerAddress);
}

std::optional<HttpReply> GatewayServer::admit(GatewayRequest& request, BodyPolicy& policy) const {
    const QStringList& s = request.segments;
    if (s.size() < 2 || s[1] != QStringLiteral("v1"))
        return HttpReply::restError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
    const QString area = s[0];
    const QStringList rest = s.mid(2);
    // The sign-in page is opened (and its form sent) by a browser, and public or signed files
    // by any link: none of them carries an API key.
    const bool signInForm = area == QStringLiteral("auth") && rest.value(0) == QStringLiteral("authorize");
    const bool open = signInForm || (area == QStringLiteral("storage") && StorageHandler::isOpenPath(request.method, rest));
    if (!open) {
        if (auto refused = authenticate(request)) return refused;
    }
    // A client past its grants is refused here, on the I/O thread and within its refusal
    // budget, rather than by a worker.
    if (auto refused = AuthHandler::spendGrant(request, *m_shared)) return refused;
    if (area == QStringLiteral("storage") && StorageHandler::isUpload(request.method, rest)) {
        // A signed upload's token stands for its signer; without a valid one no byte is taken.
        const bool signedUpload = StorageHandler::isSignedUpload(request.method, rest);
        if (signedUpload && !StorageHandler::hasUploadToken(request, *m_shared))
            return HttpReply::json(400, QJsonObject{{QStringLiteral("statusCode"), QStringLiteral("400")},
                                                    {QStringLiteral("error"), QStringLiteral("InvalidJWT")},
                                                    {QStringLiteral("message"), QStringLiteral("Invalid or expired signature")}});
        if (!signedUpload && !request.caller.isUser())
            return HttpReply::json(403, QJsonObject{{QStringLiteral("statusCode"), QStringLiteral("403")},
                                                    {QStringLiteral("error"), QStringLiteral("Unauthorized")},
                                                    {QStringLiteral("message"), QStringLiteral("Sign in to upload")}});
        policy.maxBytes = largestUploadBytes(m_shared->limits.storage);
        policy.fileFolder = m_shared->objectDirectory;
    } else if (area == QStringLiteral("rest")) {
        policy.maxBytes = m_shared->limits.http.tableBodyBytes;
    } else {
        policy.maxBytes = m_shared->limits.http.smallBodyBytes;
    }
    return std::nullopt;
}

}  // namespace tamvelo::backend
