#include "HttpConnection.h"

#include "AnswerBody.h"
#include "HttpIoThread.h"
#include "HttpWorkerPool.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tamvelo::backend {

namespace {

// The kernel's state of the socket's TCP connection (TCP_ESTABLISHED, ...), when it can tell.
std::optional<int> tcpStateOf(const QTcpSocket& socket) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    return int(info.tcpi_state);
}

bool isToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok) return false;
    }
    return true;
}

bool isFieldValue(const QByteArray& value) {
    for (const char c : value)
        if ((c >= 0 && c < 0x20 && c != '\t') || c == 0x7f) return false;
    return true;
}

QByteArray reason(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

HttpHead refusedHead(int status) {
    HttpHead head;
    head.refusal = status;
    return head;
}

QString decodeQueryPart(QByteArray part) {
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

}  // namespace

HttpHead HttpConnection::parseHead(const QByteArray& head, int maxHeaderCount) {
    HttpHead out;
    const QList<QByteArray> lines = head.split('\n');
    const auto line = [&](qsizetype i) {
        QByteArray l = lines[i];
        if (l.endsWith('\r')) l.chop(1);
        return l;
    };
    const QList<QByteArray> start = line(0).split(' ');
    if (start.size() != 3 || !isToken(start[0]) || !start[1].startsWith('/')) return refusedHead(400);
    if (start[2] == "HTTP/1.0") out.http10 = true;
    else if (start[2] != "HTTP/1.1") return refusedHead(505);
    for (const char c : start[1])
        if (c <= 0x20 || c == 0x7f) return refusedHead(400);
    out.method = start[0];
    out.target = start[1];
    if (lines.size() - 1 > maxHeaderCount) return refusedHead(431);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray l = line(i);
        const qsizetype colon = l.indexOf(':');
        // No folded lines and no space before the colon: both hide one header inside another.
        if (colon <= 0 || !isToken(l.left(colon))) return refusedHead(400);
        const QByteArray value = l.mid(colon + 1).trimmed();
        if (!isFieldValue(value)) return refusedHead(400);
        out.headers.append({l.left(colon).toLower(), value});
    }
    return out;
}

std::pair<qsizetype, qsizetype> HttpConnection::headEnd(const QByteArray& buffer, qsizetype from) {
    // The head ends at its first empty line: a line feed followed by another, or by a carriage
    // return and a line feed.
    for (qsizetype i = buffer.indexOf('\n', from); i >= 0; i = buffer.indexOf('\n', i + 1)) {
        const qsizetype head = i > 0 && buffer[i - 1] == '\r' ? i - 1 : i;
        if (i + 1 < buffer.size() && buffer[i + 1] == '\n') return {head, i + 2};
        if (i + 2 < buffer.size() && buffer[i + 1] == '\r' && buffer[i + 2] == '\n') return {head, i + 3};
    }
    return {-1, -1};
}

qint64 HttpConnection::contentLengthOf(const QByteArray& value) {
    // Digits only (leading zeros are digits too): a sign, a space or an empty value may be read
    // otherwise by a proxy in front, which would then see another request in the body.
    if (value.isEmpty() || value.size() > 18) return -1;
    qint64 length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return -1;
        length = length * 10 + (c - '0');
    }
    return length;
}

GatewayRequest HttpConnection::toRequest(const HttpHead& head) {
    GatewayRequest out;
    out.method = QString::fromLatin1(head.method);
    const qsizetype mark = head.target.indexOf('?');
    const QByteArray path = mark < 0 ? head.target : head.target.left(mark);
    QList<QByteArray> raw = path.split('/');
    if (!raw.isEmpty() && raw.first().isEmpty()) raw.removeFirst();
    for (const QByteArray& segment : raw) out.segments << QUrl::fromPercentEncoding(segment);
    if (mark >= 0) {
        // Form encoding, as browsers and other URL builders write it: "+" is a space.
        for (const QByteArray& item : head.target.mid(mark + 1).split('&')) {
            if (item.isEmpty()) continue;
            const qsizetype eq = item.indexOf('=');
            out.query.append({decodeQueryPart(eq < 0 ? item : item.left(eq)),
                              eq < 0 ? QString() : decodeQueryPart(item.mid(eq + 1))});
        }
    }
    for (const auto& [key, value] : head.headers) {
        // Repeated headers join with commas, as HTTP allows.
        auto it = out.headers.find(key);
        if (it == out.headers.end()) out.headers.insert(key, value);
        else *it += ", " + value;
    }
    return out;
}

