#pragma once
// The tamvelo-backend HTTP gateway: admits each request on the I/O threads (API key, bearer
// token and body cap, before any body byte is read), then a worker thread checks that the
// token's session is live and hands the request to the table, auth, storage or edge-function
// handler.
#include "GatewayLimits.h"
#include "HttpServer.h"

#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>

namespace tamvelo::backend {

struct GatewayShared;
class RealtimeHub;

struct GatewayConfig {
    QString adminConnection;    // libpq connection string of the superuser
    QString requestConnection;  // libpq connection string of the request role
    QByteArray jwtSecret;
    QString objectDirectory;    // object bytes live here, one file per stored version
    QString answerFolder;       // spill files of large answers; empty: with the objects
    GatewayLimits limits;
    std::function<qint64()> now;  // seconds since the epoch; the system clock when empty
};

class GatewayServer final : public QObject {
    Q_OBJECT
public:
    explicit GatewayServer(const GatewayConfig& config, QObject* parent = nullptr);
    ~GatewayServer() override;

    // The chosen port, or 0 when listening failed.
    quint16 listen(const QHostAddress& address, quint16 port);
    // The public client key: a token of the "anon" role, stable for a data directory.
    QByteArray anonKey() const;
    // Where a whole request queues for the workers (HttpServer::setLanes).
    WorkerLane laneOf(const GatewayRequest& request) const;
    // The HTTP server, for what its books hold.
    const HttpServer& http() const { return *m_http; }

private:
    std::optional<HttpReply> admit(GatewayRequest& request, BodyPolicy& policy) const;
    // Fills the request's caller from its API key and bearer token, or gives the refusal.
    std::optional<HttpReply> authenticate(GatewayRequest& request) const;

    std::shared_ptr<GatewayShared> m_shared;
    std::unique_ptr<RealtimeHub> m_realtime;  // outlives the HTTP server that hands it sockets
    std::unique_ptr<HttpServer> m_http;
};

}  // namespace tamvelo::backend
