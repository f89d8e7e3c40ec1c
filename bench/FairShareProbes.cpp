#include "FairShareProbes.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tamvelo::bench {

namespace {

// The used bytes of the disk holding `folder`: spill files count while they are open, even removed.
qint64 usedBytes(const QString& folder) {
    const QStorageInfo disk(folder);
    return disk.bytesTotal() - disk.bytesFree();
}

}  // namespace

QByteArray maskedTextFrame(const QByteArray& text) {
    QByteArray frame;
    frame += char(0x81);
    if (text.size() < 126) {
        frame += char(0x80 | text.size());
    } else {
        frame += char(0x80 | 126);
        frame += char((text.size() >> 8) & 0xff);
        frame += char(text.size() & 0xff);
    }
    const char mask[4] = {0x1a, 0x2b, 0x3c, 0x4d};
    frame.append(mask, 4);
    for (qsizetype i = 0; i < text.size(); ++i) frame += char(text[i] ^ mask[i % 4]);
    return frame;
}

bool openRealtimeSocket(QTcpSocket& socket, const QUrl& url, const QByteArray& anonKey, const QByteArray& source,
                        QByteArray& buffer) {
    if (!source.isEmpty() && !socket.bind(QHostAddress(QString::fromLatin1(source)))) return false;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(10000)) return false;
    socket.write("GET /realtime/v1/websocket?apikey=" + anonKey + "&vsn=1.0.0 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    while (!buffer.contains("\r\n\r\n")) {
        if (!socket.waitForReadyRead(10000)) return false;
        buffer += socket.readAll();
    }
    if (!buffer.startsWith("HTTP/1.1 101")) return false;
    buffer.remove(0, buffer.indexOf("\r\n\r\n") + 4);
    return true;
}

bool joinRealtime(QTcpSocket& socket, const QUrl& url, const QByteArray& anonKey, const QByteArray& token,
                  const QByteArray& topic, const QByteArray& source) {
    QByteArray buffer;
    if (!openRealtimeSocket(socket, url, anonKey, source, buffer)) return false;
    const QByteArray join = QJsonDocument(QJsonObject{
        {QStringLiteral("topic"), QString::fromLatin1("realtime:" + topic)},
        {QStringLiteral("event"), QStringLiteral("phx_join")},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("access_token"), QString::fromLatin1(token)},
                                                {QStringLiteral("config"), QJsonObject{}}}},
        {QStringLiteral("ref"), QStringLiteral("1")}}).toJson(QJsonDocument::Compact);
    socket.write(maskedTextFrame(join));
    while (!buffer.contains("phx_reply")) {
        if (!socket.waitForReadyRead(10000)) return false;
        buffer += socket.readAll();
    }
    return buffer.contains("\"status\":\"ok\"");
}

namespace {

// One memory figure of the process's status ("VmHWM:", "VmRSS:"), in MB; -1 when unknown.
double statusMb(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return double(line.mid(field.size()).trimmed().split(' ').first().toLongLong()) / 1024.0;
    return -1;
}

}  // namespace

double peakRssMb(qint64 pid) { return statusMb(pid, "VmHWM:"); }
double rssMb(qint64 pid) { return statusMb(pid, "VmRSS:"); }

FloodMeter::FloodMeter(qint64 pid, QString folder) : m_pid(pid), m_folder(std::move(folder)), m_baseline(usedBytes(m_folder)) {
    m_sampler = std::thread([this, pid] {
        while (!m_stop) {
            m_peakRssMb = std::max(m_peakRssMb.load(), rssMb(pid));
            m_peakSpill = std::max(m_peakSpill.load(), usedBytes(m_folder) - m_baseline);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

void FloodMeter::stop() {
    m_stop = true;
    if (m_sampler.joinable()) m_sampler.join();
}

void FloodMeter::print(const QByteArray& name) const {
    std::printf("%s_gateway_peak_rss_mb=%.0f\n%s_gateway_rss_after_mb=%.0f\n%s_spill_mb=%.0f\n", name.constData(),
                m_peakRssMb.load(), name.constData(), rssMb(m_pid), name.constData(),
                double(std::max<qint64>(0, m_peakSpill.load())) / (1024.0 * 1024.0));
}

}  // namespace tamvelo::bench
