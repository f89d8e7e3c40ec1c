#include "OwnGateway.h"

#include "support/BackendStandIn.h"

#include <stdexcept>

namespace tamvelo::test {

OwnGateway::OwnGateway(const std::function<void(backend::GatewayConfig&)>& configure) {
    BackendStandIn& standIn = BackendStandIn::shared();
    backend::GatewayConfig config;
    config.adminConnection = standIn.connectionString(QStringLiteral("postgres"));
    config.requestConnection = standIn.connectionString(QStringLiteral("authenticator"));
    config.jwtSecret = standIn.jwtSecret();
    config.objectDirectory = m_objects.filePath(QStringLiteral("objects"));
    config.limits.http.ioThreads = 1;
    config.limits.http.workers = 2;
    configure(config);
    m_server = std::make_unique<backend::GatewayServer>(config);
    const quint16 port = m_server->listen(QHostAddress::LocalHost, 0);
    if (port == 0) throw std::runtime_error("the test's own gateway could not listen");
    m_url = QStringLiteral("http://127.0.0.1:%1").arg(port);
}

OwnGateway::~OwnGateway() = default;

}  // namespace tamvelo::test
