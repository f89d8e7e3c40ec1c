#include "WebSocketFrame.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace tamvelo::backend {

QByteArray webSocketAcceptKey(const QByteArray& clientKey) {
    return QCryptographicHash::hash(clientKey.trimmed() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray webSocketFrame(WsOpcode opcode, const QByteArray& payload) {
    QByteArray out;
    const qsizetype n = payload.size();
    out.reserve(n + 10);
    out.append(char(0x80 | quint8(opcode)));
    if (n < 126) {
        out.append(char(n));
    } else if (n <= 0xFFFF) {
        out.append(char(126));
        out.append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
    } else {
        out.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8) out.append(char((quint64(n) >> shift) & 0xFF));
    }
    out.append(payload);
    return out;
}

QByteArray webSocketCloseFrame(WsClose code, const QByteArray& reason) {
    QByteArray body;
    body.append(char(quint16(code) >> 8)).append(char(quint16(code) & 0xFF));
    body.append(reason.left(120));
    return webSocketFrame(WsOpcode::Close, body);
}

int WebSocketReader::feed(const QByteArray& bytes, QList<Message>& out) {
    m_buffer.append(bytes);
    while (m_buffer.size() >= 2) {
        const auto* p = reinterpret_cast<const quint8*>(m_buffer.constData());
        const bool fin = p[0] & 0x80;
        if (p[0] & 0x70) return int(WsClose::Protocol);  // no extension was agreed
        const auto opcode = WsOpcode(p[0] & 0x0F);
        if (!(p[1] & 0x80)) return int(WsClose::Protocol);  // a client must mask
        quint64 length = p[1] & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (m_buffer.size() < 4) return 0;
            length = qFromBigEndian<quint16>(p + 2);
            header = 4;
        } else if (length == 127) {
            if (m_buffer.size() < 10) return 0;
            length = qFromBigEndian<quint64>(p + 2);
            header = 10;
        }
        const bool control = quint8(opcode) & 0x8;
        if (control && (length > 125 || !fin)) return int(WsClose::Protocol);
        if (!control && opcode != WsOpcode::Continuation && opcode != WsOpcode::Text && opcode != WsOpcode::Binary)
            return int(WsClose::Protocol);
        // Refused from its header alone: a huge frame is never buffered.
        if (length > quint64(m_max) || (!control && quint64(m_fragments.size()) + length > quint64(m_max)))
            return int(WsClose::TooBig);
        const qsizetype total = header + 4 + qsizetype(length);
        if (m_buffer.size() < total) return 0;
        const quint8* mask = p + header;
        QByteArray payload(m_buffer.constData() + header + 4, qsizetype(length));
        for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = char(quint8(payload[i]) ^ mask[i % 4]);
        m_buffer.remove(0, total);
        if (control) {
            out.append({opcode, payload});
            continue;
        }
        if (opcode == WsOpcode::Continuation) {
            if (!m_inMessage) return int(WsClose::Protocol);
            m_fragments.append(payload);
        } else {
            if (m_inMessage) return int(WsClose::Protocol);
            m_fragmentOpcode = opcode;
            m_fragments = payload;
            m_inMessage = true;
        }
        if (fin) {
            out.append({m_fragmentOpcode, m_fragments});
            m_fragments.clear();
            m_inMessage = false;
        }
    }
    return 0;
}

}  // namespace tamvelo::backend
