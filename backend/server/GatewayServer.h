#pragma once
// The tamvelo-backend HTTP gateway: checks every request's API key and bearer token, then
// hands it to the table, auth, storage or edge-function handler.
#include <QAbstractHttpServer>
#include <functional>
#include <memory>

namespace tamvelo::backend {

class AuthHandler;
class Catalogue;
class FunctionsHandler;
class JwtSigner;
class PgConnection;
class RestHandler;
class StorageHandler;
struct GatewayRequest;
struct HttpReply;

struct GatewayConfig {
    QString adminConnection;    // libpq connection string of the superuser
    QString requestConnection;  // libpq connection string of the request role
    QByteArray jwtSecret;
    std::function<qint64()> now;  // seconds since the epoch; the system clock when empty
};

class GatewayServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit GatewayServer(const GatewayConfig& config, QObject* parent = nullptr);
    ~GatewayServer() override;

    // The public client key: a token of the "anon" role, stable for a data directory.
    QByteArray anonKey() const;
    // Handles one request without the network; the HTTP server calls it for every request.
    HttpReply dispatch(GatewayRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Fills the request's caller from its API key and bearer token, or gives the refusal.
    std::optional<HttpReply> authenticate(GatewayRequest& request) const;

    std::function<qint64()> m_now;
    std::unique_ptr<JwtSigner> m_signer;
    std::unique_ptr<PgConnection> m_admin;
    std::unique_ptr<PgConnection> m_requests;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<RestHandler> m_rest;
    std::unique_ptr<AuthHandler> m_auth;
    std::unique_ptr<StorageHandler> m_storage;
    std::unique_ptr<FunctionsHandler> m_functions;
};

}  // namespace tamvelo::backend