HttpConnection::HttpConnection(qintptr descriptor, quint64 id, QByteArray address, HttpServer& server, HttpIoThread& io)
    : m_server(server), m_io(io), m_id(id), m_address(std::move(address)), m_socket(new QTcpSocket(this)) {
    m_lastActivityMs = m_openedMs = m_server.nowMs();
    if (!m_socket->setSocketDescriptor(descriptor)) {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // A bounded read buffer: a client sending faster than we take it is held back by TCP.
    m_socket->setReadBufferSize(m_server.limits().turnReadBytes);
    // A reply goes out at once, not after the client's delayed acknowledgement of the last one.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readSome);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        m_lastActivityMs = m_server.nowMs();
        pump();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { close(); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_state != State::Handling) close();
    });
}

HttpConnection::~HttpConnection() {
    if (std::exchange(m_lingering, false)) m_server.endLinger();
    dropBodyFile();
}

void HttpConnection::setState(State state) {
    m_state = state;
    const bool busy = isBusy();
    const bool proving = !m_answeredOnce && !m_proven;
    if (busy == m_toldBusy && proving == m_toldProving) return;
    m_toldBusy = busy;
    m_toldProving = proving;
    m_server.describe(m_id, busy, proving);
}

void HttpConnection::endHead() {
    if (std::exchange(m_headBegun, false)) m_server.endHead(m_address);
}

void HttpConnection::close() {
    if (m_state == State::Closed) return;
    m_state = State::Closed;
    endHead();
    if (std::exchange(m_lingering, false)) m_server.endLinger();
    m_socket->abort();
    m_sendFile.reset();
    m_replyHold.reset();
    m_ticket.reset();
    // A request still waiting for a worker goes now, with what it holds; one under way answers
    // into the void: once forgotten, its reply is dropped.
    if (m_queuedJob) m_server.m_workers->cancel(std::exchange(m_queuedJob, 0));
    m_io.forget(m_id);
}

void HttpConnection::readSome() {
    m_lastActivityMs = m_server.nowMs();
    if (m_lingering) {
        dropWhileLingering();
        return;
    }
    // While a request is handled or answered, or the connection waits for its turn, what comes
    // next waits in the socket's bounded buffer (and then in the kernel), not in ours; a
    // refused body is read only to be dropped, while its connection lingers.
    if (m_turnAwaited || m_syncAwaited || (m_state != State::Head && m_state != State::Body)) return;
    if (m_state == State::Body && !m_bodyOut && m_buffer.isEmpty()) {
        readBodyInPlace();
        return;
    }
    m_buffer += m_socket->readAll();
    process();
}

void HttpConnection::readBodyInPlace() {
    // Straight from the socket's buffer into the room the body has: no piece of it is copied
    // twice or allocated on its own, and bytes after the body stay in the socket for the next request.
    const qint64 want = std::min(m_bodyLeft, m_socket->bytesAvailable());
    if (want <= 0) return;
    // What is left of the body of a client that has gone is not worth reading.
    if (clientHasLeft()) {
        close();
        return;
    }
    if (!bookBody(want)) return;
    const qsizetype had = m_request.body.size();
    m_request.body.resize(had + want);
    const qint64 got = std::max<qint64>(0, m_socket->read(m_request.body.data() + had, want));
    m_request.body.resize(had + got);
    m_bodyLeft -= got;
    if (m_bodyLeft == 0) endBody();
}

