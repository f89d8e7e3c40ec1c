#pragma once
// A gateway of a test's own, in the test process, on the shared stand-in's database and token
// secret, with the limits the test chooses: users signed in on the stand-in are users here too.
// It serves while the test's thread runs its event loop.
#include "GatewayServer.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tamvelo::test {

class OwnGateway {
public:
    explicit OwnGateway(const std::function<void(backend::GatewayConfig&)>& configure);
    ~OwnGateway();
    QString url() const { return m_url; }
    QByteArray anonKey() const { return m_server->anonKey(); }
    const backend::GatewayServer& server() const { return *m_server; }

private:
    QTemporaryDir m_objects;
    std::unique_ptr<backend::GatewayServer> m_server;
    QString m_url;
};

}  // namespace tamvelo::test
