#pragma once
// One kept-alive HTTP/1.1 connection to the stand-in with blocking calls, for a thread of its
// own or a set-up step, from a chosen loopback source address.
#include <QByteArray>
#include <QTcpSocket>
#include <QUrl>

namespace tamvelo::bench {

class BenchConnection {
public:
    // `source`: the loopback address to connect from (127.0.0.2, crowdAddress(n), ...); any when empty.
    explicit BenchConnection(QUrl url, QByteArray source = {}) : m_url(std::move(url)), m_source(std::move(source)) {}
    bool connect();
    // Sends a request, `head` being its request line and headers up to the Content-Length this
    // adds, and reads its whole answer (its body into `answer`, its head into `answerHead`): the
    // status, or 0 when the connection failed.
    int request(const QByteArray& head, const QByteArray& body = {}, QByteArray* answer = nullptr,
                QByteArray* answerHead = nullptr);
    QTcpSocket& socket() { return m_socket; }

private:
    QUrl m_url;
    QByteArray m_source;
    QTcpSocket m_socket;
};

}  // namespace tamvelo::bench
