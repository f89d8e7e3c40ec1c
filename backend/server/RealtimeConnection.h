#pragma once
// One WebSocket of the realtime hub, on the hub's thread: reads masked client frames within the
// message cap, answers pings and closes, and writes server frames from a bounded queue of its
// own, so that a subscriber that reads too slowly costs the hub a bounded amount of memory and
// is dropped, while the others are served on.
#include "GatewayRequest.h"
#include "RealtimeProtocol.h"
#include "WebSocketFrame.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;

namespace tamvelo::backend {

struct RealtimeMember;

class RealtimeConnection final : public QObject {
public:
    struct Callbacks {
        std::function<void(RealtimeConnection&, const QByteArray&)> text;
        std::function<void(RealtimeConnection&, const QByteArray&)> binary;  // none: binary frames end the socket
        std::function<void(RealtimeConnection&)> overflow;  // the queue passed its cap
        std::function<void(RealtimeConnection&)> closed;    // the socket is gone; delete later
        // Asked before each read: the bytes it may take; 0 holds the socket unread until resumeReading().
        std::function<qint64(RealtimeConnection&)> mayRead;
        std::function<void(RealtimeConnection&, qsizetype messages)> read;  // frames that a read brought
    };
    RealtimeConnection(quint64 id, qintptr descriptor, qint64 maxMessageBytes, qint64 maxQueuedBytes,
                       Callbacks callbacks, QObject* parent = nullptr);
    ~RealtimeConnection() override;

    quint64 id() const { return m_id; }
    bool isOpen() const { return m_open; }
    // Queues one server frame (shared, never copied per subscriber).
    void sendFrame(const QByteArray& frame);
    // The same in the form of the socket's protocol version.
    void sendFrame(const RealtimeFrame& frame) { sendFrame(frame.of(version)); }
    // Writes raw bytes ahead of the frame stream (the handshake answer).
    void sendRaw(const QByteArray& bytes);
    // Bytes queued and not yet handed to the socket.
    qint64 queuedBytes() const { return m_queued; }
    // Drops what is queued but not started: the next frames are the last ones.
    void discardQueue();
    // Sends a close frame after what is queued, then ends the socket once written, or after
    // `graceMs` when the peer does not read.
    void closeWith(WsClose code, const QByteArray& reason = {}, int graceMs = 2000);
    // Ends the socket once what is queued (and sent raw) is written.
    void endAfterWrites(int graceMs = 2000);
    void abort();
    // Feeds bytes that arrived before the hub took the socket; gives the frames they completed.
    qsizetype feed(const QByteArray& bytes);
    // Reads again a socket that mayRead held.
    void resumeReading();

    // Protocol state the hub keeps per connection.
    RealtimeVersion version = RealtimeVersion::V1;
    Caller apiKeyCaller;
    qint64 lastSeenMs = 0;
    double sendTokens = 0;
    qint64 tokensAtMs = 0;
    QHash<QString, std::shared_ptr<RealtimeMember>> members;  // by topic
    QHash<QString, quint64> pendingJoins;                     // topic -> join attempt
    QHash<QString, quint64> pendingRechecks;                  // topic -> a joined channel's decision again
    QList<quint64> waitingChecks;  // those attempts not yet with a checker, in order
    bool inJoinLine = false;       // standing in the hub's line for a checker
    bool checkRunning = false;     // one of its attempts is with a checker
    bool dropped = false;
    bool proven = false;  // a signed-in user's channel was joined here
    QString owner;        // that user, whose share of sockets this one counts against
    QString address;      // the client's, whose shares of sockets and channels this one counts against

private:
    void readSome();
    void pump();
    void finish();

    quint64 m_id;
    QTcpSocket* m_socket;
    WebSocketReader m_reader;
    qint64 m_maxQueued;
    Callbacks m_callbacks;
    std::deque<QByteArray> m_queue;
    qint64 m_queued = 0;
    bool m_open = true;
    bool m_closing = false;
    bool m_held = false;  // mayRead said no: not read until resumed
};

}  // namespace tamvelo::backend
