#include "RealtimeTestPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

namespace tamvelo::test {

RealtimeTestPeer::RealtimeTestPeer() : m_server(QStringLiteral("peer"), QWebSocketServer::NonSecureMode) {
    if (!m_server.listen(QHostAddress::LocalHost, 0)) qFatal("the realtime test peer cannot listen");
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] { accept(); });
}

RealtimeTestPeer::~RealtimeTestPeer() {
    for (const auto& socket : m_sockets)
        if (socket) socket->abort();
}

QUrl RealtimeTestPeer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

int RealtimeTestPeer::openConnections() const {
    int open = 0;
    for (const auto& socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

std::vector<RealtimeMessage> RealtimeTestPeer::received(const QString& event) const {
    std::vector<RealtimeMessage> matching;
    for (const RealtimeMessage& message : m_received)
        if (message.event == event) matching.push_back(message);
    return matching;
}

void RealtimeTestPeer::dropConnections() {
    for (const auto& socket : m_sockets)
        if (socket) socket->abort();
}

void RealtimeTestPeer::accept() {
    while (QWebSocket* socket = m_server.nextPendingConnection()) {
        ++m_accepted;
        socket->setParent(this);
        if (refuseConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_sockets.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& frame) { receive(socket, frame); });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RealtimeTestPeer::receive(QWebSocket* socket, const QString& frame) {
    const std::optional<RealtimeMessage> message = RealtimeMessage::decode(frame.toUtf8());
    if (!message) return;
    m_received.push_back(*message);
    const bool heartbeat = message->event == u"heartbeat" && answerHeartbeats;
    const bool join = message->event == u"phx_join" && answerJoins;
    const bool leave = message->event == u"phx_leave";
    if (!heartbeat && !join && !leave) return;
    RealtimeMessage reply{message->topic, QStringLiteral("phx_reply"),
                          QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                      {QStringLiteral("response"), QJsonObject{}}},
                          message->ref, message->joinRef};
    socket->sendTextMessage(QString::fromUtf8(reply.encode()));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace tamvelo::test
