// The gateway under load: 64 clients read one row each, as fast as they get answers, while 4
// other clients upload 20 MB objects, for 30 seconds, on a private stand-in started for this
// run. Every client has its own connection (HTTP/1.1, kept alive) on its own thread.
// Prints reads=, read_p50_ms=, uploads=, uploads_mb_s= and, last, read_p99_ms=<value>.
#include "BackendClient/BackendClient.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tamvelo;

namespace {

constexpr int kReaders = 64;
constexpr int kUploaders = 4;
constexpr qint64 kUploadBytes = 20 * 1024 * 1024;
constexpr qint64 kRunMs = 30'000;

// One kept-alive connection that sends a request and reads the whole answer; false on failure.
class Connection {
public:
    explicit Connection(const QUrl& url) : m_url(url) {}
    bool request(const QByteArray& head, const QByteArray& body, int& status) {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            m_socket.connectToHost(m_url.host(), quint16(m_url.port()));
            if (!m_socket.waitForConnected(10000)) return false;
        }
        m_socket.write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
        for (qsizetype sent = 0; sent < body.size(); sent += 1 << 20) {
            m_socket.write(body.constData() + sent, std::min<qsizetype>(1 << 20, body.size() - sent));
            while (m_socket.bytesToWrite() > (4 << 20))
                if (!m_socket.waitForBytesWritten(30000)) return false;
        }
        QByteArray buffer;
        qsizetype headEnd = -1;
        while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
            if (!m_socket.waitForReadyRead(60000)) return false;
            buffer += m_socket.readAll();
        }
        status = buffer.mid(9, 3).toInt();
        qint64 length = 0;
        for (const QByteArray& line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        while (buffer.size() - headEnd - 4 < length) {
            if (!m_socket.waitForReadyRead(60000)) return false;
            buffer += m_socket.readAll();
        }
        return true;
    }

private:
    QUrl m_url;
    QTcpSocket m_socket;
};


}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        BackendClient client(QUrl(standIn.url), standIn.anonKey, options);
        const AuthSession session =
            test::awaitTask(bench::signIn(client, network, QStringLiteral("load@example.com")));
        const QByteArray userId = session.user.id.toString(QUuid::WithoutBraces).toLatin1();
        test::awaitTask(client.from(QStringLiteral("user_profiles"))
                            .insert(QJsonObject{{QStringLiteral("user_id"), QString::fromLatin1(userId)},
                                                {QStringLiteral("display_name"), QStringLiteral("Load")}})
                            .execute());
        const QByteArray auth = "apikey: " + standIn.anonKey + "\r\nAuthorization: Bearer " +
                                session.accessToken + "\r\n";
        const QUrl url(standIn.url);
        const QByteArray readHead = "GET /rest/v1/user_profiles?select=*&user_id=eq." + userId +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth;

        std::atomic<bool> stop{false};
        std::atomic<int> failures{0};
        std::atomic<qint64> uploadedBytes{0};
        std::atomic<int> uploads{0};
        std::mutex timesMutex;
        std::vector<double> times;
        std::vector<std::thread> threads;
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&] {
                Connection connection(url);
                std::vector<double> mine;
                QElapsedTimer timer;
                while (!stop) {
                    int status = 0;
                    timer.start();
                    const bool ok = connection.request(readHead, {}, status);
                    if (!ok || status != 200) ++failures;
                    else mine.push_back(double(timer.nsecsElapsed()) / 1e6);
                }
                std::lock_guard lock(timesMutex);
                times.insert(times.end(), mine.begin(), mine.end());
            });
        }
        const QByteArray payload(kUploadBytes, 'x');
        for (int u = 0; u < kUploaders; ++u) {
            threads.emplace_back([&, u] {
                Connection connection(url);
                const QByteArray head = "POST /storage/v1/object/presentation-sources/" + userId + "/load/" +
                                        QByteArray::number(u) + ".pdf HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth +
                                        "Content-Type: application/pdf\r\nx-upsert: true\r\n";
                while (!stop) {
                    int status = 0;
                    if (!connection.request(head, payload, status) || status != 200) {
                        ++failures;
                        continue;
                    }
                    uploadedBytes += kUploadBytes;
                    ++uploads;
                }
            });
        }
        QElapsedTimer run;
        run.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(kRunMs));
        stop = true;
        for (std::thread& thread : threads) thread.join();
        const double seconds = double(run.nsecsElapsed()) / 1e9;
        const double p50 = bench::percentile(times, 50);
        const double p99 = bench::percentile(times, 99);
        std::printf("reads=%zu\nfailures=%d\nread_p50_ms=%.3f\nuploads=%d\nuploads_mb_s=%.1f\nread_p99_ms=%.3f\n",
                    times.size(), failures.load(), p50, uploads.load(),
                    double(uploadedBytes.load()) / (1024.0 * 1024.0) / seconds, p99);
        return failures.load() == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_gateway_load: %s\n", error.what());
        return 1;
    }
}