void HttpConnection::awaitTurn() {
    if (std::exchange(m_turnAwaited, true)) return;
    // Posted to the back of the thread's queue: the thread serves its other sockets, and what
    // was posted before, first. Dropped with the connection, if it goes before.
    QMetaObject::invokeMethod(this, &HttpConnection::takeTurn, Qt::QueuedConnection);
}

void HttpConnection::takeTurn() {
    m_turnAwaited = false;
    if (m_state != State::Head) return;
    // One request a turn: what is read stays within a read's worth beside a head at most, so
    // many requests sent ahead cost this buffer no more than one large head does.
    const qint64 room = std::max<qint64>(m_server.limits().turnReadBytes, m_server.limits().maxHeadBytes + 4) - m_buffer.size();
    if (room > 0) m_buffer += m_socket->read(room);
    process();
}

void HttpConnection::process() {
    while (m_state == State::Head || m_state == State::Body) {
        if (m_state == State::Body) {
            takeBody();
            if (m_state == State::Body) return;
            continue;
        }
        if (m_buffer.isEmpty()) return;
        if (m_requestStartMs < 0) m_requestStartMs = m_server.nowMs();
        // Each byte of a head is searched once, however the client cuts it up.
        const auto [end, consumed] = headEnd(m_buffer, std::max<qsizetype>(0, m_headScanned - 2));
        const qsizetype limit = m_server.limits().maxHeadBytes;
        if (end < 0) {
            m_headScanned = m_buffer.size();
            if (m_buffer.size() > limit) {
                refuse(431, "Request header fields too large");
            } else if (!m_headBegun) {
                // Heads half sent hold a connection and its buffer: one client may hold only so many.
                m_headBegun = m_server.beginHead(m_address);
                if (!m_headBegun) refuse(429, "Too many requests half sent from this client");
            }
            return;
        }
        endHead();
        if (consumed > limit) {
            refuse(431, "Request header fields too large");
            return;
        }
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, consumed);
        m_headScanned = 0;
        if (!startRequest(head)) return;
    }
}

