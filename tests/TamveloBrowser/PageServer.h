#pragma once
// The test pages, served on loopback from tests/TamveloBrowser/pages. Each server has its own
// port, so two servers give two origins.
#include <QHttpServer>
#include <QUrl>

namespace tamvelo::test {

class PageServer {
public:
    PageServer();
    QUrl url(const QString& page) const;
    quint16 port() const { return m_port; }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

}  // namespace tamvelo::test
