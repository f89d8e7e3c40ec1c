#include "FairShareGateFloods.h"

#include "BenchConnection.h"
#include "BenchSize.h"
#include "BenchStats.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <cstdio>
#include <memory>
#include <thread>

namespace tamvelo::bench {

namespace {

const int kFrontLoadAddresses = bench::sized(32, 2);
constexpr int kFrontLoadPerAddress = 2;
const qint64 kFrontLoadedUploadBytes = bench::sized<qint64>(32LL << 20, 1LL << 20);
const qint64 kFrontLoadedBodyBytes = bench::sized<qint64>(2LL << 20, 256LL << 10);
constexpr qint64 kTrickleMs = 15'000;  // then a byte this often
const int kChurnAddresses = bench::sized(16, 2);
const int kHeldPerChurnAddress = bench::sized(256, 8);
const int kChurnersPerAddress = bench::sized(4, 1);
const int kRefusingAddresses = bench::sized(48, 4);
constexpr qint64 kPieceBytes = 1 << 20;

// "127.0.<block>.<n>": each flood's addresses in a block of their own.
QByteArray addressIn(int block, int n) { return "127.0." + QByteArray::number(block) + '.' + QByteArray::number(n); }

std::unique_ptr<QTcpSocket> connectFrom(const QUrl& url, const QByteArray& source) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QString::fromLatin1(source)));
    socket->connectToHost(url.host(), quint16(url.port()));
    socket->waitForConnected(10000);
    return socket;
}

// Whether the gateway has answered (408 for the body's rate, or a refusal) or closed the connection.
bool ended(QTcpSocket& socket) {
    if (socket.state() != QAbstractSocket::ConnectedState) return true;
    socket.waitForReadyRead(0);
    return socket.bytesAvailable() > 0 || socket.state() != QAbstractSocket::ConnectedState;
}

