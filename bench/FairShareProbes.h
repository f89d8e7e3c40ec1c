#pragma once
// What bench_fair_share uses to act as the other user and to watch the gateway: realtime
// sockets made by hand, and the gateway's memory and spill disk.
#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <QUrl>

#include <atomic>
#include <thread>

namespace tamvelo::bench {

QByteArray maskedTextFrame(const QByteArray& text);

// Connects `socket` from `source` (any when empty) and upgrades it to a realtime socket;
// `buffer` keeps what came after the handshake's answer.
bool openRealtimeSocket(QTcpSocket& socket, const QUrl& url, const QByteArray& anonKey, const QByteArray& source,
                        QByteArray& buffer);

// A realtime socket that joins one channel: the handshake, one masked text frame, one reply.
// `source`: the loopback address to connect from; any when empty.
bool joinRealtime(QTcpSocket& socket, const QUrl& url, const QByteArray& anonKey, const QByteArray& token,
                  const QByteArray& topic, const QByteArray& source = {});

// The gateway's peak resident memory so far, and now, in MB.
double peakRssMb(qint64 pid);
double rssMb(qint64 pid);

// Samples the gateway's memory and the growth of the spill disk while one flood runs.
class FloodMeter {
public:
    FloodMeter(qint64 pid, QString folder);
    ~FloodMeter() { stop(); }
    void stop();
    void print(const QByteArray& name) const;

private:
    qint64 m_pid;
    QString m_folder;
    qint64 m_baseline;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peakRssMb{0};
    std::atomic<qint64> m_peakSpill{0};
    std::thread m_sampler;
};

}  // namespace tamvelo::bench
