#pragma once
// RFC 6455 framing for the realtime hub: the handshake's accept key, server frames (never
// masked) and an incremental reader of client frames (always masked) that bounds the size of
// a frame and of a message made of fragments before it buffers any of it.
#include <QByteArray>
#include <QList>

namespace tamvelo::backend {

enum class WsOpcode : quint8 { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

// Close codes the hub sends.
enum class WsClose : quint16 { Normal = 1000, Protocol = 1002, Unsupported = 1003, Policy = 1008, TooBig = 1009, TryAgain = 1013 };

QByteArray webSocketAcceptKey(const QByteArray& clientKey);
QByteArray webSocketFrame(WsOpcode opcode, const QByteArray& payload);
QByteArray webSocketCloseFrame(WsClose code, const QByteArray& reason = {});

class WebSocketReader {
public:
    struct Message {
        WsOpcode opcode;  // Text, Binary, Close, Ping or Pong
        QByteArray payload;
    };
    explicit WebSocketReader(qint64 maxMessageBytes) : m_max(maxMessageBytes) {}

    // Takes bytes from the socket and appends the complete messages to `out`. Returns 0, or
    // the close code the connection must end with (bad framing, unmasked, too big).
    int feed(const QByteArray& bytes, QList<Message>& out);
    // Bytes held for a frame not complete yet.
    qsizetype buffered() const { return m_buffer.size() + m_fragments.size(); }

private:
    qint64 m_max;
    QByteArray m_buffer;
    QByteArray m_fragments;  // the data fragments of a message not finished yet
    WsOpcode m_fragmentOpcode = WsOpcode::Continuation;
    bool m_inMessage = false;
};

}  // namespace tamvelo::backend