// Sends `head` and all of a body of `length` bytes but its last 16, a piece at a time, stopping
// where the gateway ends the connection.
std::unique_ptr<QTcpSocket> frontLoad(const QUrl& url, const QByteArray& source, const QByteArray& head, qint64 length) {
    auto socket = connectFrom(url, source);
    if (socket->state() != QAbstractSocket::ConnectedState) return socket;
    socket->write(head + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n");
    const QByteArray piece(kPieceBytes, 'f');
    for (qint64 left = length - 16; left > 0 && socket->state() == QAbstractSocket::ConnectedState;) {
        const qint64 n = std::min(left, kPieceBytes);
        socket->write(piece.constData(), n);
        left -= n;
        while (socket->bytesToWrite() > 4 * kPieceBytes && socket->state() == QAbstractSocket::ConnectedState)
            if (!socket->waitForBytesWritten(10000)) break;
        socket->waitForReadyRead(0);
        if (socket->bytesAvailable() > 0) break;  // refused
    }
    socket->flush();
    return socket;
}

// Keeps `perAddress` front-loaded bodies held from each of `addresses` addresses (block
// `block`), each trickling a byte every 15 s once sent, and sends one again a second after the
// gateway ends one, until `stop`.
void holdFrontLoaded(int block, int addresses, const QUrl& url, const std::function<QByteArray(int slot)>& headOf,
                     qint64 length, std::atomic<bool>& stop, std::atomic<int>& refused) {
    std::vector<std::thread> senders;
    for (int a = 0; a < addresses; ++a)
        senders.emplace_back([&, a] {
            struct Held {
                std::unique_ptr<QTcpSocket> socket;
                QElapsedTimer sinceByte, sinceEnd;
            };
            std::vector<Held> held(kFrontLoadPerAddress);
            while (!stop) {
                for (size_t i = 0; i < held.size() && !stop; ++i) {
                    Held& h = held[i];
                    if (h.socket && !ended(*h.socket)) {
                        if (h.sinceByte.hasExpired(kTrickleMs)) {
                            h.socket->write(" ");
                            h.socket->flush();
                            h.sinceByte.start();
                        }
                        continue;
                    }
                    if (h.socket) {
                        ++refused;
                        h.socket.reset();
                        h.sinceEnd.start();
                    }
                    if (h.sinceEnd.isValid() && !h.sinceEnd.hasExpired(1000)) continue;
                    h.socket = frontLoad(url, addressIn(block, 1 + a), headOf(a * kFrontLoadPerAddress + int(i)), length);
                    h.sinceByte.start();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    for (std::thread& sender : senders) sender.join();
}

}  // namespace

std::vector<GateFlood> frontLoadedBodyFloods(const GateFloodSetup& setup) {
    const auto bearer = [setup](const QByteArray& token) { return setup.host + "Authorization: Bearer " + token + "\r\n"; };
    return {
        {"front_loaded_uploads",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From 32 addresses, two connections each, uploads of four throwaway accounts by
             // turns announcing 32 MB; meanwhile the other user uploads 200 KB every half second.
             std::thread flood([&] {
                 holdFrontLoaded(2, kFrontLoadAddresses, setup.url, [&](int slot) {
                     const QByteArray& token = setup.accountTokens[size_t(slot) % setup.accountTokens.size()];
                     return "POST /storage/v1/object/presentation-sources/flood/front-" + QByteArray::number(slot) + ".pdf" +
                            bearer(token) + "Content-Type: application/pdf\r\n";
                 }, kFrontLoadedUploadBytes, stop, refused);
             });
             std::vector<double> uploads;
             int failed = 0;
             BenchConnection own(setup.url, setup.otherAddress);
             while (!stop) {
                 QElapsedTimer timer;
                 timer.start();
                 const int status = own.request("POST /storage/v1/object/presentation-sources/" + setup.otherId + "/front.pdf" +
                                                    bearer(setup.otherToken) + "Content-Type: application/pdf\r\nx-upsert: true\r\n",
                                                QByteArray(200 * 1000, 'u'));
                 if (status == 200) uploads.push_back(double(timer.nsecsElapsed()) / 1e6);
                 else ++failed;
                 std::this_thread::sleep_for(std::chrono::milliseconds(500));
             }
             flood.join();
             std::printf("front_loaded_uploads_other_upload_p95_ms=%.1f\nfront_loaded_uploads_other_uploads_failed=%d/%zu\n",
                         bench::percentile(uploads, 95), failed, uploads.size() + size_t(failed));
         }},
        {"front_loaded_bodies",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From 32 addresses, two connections each, procedure calls without an account of 2 MB.
             holdFrontLoaded(3, kFrontLoadAddresses, setup.url, [&](int) {
                 return "POST /rest/v1/rpc/search_presentations" + setup.host + "Content-Type: application/json\r\n";
             }, kFrontLoadedBodyBytes, stop, refused);
         }},
    };
}

std::vector<GateFlood> fullServerChurnFloods(const GateFloodSetup& setup) {
    return {
        {"full_server_churn",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From 16 addresses, 256 connections each served a signed-in request of the throwaway
             // accounts and then kept (more than the gateway's seats), opened again whenever the
             // gateway closes one; beside them, from the same addresses, new connections as fast
             // as they are taken (four at a time from each), each closed once it is made.
             std::vector<std::thread> threads;
             std::atomic<qint64> fresh{0};
             QElapsedTimer clock;
             clock.start();
             for (int a = 0; a < kChurnAddresses; ++a) {
                 const QByteArray source = addressIn(4, 1 + a);
                 const auto read = [&setup](int n) {
                     return "GET /rest/v1/user_profiles?select=user_id&limit=1" + setup.host + "Authorization: Bearer " +
                            setup.accountTokens[size_t(n) % setup.accountTokens.size()] + "\r\n";
                 };
                 threads.emplace_back([&, source, read, a] {
                     std::vector<std::unique_ptr<BenchConnection>> held;
                     for (int i = 0; i < kHeldPerChurnAddress && !stop; ++i) {
                         held.push_back(std::make_unique<BenchConnection>(setup.url, source));
                         held.back()->request(read(a + i));
                     }
                     while (!stop) {
                         for (size_t i = 0; i < held.size() && !stop; ++i)
                             if (ended(held[i]->socket()) && held[i]->request(read(a + int(i))) == 0) ++refused;
                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                     }
                 });
                 for (int c = 0; c < kChurnersPerAddress; ++c)
                     threads.emplace_back([&, source] {
                     while (!stop) {
                         if (connectFrom(setup.url, source)->state() != QAbstractSocket::ConnectedState) ++refused;
                         ++fresh;
                     }
                 });
             }
             for (std::thread& thread : threads) thread.join();
             std::printf("full_server_churn_new_connections_per_s=%.0f\n",
                         double(fresh) * 1000.0 / double(std::max<qint64>(1, clock.elapsed())));
         }},
    };
}

std::vector<GateFlood> spreadRefusalFloods(const GateFloodSetup& setup) {
    return {
        {"refusals_from_48_addresses",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From 48 addresses, each connecting, sending a request with no route and closing, as
             // fast as it can; meanwhile the other user sends a request with a made-up token on a
             // new connection every 100 ms, and must read its 401 every time.
             std::vector<std::thread> threads;
             std::atomic<qint64> connections{0};
             for (int a = 0; a < kRefusingAddresses; ++a)
                 threads.emplace_back([&, a] {
                     while (!stop) {
                         auto socket = connectFrom(setup.url, addressIn(5, 1 + a));
                         if (socket->state() != QAbstractSocket::ConnectedState) continue;
                         ++connections;
                         socket->write("GET / HTTP/1.1\r\n\r\n");
                         socket->waitForReadyRead(1000);
                         if (!socket->readAll().startsWith("HTTP/1.1 404")) ++refused;
                     }
                 });
             QElapsedTimer clock;
             clock.start();
             int asked = 0, answered = 0;
             while (!stop) {
                 BenchConnection own(setup.url, setup.otherAddress);
                 ++asked;
                 answered += own.request("GET /rest/v1/presentations?select=id" + setup.host +
                                         "Authorization: Bearer made-up-or-expired\r\n") == 401;
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
             for (std::thread& thread : threads) thread.join();
             std::printf("refusals_from_48_addresses_connections_per_s=%.0f\n"
                         "refusals_from_48_addresses_other_refusals_unanswered=%d/%d\n",
                         double(connections) * 1000.0 / double(std::max<qint64>(1, clock.elapsed())), asked - answered, asked);
         }},
    };
}

}  // namespace tamvelo::bench
