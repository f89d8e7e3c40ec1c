#pragma once
// A doorway to the stand-in for one member of a crowd: connections made to url() reach the
// stand-in from that member's own loopback address, so the stand-in sees each member as the
// client address of its own that a real crowd's members have. It serves clients that cannot
// choose their source address (the network access manager, the realtime client's WebSocket).
// The bytes pass through the thread that made the relay, unchanged.
#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace tamvelo::bench {

class SourceRelay {
public:
    // `target`: the stand-in's address; `source`: the loopback address to reach it from. Throws
    // when it cannot listen.
    SourceRelay(QUrl target, QByteArray source);
    SourceRelay(const SourceRelay&) = delete;
    SourceRelay& operator=(const SourceRelay&) = delete;

    // The address to give the member's client in place of the stand-in's.
    QUrl url() const;

private:
    void relay(QTcpSocket* inbound);

    QUrl m_target;
    QByteArray m_source;
    QTcpServer m_server;  // owns every relayed pair of sockets
};

}  // namespace tamvelo::bench
