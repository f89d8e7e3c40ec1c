#include "SourceClient.h"

#include "support/BackendStandIn.h"

#include <QElapsedTimer>
#include <functional>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>
#include <QUrl>

namespace tamvelo::test {

namespace {

// Runs the event loop until `done` or the time is up.
bool waitUntil(QTcpSocket& socket, const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(left, 200)), &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace

SourceClient::SourceClient(QByteArray address)
    : SourceClient(std::move(address), BackendStandIn::shared().url(), BackendStandIn::shared().anonKey()) {}

SourceClient::SourceClient(QByteArray address, QString url, QByteArray anonKey)
    : m_address(std::move(address)), m_url(std::move(url)), m_anonKey(std::move(anonKey)) {}

std::unique_ptr<QTcpSocket> SourceClient::send(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                                               const QByteArray& body, const Headers& headers) const {
    const QUrl url(m_url);
    auto socket = std::make_unique<QTcpSocket>();
    // What is not read stays with the gateway, as with a client that reads slowly.
    socket->setReadBufferSize(64 * 1024);
    if (!socket->bind(QHostAddress(QString::fromLatin1(m_address)))) return socket;
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: " + url.host().toLatin1() + "\r\napikey: " + m_anonKey +
                         "\r\nAuthorization: Bearer " + (user ? user->accessToken : m_anonKey) + "\r\nConnection: close\r\n";
    bool typed = false;
    for (const auto& [name, value] : headers) {
        request += name + ": " + value + "\r\n";
        typed = typed || name.toLower() == "content-type";
    }
    if (!typed && !body.isEmpty()) request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QTcpSocket* raw = socket.get();
    QObject::connect(raw, &QTcpSocket::connected, raw, [raw, request] { raw->write(request); });
    raw->connectToHost(url.host(), quint16(url.port()));
    return socket;
}

std::unique_ptr<QTcpSocket> SourceClient::start(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                                                const QByteArray& body, const Headers& headers) const {
    auto socket = send(user, method, path, body, headers);
    QTcpSocket* raw = socket.get();
    waitUntil(*raw, [raw] { return (raw->state() == QAbstractSocket::ConnectedState && raw->bytesToWrite() == 0) ||
                                   raw->state() == QAbstractSocket::UnconnectedState; }, 10000);
    return socket;
}

bool SourceClient::answered(const QTcpSocket& socket) {
    return socket.bytesAvailable() > 0 || socket.state() == QAbstractSocket::UnconnectedState;
}

namespace {

// Status and headers from the head of an answer.
HttpResult parseHead(const QByteArray& head) {
    HttpResult result;
    const QList<QByteArray> lines = head.split('\n');
    result.status = lines.value(0).mid(9, 3).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) result.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    return result;
}

}  // namespace

HttpResult SourceClient::finishHead(QTcpSocket& socket, int timeoutMs) {
    qsizetype end = -1;
    waitUntil(socket, [&] {
        end = socket.peek(64 * 1024).indexOf("\r\n\r\n");
        return end >= 0 || socket.state() != QAbstractSocket::ConnectedState;
    }, timeoutMs);
    return end >= 0 ? parseHead(socket.peek(end)) : HttpResult();
}

HttpResult SourceClient::finish(QTcpSocket& socket, int timeoutMs) {
    QByteArray received;
    HttpResult result;
    qint64 headEnd = -1;
    qint64 length = -1;
    bool headOnly = false;
    const auto complete = [&] {
        received += socket.readAll();
        if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
            result = parseHead(received.left(headEnd));
            length = result.headers.value("content-length", "0").toLongLong();
            headOnly = result.status == 204;
        }
        if (headEnd < 0) return socket.state() != QAbstractSocket::ConnectedState;
        return headOnly || received.size() - headEnd - 4 >= length || socket.state() != QAbstractSocket::ConnectedState;
    };
    waitUntil(socket, complete, timeoutMs);
    if (headEnd >= 0) result.body = received.mid(headEnd + 4, length);
    return result;
}

}  // namespace tamvelo::test
