#pragma once
// One client connection of the HTTP server, on its I/O thread: reads a bounded head, asks the
// gate, reads the body within its cap (into memory or a file), hands the request to a worker,
// and writes the reply; then, at its next turn on the thread, the next request of a kept-alive
// connection.
#include "GatewayRequest.h"
#include "HttpServer.h"

#include <QObject>
#include <deque>
#include <memory>
#include <utility>

class QFile;
class QTcpSocket;

namespace tamvelo::backend {

class HttpIoThread;

// A parsed request head, or the status to refuse it with.
struct HttpHead {
    int refusal = 0;  // 0: parsed
    QByteArray method;
    QByteArray target;
    bool http10 = false;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower case, in order
};

class HttpConnection final : public QObject {
public:
    HttpConnection(qintptr descriptor, quint64 id, QByteArray address, HttpServer& server, HttpIoThread& io);
    ~HttpConnection() override;

    quint64 id() const { return m_id; }
    void deliver(HttpReply reply);
    // What the body's file had when it was last handed to the disk is on disk: it reads on.
    void bodySynced();
    // Removes what an answer nobody will send left behind.
    static void discard(const HttpReply& reply);
    void checkTime(qint64 nowMs);
    // Where a request head ends in `buffer`, searching from `from`: the head's length without its
    // last line end, and with the blank line that ends it, or -1 when it is not whole yet. A line
    // may end in a bare line feed, as the standard lets a server accept.
    static std::pair<qsizetype, qsizetype> headEnd(const QByteArray& buffer, qsizetype from);
    // A Content-Length value: its digits, or -1 when it is anything else.
    static qint64 contentLengthOf(const QByteArray& value);
    // Whether a request of a signed-in user came on this connection within that user's and the
    // client address's shares of proven connections.
    bool isProven() const { return m_proven; }
    // The client's address, and the user of the first signed-in request, whom the connection counts against.
    const QByteArray& address() const { return m_address; }
    const QString& owner() const { return m_owner; }
    // Reading a request's body, or handling or answering it.
    bool isBusy() const { return m_state == State::Body || m_state == State::Handling || m_state == State::Writing; }
    // Closes the connection to make room for a new one.
    void evict() { close(); }

    // Parses "METHOD target HTTP/1.x" and the header lines (the head without its final blank line).
    static HttpHead parseHead(const QByteArray& head, int maxHeaderCount);
    // The request a head names: method, decoded path segments, query items ("+" is a space) and headers.
    static GatewayRequest toRequest(const HttpHead& head);

private:
    enum class State { Head, Body, Handling, Writing, Draining, Closed };

    // Moves to `state` and tells the server what that changes in how fit it is to be closed.
    void setState(State state);
    void endHead();
    void readSome();
    // The connection's next turn on its thread comes after the thread has served every other
    // connection once: the input it has sent ahead waits till then.
    void awaitTurn();
    void takeTurn();
    void process();
    bool startRequest(const QByteArray& headBytes);
    void takeBody();
    void readBodyInPlace();
    // Books room for `bytes` of the body about to be read; false when it was refused for want of it.
    bool bookBody(qint64 bytes);
    // Hands what the body's file has to the disk, and reads no more of the body until it is there.
    void awaitSync();
    // Closes and removes the body's file (on the body disk's thread), if there is one.
    void dropBodyFile();
    // The body's bytes written to its file since it was last put on disk no longer count as
    // this connection's: they are on disk, or the file has gone to the request's handler.
    void releaseOffDisk();
    // The whole body is in: the request goes to a worker.
    void endBody();
    // The client has ended its side or reset the connection (what it sent may be unread still).
    bool clientHasLeft() const;
    // Gives the socket to the server's upgrade handler and forgets it.
    void handOver();
    void dispatch();
    // Refuses the request at hand; a body not read yet ends the connection after the reply.
    void refuse(int status, const QByteArray& message);
    // Counts a refusal this thread answers itself, and whether it may be answered: false past
    // the client address's or the thread's refusal answers (the thread keeping a part for
    // addresses refused little lately), and the connection is to be closed instead. The last
    // refusal of a connection's share in a row ends it after its answer.
    bool mayAnswerRefusal();
    void refuseWith(HttpReply reply);
    // Answers a request whose body of `length` bytes is not read; with one, the connection ends after.
    void answerUnread(HttpReply reply, qint64 length);
    void send(HttpReply reply);
    void pump();
    void finishReply();
    // Ends a connection whose reply is out while the client may still be sending.
    void closeWithInputUnread();
    void dropWhileLingering();
    // Closes a connection whose reply is out once the client has acknowledged all of it, or
    // after a bounded wait.
    void closeOnceAcknowledged(int waitedMs);
    void close();
    // Records what the body has brought by `nowMs`, and whether it brought less than the least
    // rate over the last window.
    bool tooSlowLately(qint64 nowMs);

    HttpServer& m_server;
    HttpIoThread& m_io;
    quint64 m_id;
    QByteArray m_address;
    QTcpSocket* m_socket;
    State m_state = State::Head;
    QByteArray m_buffer;
    qsizetype m_headScanned = 0;  // bytes of the buffer searched for the end of a head
    bool m_headBegun = false;     // counted as a head half sent of the client's address
    bool m_toldBusy = false;      // as the server was last told
    bool m_toldProving = true;
    GatewayRequest m_request;
    qint64 m_bodyLeft = 0;
    qint64 m_bodyLength = 0;
    qint64 m_bodyStartMs = 0;  // when the head ended: the body's rate counts from here
    // What the body had brought at the sweeps of about the last window, oldest first: its rate
    // over the recent past counts from these.
    struct BodyMark {
        qint64 ms;
        qint64 arrived;
    };
    std::deque<BodyMark> m_bodyMarks;
    std::unique_ptr<QFile> m_bodyOut;
    qint64 m_offDisk = 0;        // of the body's bytes in its file, those not yet put on disk
    bool m_syncAwaited = false;  // the body reads on once the disk has what it was given
    std::unique_ptr<QFile> m_sendFile;
    std::shared_ptr<void> m_replyHold;  // the reply's part of the answer budget
    std::shared_ptr<HttpAdmission::Ticket> m_ticket;  // what the request at hand holds until it goes to a worker
    quint64 m_queuedJob = 0;  // the worker pool's job for the request at hand, until it answers
    qint64 m_sendLeft = 0;
    bool m_closeAfterReply = false;
    bool m_headOnly = false;
    qint64 m_requestStartMs = -1;
    qint64 m_openedMs = 0;
    bool m_proven = false;
    QString m_owner;
    bool m_answeredOnce = false;
    bool m_lingering = false;  // holds one of the server's places for lingering connections
    qint64 m_lingerStartMs = 0;
    qint64 m_lingerLeft = 0;  // bytes it may still read and drop
    qint64 m_lastActivityMs = 0;
    bool m_turnAwaited = false;
    int m_refusalsInARow = 0;  // answered here since the last request a worker served
};

}  // namespace tamvelo::backend