bool HttpConnection::startRequest(const QByteArray& headBytes) {
    // Nobody waits for the answer to a request whose client has gone already.
    if (clientHasLeft()) {
        close();
        return false;
    }
    const HttpHead head = parseHead(headBytes, m_server.limits().maxHeaderCount);
    if (head.refusal) {
        refuse(head.refusal, "Malformed request");
        return false;
    }
    m_request = toRequest(head);
    if (m_server.m_upgrade.accepts && !m_request.header("upgrade").isEmpty() && m_server.m_upgrade.accepts(m_request)) {
        handOver();
        return false;
    }
    m_headOnly = head.method == "HEAD";
    m_request.peerAddress = m_address;
    const QByteArray connection = m_request.header("connection").toLower();
    m_closeAfterReply = head.http10 ? !connection.contains("keep-alive") : connection.contains("close");
    if (!m_request.header("transfer-encoding").isEmpty()) {
        refuse(501, "Chunked request bodies are not supported; send a Content-Length");
        return false;
    }
    const qint64 length =
        m_request.headers.contains("content-length") ? contentLengthOf(m_request.header("content-length")) : 0;
    if (length < 0) {
        refuse(400, "Invalid Content-Length");
        return false;
    }
    BodyPolicy policy;
    if (auto refusal = m_server.m_gate(m_request, policy)) {
        answerUnread(std::move(*refusal), length);
        return false;
    }
    if (!m_proven && m_request.caller.isUser()) {
        if (m_owner.isEmpty()) {
            m_owner = m_request.caller.userId;
            m_server.joinUser(m_id, m_owner);
        }
        // Beyond its shares the connection is served, and asks again with its owner's next request.
        if (m_request.caller.userId == m_owner && m_server.claimProven(m_id, m_owner, m_address)) {
            m_proven = true;
            m_io.proven();
            setState(m_state);
        }
    }
    if (length > policy.maxBytes) {
        m_bodyLeft = length;
        refuse(413, "The request body is too large");
        return false;
    }
    HttpReply refusal;
    m_ticket = m_server.m_admission.admit(m_address, m_request.caller.isUser() ? m_request.caller.userId : QString(),
                                          policy.fileFolder.isEmpty() ? HttpAdmission::Body::Memory : HttpAdmission::Body::File,
                                          refusal);
    if (!m_ticket) {
        answerUnread(std::move(refusal), length);
        return false;
    }
    // The body's room is booked as its bytes come (bookBody), and its rate counts from here.
    m_bodyLeft = m_bodyLength = length;
    m_bodyStartMs = m_server.nowMs();
    m_bodyMarks = {{m_bodyStartMs, 0}};
    if (!policy.fileFolder.isEmpty()) {
        m_bodyOut = std::make_unique<QFile>(QDir(policy.fileFolder).filePath(
            QStringLiteral(".incoming-") + QUuid::createUuid().toString(QUuid::Id128)));
        if (!m_bodyOut->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_bodyOut.reset();
            refuse(500, "Cannot store the upload");
            return false;
        }
        m_bodyOut->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    if (length > 0 && m_request.header("expect").toLower() == "100-continue")
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    setState(State::Body);
    return true;
}

void HttpConnection::handOver() {
    m_request.peerAddress = m_address;
    const int descriptor = ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    QByteArray early = m_buffer + m_socket->readAll();
    m_buffer.clear();
    if (descriptor >= 0) m_server.m_upgrade.take(std::move(m_request), descriptor, std::move(early));
    m_request = GatewayRequest();
    close();  // closes our descriptor only: the connection lives on in the duplicate
}

void HttpConnection::takeBody() {
    if (m_syncAwaited) return;
    const qint64 take = std::min<qint64>(m_bodyLeft, m_buffer.size());
    if (take > 0) {
        if (!bookBody(take)) return;
        if (m_bodyOut) {
            if (m_bodyOut->write(m_buffer.constData(), take) != take) {
                refuse(500, "Cannot store the upload");
                return;
            }
            m_offDisk += take;
            m_server.m_bodyDisk->addOffDisk(take);
        } else {
            m_request.body.append(m_buffer.constData(), take);
        }
        m_buffer.remove(0, take);
        m_bodyLeft -= take;
    }
    if (m_bodyLeft == 0) endBody();
    else if (m_bodyOut && m_offDisk >= m_server.limits().uploadSyncBytes) awaitSync();
}

void HttpConnection::awaitSync() {
    const int descriptor = m_bodyOut->flush() ? ::fcntl(m_bodyOut->handle(), F_DUPFD_CLOEXEC, 0) : -1;
    if (descriptor < 0) {
        refuse(500, "Cannot store the upload");
        return;
    }
    m_syncAwaited = true;
    HttpIoThread* io = &m_io;
    const quint64 id = m_id;
    m_server.m_bodyDisk->sync(m_address, descriptor, [io, id] { io->bodySynced(id); });
}

void HttpConnection::bodySynced() {
    m_syncAwaited = false;
    if (m_state != State::Body || !m_bodyOut) return;
    releaseOffDisk();
    m_lastActivityMs = m_server.nowMs();
    // What came meanwhile waits in the socket, which tells no more of it.
    process();
    if (m_state == State::Body && !m_syncAwaited && m_socket->bytesAvailable() > 0) readSome();
}

void HttpConnection::releaseOffDisk() {
    m_server.m_bodyDisk->addOffDisk(-std::exchange(m_offDisk, 0));
}

void HttpConnection::dropBodyFile() {
    if (!m_bodyOut) return;
    releaseOffDisk();
    m_bodyOut->close();
    m_server.m_bodyDisk->remove(m_bodyOut->fileName());
    m_bodyOut.reset();
}

bool HttpConnection::bookBody(qint64 bytes) {
    HttpReply refusal;
    if (m_ticket->takeBodyBytes(bytes, refusal)) return true;
    refuseWith(std::move(refusal));
    return false;
}

bool HttpConnection::clientHasLeft() const {
    // The connection leaves its established state when the client's end arrives, after all it
    // sent and before we have read that, or when the client resets it.
    const std::optional<int> state = tcpStateOf(*m_socket);
    return state && *state != TCP_ESTABLISHED;
}

void HttpConnection::endBody() {
    // A client that sent its request and left waits for no answer (nor could it be sent one):
    // its request goes now, before it costs a worker anything.
    if (clientHasLeft()) {
        close();
        return;
    }
    if (m_bodyOut) {
        releaseOffDisk();
        m_bodyOut->close();
        m_request.bodyFile = m_bodyOut->fileName();
        m_request.bodyFileSize = m_bodyOut->size();
        m_bodyOut.reset();
    }
    dispatch();
}

void HttpConnection::dispatch() {
    m_answeredOnce = true;  // a whole request: the first-request limit is over
    setState(State::Handling);
    HttpIoThread* io = &m_io;
    const quint64 id = m_id;
    const WorkerLane lane = m_server.m_lanes(m_request);
    if (!m_request.bodyFile.isEmpty()) m_ticket->removeWithTicket(m_request.bodyFile);
    m_queuedJob = m_server.m_workers->post(lane, [io, id, request = std::move(m_request), ticket = std::move(m_ticket),
                                                  spoolFolder = m_server.m_spoolFolder](HttpHandler* handler) mutable {
        HttpReply reply;
        if (!handler) {
            reply = HttpReply::restError(503, QStringLiteral("PGRST000"), QStringLiteral("The database is not reachable"));
        } else {
            try {
                reply = handler->handle(request);
            } catch (const std::exception&) {
                reply = HttpReply::restError(500, QStringLiteral("PGRST000"), QStringLiteral("Internal error"));
            }
        }
        ticket.reset();  // with the request's body file
        request = GatewayRequest();
        // Larger answers wait for their client in a file, not in memory.
        AnswerBody::spool(reply, spoolFolder);
        io->deliver(id, std::move(reply));
    });
    m_request = GatewayRequest();
}

void HttpConnection::deliver(HttpReply reply) {
    m_queuedJob = 0;
    if (m_state != State::Handling) {
        discard(reply);
        return;
    }
    // Only a request a worker served starts the count again: one it refused (a wrong token, a
    // row not there) cost a worker and must not buy a pipelining client more refusals here.
    if (reply.status < 400) m_refusalsInARow = 0;
    send(std::move(reply));
}

void HttpConnection::discard(const HttpReply& reply) {
    if (reply.removeBodyFile) QFile::remove(reply.bodyFile);
}

void HttpConnection::answerUnread(HttpReply reply, qint64 length) {
    if (!mayAnswerRefusal()) {
        discard(reply);
        close();
        return;
    }
    m_bodyLeft = length;
    if (length > 0) m_closeAfterReply = true;
    setState(State::Handling);
    send(std::move(reply));
}

void HttpConnection::refuse(int status, const QByteArray& message) {
    refuseWith(HttpReply::restError(status, QString::number(status), QString::fromLatin1(message)));
}

void HttpConnection::refuseWith(HttpReply reply) {
    m_ticket.reset();
    endHead();
    dropBodyFile();
    if (!mayAnswerRefusal()) {
        close();
        return;
    }
    m_closeAfterReply = true;
    setState(State::Handling);
    send(std::move(reply));
}

bool HttpConnection::mayAnswerRefusal() {
    if (++m_refusalsInARow >= m_server.limits().maxRefusalsInARow) m_closeAfterReply = true;
    // The address's answers first: one past its own share spends nothing of the thread's. An
    // address refused little lately may take the part of the thread's answers kept for such.
    bool refusedLittle = false;
    if (!m_server.mayAnswerRefusal(m_address, refusedLittle)) return false;
    return m_io.mayAnswerRefusal(refusedLittle);
}

void HttpConnection::send(HttpReply reply) {
    const bool head = m_headOnly;
    m_replyHold = reply.hold;  // until the last byte is out
    qint64 length = reply.body.size();
    if (!reply.bodyFile.isEmpty()) {
        m_sendFile = std::make_unique<QFile>(reply.bodyFile);
        const bool opened = m_sendFile->open(QIODevice::ReadOnly);
        if (reply.removeBodyFile) QFile::remove(reply.bodyFile);
        if (!opened || !m_sendFile->seek(reply.fileOffset)) {
            m_sendFile.reset();
            reply = HttpReply::restError(500, QStringLiteral("InternalError"), QStringLiteral("Cannot read the object"));
            length = reply.body.size();
        } else {
            length = reply.fileLength;
        }
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    for (const auto& [key, value] : reply.headers) out += key + ": " + value + "\r\n";
    if (reply.status != 204 && reply.status >= 200) out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += m_closeAfterReply ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    if (!head && !m_sendFile) out += reply.body;
    m_sendLeft = head ? 0 : (m_sendFile ? length : 0);
    if (head) m_sendFile.reset();
    setState(State::Writing);
    m_lastActivityMs = m_server.nowMs();
    m_socket->write(out);
    // Out now, not at this thread's next turn round its sockets.
    m_socket->flush();
    pump();
}

void HttpConnection::pump() {
    if (m_state != State::Writing) return;
    const qint64 pieceBytes = m_server.limits().answerPieceBytes;
    while (m_sendFile && m_sendLeft > 0 && m_socket->bytesToWrite() < pieceBytes) {
        const QByteArray piece = m_sendFile->read(std::min(pieceBytes, m_sendLeft));
        if (piece.isEmpty()) {
            close();  // the file shrank under us: the length already sent cannot be kept
            return;
        }
        m_sendLeft -= piece.size();
        m_socket->write(piece);
    }
    if (m_sendLeft == 0 && m_socket->bytesToWrite() == 0) finishReply();
}

void HttpConnection::finishReply() {
    m_answeredOnce = true;
    m_sendFile.reset();
    m_replyHold.reset();
    m_requestStartMs = -1;
    m_request = GatewayRequest();
    if (m_closeAfterReply) {
        if (m_bodyLeft > 0 || m_socket->bytesAvailable() > 0 || !m_buffer.isEmpty()) {
            closeWithInputUnread();
            return;
        }
        m_socket->disconnectFromHost();
        m_state = State::Closed;
        m_io.forget(m_id);
        return;
    }
    m_bodyLeft = 0;
    setState(State::Head);
    if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0) awaitTurn();
}

void HttpConnection::closeWithInputUnread() {
    // Unread bytes turn our close into a reset, which drops whatever of the reply is still in
    // our send queue, and makes a client that is still sending lose the reply it has not read
    // yet: end our side first. Then, while there is room among the lingering connections,
    // read and drop what the client still sends until it closes (it has read the answer), or
    // for a bounded time and number of bytes; else close once the client's side has
    // acknowledged the reply, reading nothing more.
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    setState(State::Draining);
    m_buffer.clear();
    // Its start is known before the server counts it as lingering.
    m_lingerStartMs = m_server.nowMs();
    m_lingerLeft = m_server.limits().lingerBytes;
    m_lingering = m_server.beginLinger();
    if (!m_lingering) {
        closeOnceAcknowledged(0);
        return;
    }
    dropWhileLingering();
}

void HttpConnection::dropWhileLingering() {
    m_lingerLeft -= m_socket->skip(m_socket->bytesAvailable());
    if (m_lingerLeft <= 0) close();
}

void HttpConnection::closeOnceAcknowledged(int waitedMs) {
    if (m_state != State::Draining) return;
    // Our end is sent last, after the reply: while it is not acknowledged the connection stays
    // in one of these two states, and a client that has gone (a reset) ends it at once.
    const std::optional<int> state = tcpStateOf(*m_socket);
    const bool waiting = state && (*state == TCP_FIN_WAIT1 || *state == TCP_LAST_ACK);
    if (!waiting || waitedMs >= m_server.limits().refusalAckMs) {
        close();
        return;
    }
    // A client on the same machine acknowledges within a millisecond or so; one farther away
    // takes a round trip: look again soon, then less often.
    const int next = std::clamp(waitedMs, 2, 100);
    QTimer::singleShot(next, this, [this, waitedMs, next] { closeOnceAcknowledged(waitedMs + next); });
}

bool HttpConnection::tooSlowLately(qint64 now) {
    const HttpLimits& limits = m_server.limits();
    const qint64 arrived = m_bodyLength - m_bodyLeft;
    // One mark a sweep: a sweep at the same moment as the last mark updates it, so bytes that
    // came with the head count as the window's start, not as its progress.
    if (m_bodyMarks.empty() || m_bodyMarks.back().ms < now) m_bodyMarks.push_back({now, arrived});
    else m_bodyMarks.back().arrived = arrived;
    const qint64 windowStart = now - limits.minRateWindowMs;
    while (m_bodyMarks.size() > 1 && m_bodyMarks[1].ms <= windowStart) m_bodyMarks.pop_front();
    // Once a whole window lies past the grace, the bytes since the newest mark a window old
    // must keep the rate over that time, or be all the body had left then.
    const BodyMark& base = m_bodyMarks.front();
    if (windowStart < m_bodyStartMs + limits.minRateGraceMs || base.ms > windowStart) return false;
    const qint64 owed = std::min((now - base.ms) * limits.minBytesPerSecond / 1000, m_bodyLength - base.arrived);
    return arrived - base.arrived < owed;
}

void HttpConnection::checkTime(qint64 now) {
    const HttpLimits& limits = m_server.limits();
    const qint64 idle = now - m_lastActivityMs;
    // Until its first whole request, a connection nobody has proven to be a user's gets little time.
    if (!m_proven && !m_answeredOnce && (m_state == State::Head || m_state == State::Body) &&
        now - m_openedMs > limits.firstRequestMs) {
        if (m_state == State::Head && m_requestStartMs < 0) close();
        else refuse(408, "Request timeout");
        return;
    }
    // Past its grace, a head or body must have brought the minimum rate for each second after it.
    const auto tooSlow = [&](qint64 sinceMs, qint64 arrived) {
        return (now - sinceMs - limits.minRateGraceMs) * limits.minBytesPerSecond > arrived * 1000;
    };
    switch (m_state) {
    case State::Head:
        if (m_requestStartMs >= 0 && (now - m_requestStartMs > limits.headMs || tooSlow(m_requestStartMs, m_buffer.size())))
            refuse(408, "Request timeout");
        else if (idle > limits.idleMs) close();
        break;
    case State::Body:
        // While the gateway holds the body back for the disk, its client is not the one waiting.
        if (m_syncAwaited) break;
        if (idle > limits.idleMs || now - m_requestStartMs > limits.requestMs ||
            tooSlow(m_bodyStartMs, m_bodyLength - m_bodyLeft) || tooSlowLately(now))
            refuse(408, "Request timeout");
        break;
    case State::Writing:
        if (idle > std::min(limits.idleMs, limits.writeStallMs)) close();
        break;
    case State::Draining:
        if (m_lingering ? now - m_lingerStartMs > limits.lingerMs : idle > limits.refusalAckMs) close();
        break;
    case State::Handling:
    case State::Closed:
        break;
    }
}

}  // namespace tamvelo::backend
