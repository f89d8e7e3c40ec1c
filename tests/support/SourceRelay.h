#pragma once
// A doorway to the stand-in for one member of a crowd (a benchmark's person, a test's user):
// connections made to url() reach the stand-in from that member's own loopback address, so the
// stand-in sees each member as the client address of its own that a real crowd's members have.
// It serves clients that cannot choose their source address (the network access manager, the
// realtime client's WebSocket). The bytes pass through the thread that made the relay, unchanged.
#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace tamvelo::test {

class SourceRelay {
public:
    // `source`: the loopback address to reach `target` (the stand-in, a test's own gateway) from.
    // Throws when it cannot listen.
    SourceRelay(QByteArray source, QUrl target);
    SourceRelay(const SourceRelay&) = delete;
    SourceRelay& operator=(const SourceRelay&) = delete;

    // The address to give the member's client in place of the stand-in's.
    QString url() const;

private:
    void relay(QTcpSocket* inbound);

    QUrl m_target;
    QByteArray m_source;
    QTcpServer m_server;  // owns every relayed pair of sockets
};

// A loopback address no earlier call of this process gave: 127.2.0.1 ... 127.2.0.250,
// 127.2.1.1, ..., apart from the 127.0.0.x that a test of a limit names itself and the
// benchmarks' crowds (127.1.x.y). Throws when none is left.
QByteArray newClientAddress();

}  // namespace tamvelo::test
