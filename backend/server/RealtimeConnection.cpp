#include "RealtimeConnection.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tamvelo::backend {

namespace {

// What the socket may hold beyond our own queue: enough to keep the kernel busy.
constexpr qint64 kSocketWindow = 64 * 1024;
// One read's bytes: small, so that a socket's read spends little past its address's budget.
constexpr qint64 kReadChunk = 16 * 1024;

}  // namespace

RealtimeConnection::RealtimeConnection(quint64 id, qintptr descriptor, qint64 maxMessageBytes, qint64 maxQueuedBytes,
                                       Callbacks callbacks, QObject* parent)
    : QObject(parent),
      m_id(id),
      m_socket(new QTcpSocket(this)),
      m_reader(maxMessageBytes),
      m_maxQueued(maxQueuedBytes),
      m_callbacks(std::move(callbacks)) {
    // Unbuffered: a frame goes to the kernel at once, not on a later turn of the event loop;
    // what the kernel does not take waits in the socket's buffer, within kSocketWindow.
    if (!m_socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState,
                                       QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_open = false;
        QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
        return;
    }
    m_socket->setReadBufferSize(kReadChunk);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &RealtimeConnection::readSome);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &RealtimeConnection::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, &RealtimeConnection::finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RealtimeConnection::finish);
}

RealtimeConnection::~RealtimeConnection() = default;

void RealtimeConnection::sendRaw(const QByteArray& bytes) {
    if (m_open) m_socket->write(bytes);
}

void RealtimeConnection::sendFrame(const QByteArray& frame) {
    if (!m_open || m_closing || frame.isEmpty()) return;
    m_queue.push_back(frame);
    m_queued += frame.size();
    pump();
    if (m_queued > m_maxQueued && m_callbacks.overflow) m_callbacks.overflow(*this);
}

void RealtimeConnection::discardQueue() {
    m_queue.clear();
    m_queued = 0;
}

void RealtimeConnection::pump() {
    while (m_open && !m_queue.empty() && m_socket->bytesToWrite() < kSocketWindow) {
        m_queued -= m_queue.front().size();
        m_socket->write(m_queue.front());
        m_queue.pop_front();
    }
    if (m_closing && m_queue.empty() && m_socket->bytesToWrite() == 0) m_socket->disconnectFromHost();
}

void RealtimeConnection::closeWith(WsClose code, const QByteArray& reason, int graceMs) {
    if (!m_open || m_closing) return;
    m_queue.push_back(webSocketCloseFrame(code, reason));
    m_queued += m_queue.back().size();
    endAfterWrites(graceMs);
}

void RealtimeConnection::endAfterWrites(int graceMs) {
    if (!m_open || m_closing) return;
    m_closing = true;
    pump();
    // A peer that never reads must not keep the socket: end it after a grace period.
    QTimer::singleShot(graceMs, this, [this] { abort(); });
}

void RealtimeConnection::abort() {
    if (!m_open) return;
    m_socket->abort();
    finish();
}

qsizetype RealtimeConnection::feed(const QByteArray& bytes) {
    if (!m_open || m_closing || bytes.isEmpty()) return 0;
    QList<WebSocketReader::Message> messages;
    const int failure = m_reader.feed(bytes, messages);
    for (const auto& message : messages) {
        if (!m_open || m_closing) return messages.size();
        switch (message.opcode) {
        case WsOpcode::Text:
            if (m_callbacks.text) m_callbacks.text(*this, message.payload);
            break;
        case WsOpcode::Binary:
            if (!m_callbacks.binary) {
                closeWith(WsClose::Unsupported, "text frames only");
                return messages.size();
            }
            m_callbacks.binary(*this, message.payload);
            break;
        case WsOpcode::Ping:
            // Control answers go ahead of the queue's cap check: they are small and bounded by the reader.
            m_queue.push_back(webSocketFrame(WsOpcode::Pong, message.payload));
            m_queued += m_queue.back().size();
            pump();
            break;
        case WsOpcode::Close:
            closeWith(WsClose::Normal);
            return messages.size();
        default:
            break;
        }
    }
    if (failure) closeWith(WsClose(failure), failure == int(WsClose::TooBig) ? "message too big" : "protocol error");
    return messages.size();
}

void RealtimeConnection::readSome() {
    // Bytes after a close we sent are not read: the socket ends soon.
    if (m_closing) {
        m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    // Unbuffered: a socket left unread is not signalled again until it is read, so the kernel
    // holds what its peer sends and, once full, makes the peer wait.
    if (m_held) return;
    const qint64 allowed = m_callbacks.mayRead ? m_callbacks.mayRead(*this) : kReadChunk;
    if (allowed <= 0) {
        m_held = true;
        return;
    }
    const qsizetype messages = feed(m_socket->read(std::min(kReadChunk, allowed)));
    if (m_open && m_callbacks.read) m_callbacks.read(*this, messages);
    // What a short read left in the socket's buffer brings no further signal: read on after
    // the others' turns.
    if (m_open && !m_closing && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &RealtimeConnection::readSome, Qt::QueuedConnection);
}

void RealtimeConnection::resumeReading() {
    if (!std::exchange(m_held, false) || !m_open) return;
    readSome();
}

void RealtimeConnection::finish() {
    const bool wasOpen = m_open;
    m_open = false;
    m_queue.clear();
    m_queued = 0;
    if (wasOpen || m_callbacks.closed) {
        auto closed = std::move(m_callbacks.closed);
        m_callbacks = {};
        if (closed) closed(*this);
    }
}

}  // namespace tamvelo::backend
