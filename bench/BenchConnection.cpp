#include "BenchConnection.h"

#include <QHostAddress>

#include <algorithm>

namespace tamvelo::bench {

namespace {

constexpr int kWaitMs = 60000;
constexpr qsizetype kChunkBytes = 1 << 20;

}  // namespace

bool BenchConnection::connect() {
    m_socket.abort();
    if (!m_source.isEmpty() && !m_socket.bind(QHostAddress(QString::fromLatin1(m_source)))) return false;
    m_socket.connectToHost(m_url.host(), quint16(m_url.port()));
    return m_socket.waitForConnected(10000);
}

int BenchConnection::request(const QByteArray& head, const QByteArray& body, QByteArray* answer, QByteArray* answerHead) {
    if (m_socket.state() != QAbstractSocket::ConnectedState && !connect()) return 0;
    m_socket.write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    // A large body goes out a piece at a time, so that it never sits in memory twice.
    for (qsizetype sent = 0; sent < body.size(); sent += kChunkBytes) {
        m_socket.write(body.constData() + sent, std::min(kChunkBytes, body.size() - sent));
        while (m_socket.bytesToWrite() > 4 * kChunkBytes)
            if (!m_socket.waitForBytesWritten(kWaitMs)) return 0;
    }
    QByteArray buffer;
    qsizetype headEnd = -1;
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!m_socket.waitForReadyRead(kWaitMs)) return 0;
        buffer += m_socket.readAll();
    }
    qint64 length = 0;
    for (const QByteArray& line : buffer.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    qint64 got = buffer.size() - headEnd - 4;
    if (answer) *answer = buffer.mid(headEnd + 4);
    if (answerHead) *answerHead = buffer.left(headEnd);
    while (got < length) {
        if (!m_socket.waitForReadyRead(kWaitMs)) return 0;
        const QByteArray more = m_socket.readAll();
        got += more.size();
        if (answer) *answer += more;
    }
    return buffer.mid(9, 3).toInt();
}

}  // namespace tamvelo::bench
