#pragma once
// Requests to a gateway from a chosen loopback address (127.0.0.2, 127.0.0.3, ...): on Linux
// every 127.0.0.x reaches a gateway on 127.0.0.1, which sees each address as a client of its
// own. Waits run the thread's event loop, so a gateway of the test's own keeps serving.
#include "GatewayClient.h"
#include "support/SourceRelay.h"

#include <QTcpSocket>
#include <memory>

namespace tamvelo::test {

class SourceClient {
public:
    // The shared stand-in, or a gateway of the test's own.
    explicit SourceClient(QByteArray address);
    SourceClient(QByteArray address, QString url, QByteArray anonKey);

    // A request sent and left unanswered for now: the answer waits in the socket until
    // finish() reads it, or is never read (a slow reader) while the socket lives.
    std::unique_ptr<QTcpSocket> start(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                                      const QByteArray& body = {}, const Headers& headers = {}) const;
    // The same without waiting: the request goes out once the connection is made, while the
    // thread's event loop runs, so that many can be under way at once.
    std::unique_ptr<QTcpSocket> send(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                                     const QByteArray& body = {}, const Headers& headers = {}) const;
    // Whether the socket holds an answer (or was closed), as far as the event loop has read.
    static bool answered(const QTcpSocket& socket);
    static HttpResult finish(QTcpSocket& socket, int timeoutMs = 30000);
    // The answer's status and headers once they came, leaving the whole answer to finish().
    static HttpResult finishHead(QTcpSocket& socket, int timeoutMs = 30000);
    HttpResult as(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                  const QByteArray& body = {}, const Headers& headers = {}) const {
        const auto socket = start(user, method, path, body, headers);
        return finish(*socket);
    }
    // "127.0.0.<n>".
    static QByteArray loopback(int n) { return "127.0.0." + QByteArray::number(n); }

private:
    QByteArray m_address;
    QString m_url;
    QByteArray m_anonKey;
};

}  // namespace tamvelo::test
