#pragma once
// A WebSocket peer on loopback that speaks just enough of the realtime protocol to show the
// client's transport behaviour that the real hub cannot produce on demand: heartbeats left
// unanswered, joins left unanswered, connections dropped mid-join or refused. Everything it
// receives is recorded.
#include "BackendClient/RealtimeMessage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <vector>

namespace tamvelo::test {

class RealtimeTestPeer : public QObject {
public:
    RealtimeTestPeer();
    ~RealtimeTestPeer() override;

    // "http://127.0.0.1:<port>", as a backend address.
    QUrl url() const;

    bool answerJoins = true;
    bool answerHeartbeats = true;
    bool refuseConnections = false;  // accept, then close at once

    int connectionsAccepted() const { return m_accepted; }
    int openConnections() const;
    const std::vector<RealtimeMessage>& received() const { return m_received; }
    std::vector<RealtimeMessage> received(const QString& event) const;
    // Drops every open connection without a closing handshake.
    void dropConnections();

private:
    void accept();
    void receive(QWebSocket* socket, const QString& frame);
    QWebSocketServer m_server;
    QList<QPointer<QWebSocket>> m_sockets;
    std::vector<RealtimeMessage> m_received;
    int m_accepted = 0;
};

// Runs the event loop until `done` holds; false after `timeoutMs` of waiting for I/O.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

}  // namespace tamvelo::test
