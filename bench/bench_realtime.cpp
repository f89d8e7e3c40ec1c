// The realtime hub under load, on a private stand-in started for this run, over loopback:
// one broadcast fanned out to 500 subscribers, 200 rounds; a row change of a filtered table
// delivered to 100 subscribers, 50 rounds (a deck shared with 100 people, each an account of its
// own); and the hub's memory while a subscriber that stops reading lags behind a stream of large
// broadcasts. Every subscriber comes from a loopback address of its own, as a crowd's members
// do. Latency is from the send (or the commit) to each subscriber's receipt. Prints
// broadcast_p50_ms=, broadcast_p99_ms=, row_change_p95_ms=, the memory figures and, last,
// broadcast_p95_ms=<value>.
#include "BenchProgram.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tamvelo;

namespace {

const int kSubscribers = bench::sized(500, 8);
const int kRounds = bench::sized(200, 5);
const int kRowSubscribers = bench::sized(100, 4);
const int kRowRounds = bench::sized(50, 3);
const int kLagMessages = bench::sized(128, 8);  // of 128 KB each
constexpr int kSenders = 4;  // rounds alternate between them, each within its send rate
constexpr size_t kThreads = 4;

QElapsedTimer g_clock;

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

QUrl socketUrl(const bench::StandIn& standIn) {
    QUrl url(standIn.url);
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/realtime/v1/websocket"));
    url.setQuery(QStringLiteral("apikey=%1&vsn=1.0.0").arg(QString::fromLatin1(standIn.anonKey)));
    return url;
}

QString joinMessage(const QString& topic, const QJsonObject& config, const QByteArray& token = {}) {
    QJsonObject payload{{QStringLiteral("config"), config}};
    if (!token.isEmpty()) payload.insert(QStringLiteral("access_token"), QString::fromLatin1(token));
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("topic"), topic},
                                                       {QStringLiteral("event"), QStringLiteral("phx_join")},
                                                       {QStringLiteral("payload"), payload},
                                                       {QStringLiteral("ref"), QStringLiteral("1")},
                                                       {QStringLiteral("join_ref"), QStringLiteral("1")}})
                                 .toJson(QJsonDocument::Compact));
}

// One subscriber to be: the loopback address it comes from and the join it sends.
struct Member {
    QByteArray address;
    QByteArray join;
};

// Subscribers as lean raw WebSocket clients spread over a few threads (epoll, no Qt objects),
// so that the measuring side costs little next to the hub. Each records, per round, when its
// message arrived (ns on g_clock).
class SubscriberGroup {
public:
    SubscriberGroup(const QUrl& url, const std::vector<Member>& members, QByteArray marker, int rounds)
        : counts(size_t(rounds)), arrivals(members.size() * size_t(rounds), -1), m_marker(std::move(marker)),
          m_rounds(rounds) {
        const QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        const QByteArray hello = "GET " + target + " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        for (size_t i = 0; i < members.size(); ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in source{};
            source.sin_family = AF_INET;
            if (::inet_pton(AF_INET, members[i].address.constData(), &source.sin_addr) != 1 ||
                ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
                throw std::runtime_error("a subscriber could not take its address");
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(url.port()));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                throw std::runtime_error("a subscriber could not connect");
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const QByteArray opening = hello + clientFrame(members[i].join);
            if (::send(fd, opening.constData(), size_t(opening.size()), MSG_NOSIGNAL) != opening.size())
                throw std::runtime_error("a subscriber could not send its join");
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            m_subscribers.push_back({fd, {}, false});
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u32 = quint32(i);
            ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
        }
        m_thread = std::thread([this] { run(); });
    }
    ~SubscriberGroup() {
        m_stop = true;
        m_thread.join();
        for (const auto& s : m_subscribers) ::close(s.fd);
        ::close(m_epoll);
    }

    static QByteArray clientFrame(const QByteArray& text) {
        QByteArray frame("\x81", 1);
        if (text.size() < 126) {
            frame.append(char(0x80 | text.size()));
        } else {
            frame.append(char(0x80 | 126)).append(char(text.size() >> 8)).append(char(text.size() & 0xFF));
        }
        return frame.append(QByteArray(4, '\0')).append(text);  // a zero mask leaves the text as it is
    }

    std::atomic<int> joined{0};
    std::atomic<int> failedJoins{0};
    std::vector<std::atomic<int>> counts;
    std::vector<qint64> arrivals;

private:
    struct Subscriber {
        int fd;
        QByteArray buffer;
        bool upgraded;
    };

    void run() {
        epoll_event events[64];
        QElapsedTimer beat;
        beat.start();
        const QByteArray heartbeat = clientFrame(R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"hb"})");
        while (!m_stop) {
            const int n = ::epoll_wait(m_epoll, events, 64, 10);
            const qint64 at = g_clock.nsecsElapsed();
            for (int e = 0; e < n; ++e) read(int(events[e].data.u32), at);
            if (beat.elapsed() > 20'000) {
                for (const auto& s : m_subscribers) ::send(s.fd, heartbeat.constData(), size_t(heartbeat.size()), MSG_NOSIGNAL);
                beat.restart();
            }
        }
    }

    void read(int index, qint64 at) {
        Subscriber& s = m_subscribers[size_t(index)];
        char chunk[65536];
        while (true) {
            const ssize_t got = ::recv(s.fd, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            s.buffer.append(chunk, qsizetype(got));
        }
        if (!s.upgraded) {
            const qsizetype end = s.buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            s.upgraded = true;
            s.buffer.remove(0, end + 4);
        }
        while (s.buffer.size() >= 2) {
            const auto* p = reinterpret_cast<const uchar*>(s.buffer.constData());
            qsizetype length = p[1] & 0x7F;
            qsizetype header = 2;
            if (length == 126) {
                if (s.buffer.size() < 4) return;
                length = (qsizetype(p[2]) << 8) | p[3];
                header = 4;
            } else if (length == 127) {
                if (s.buffer.size() < 10) return;
                length = 0;
                for (int i = 2; i < 10; ++i) length = (length << 8) | p[i];
                header = 10;
            }
            if (s.buffer.size() < header + length) return;
            message(index, QByteArrayView(s.buffer.constData() + header, length), at);
            s.buffer.remove(0, header + length);
        }
    }

    void message(int index, QByteArrayView text, qint64 at) {
        if (text.contains("\"phx_reply\"") && text.contains("\"ref\":\"1\"")) {
            (text.contains("\"status\":\"ok\"") ? joined : failedJoins)++;
            return;
        }
        const qsizetype mark = text.indexOf(m_marker);
        if (mark < 0) return;
        qsizetype i = mark + m_marker.size();
        int round = 0;
        bool any = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            round = round * 10 + (text[i++] - '0');
            any = true;
        }
        if (!any || round >= m_rounds) return;
        arrivals[size_t(index) * size_t(m_rounds) + size_t(round)] = at;
        counts[size_t(round)]++;
    }

    QByteArray m_marker;
    int m_rounds;
    int m_epoll = -1;
    std::vector<Subscriber> m_subscribers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Groups {
    std::vector<std::unique_ptr<SubscriberGroup>> groups;

    Groups(const QUrl& url, const std::vector<Member>& members, const QByteArray& marker, int rounds) {
        for (size_t t = 0; t < kThreads; ++t) {
            std::vector<Member> share;
            for (size_t i = t; i < members.size(); i += kThreads) share.push_back(members[i]);
            groups.push_back(std::make_unique<SubscriberGroup>(url, share, marker, rounds));
        }
    }
    int joined() const {
        int n = 0;
        for (const auto& g : groups) n += g->joined.load() + g->failedJoins.load();
        return n;
    }
    int failed() const {
        int n = 0;
        for (const auto& g : groups) n += g->failedJoins.load();
        return n;
    }
    int count(int round) const {
        int n = 0;
        for (const auto& g : groups) n += g->counts[size_t(round)].load();
        return n;
    }
    // Per round, when the first subscriber had it: the spread to the last is the fan-out.
    std::vector<double> firsts(const std::vector<qint64>& sentAt, int rounds) const {
        std::vector<double> out(size_t(rounds), 1e9);
        for (const auto& g : groups)
            for (size_t i = 0; i < g->arrivals.size(); ++i) {
                const size_t round = i % size_t(rounds);
                if (g->arrivals[i] >= 0) out[round] = std::min(out[round], double(g->arrivals[i] - sentAt[round]) / 1e6);
            }
        return out;
    }
    std::vector<double> latencies(const std::vector<qint64>& sentAt, int rounds) const {
        std::vector<double> out;
        for (const auto& g : groups)
            for (size_t i = 0; i < g->arrivals.size(); ++i) {
                const qint64 at = g->arrivals[i];
                const size_t round = i % size_t(rounds);
                if (at >= 0 && sentAt[round] >= 0) out.push_back(double(at - sentAt[round]) / 1e6);
            }
        return out;
    }
};

std::unique_ptr<QWebSocket> openSender(const QUrl& url, const QString& join) {
    auto socket = std::make_unique<QWebSocket>();
    bool joined = false;
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, socket.get(), [&joined](const QString& text) {
        if (text.contains(QStringLiteral("\"phx_reply\"")) && text.contains(QStringLiteral("\"ok\""))) joined = true;
    });
    socket->open(url);
    if (!spinUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 10000))
        throw std::runtime_error("a sender could not connect");
    socket->sendTextMessage(join);
    if (!spinUntil([&] { return joined; }, 10000)) throw std::runtime_error("a sender could not join");
    socket->disconnect();
    return socket;
}

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void exec(PGconn* db, const QByteArray& sql, const std::vector<QByteArray>& params = {}) {
    std::vector<const char*> values;
    for (const QByteArray& p : params) values.push_back(p.constData());
    PGresult* result = PQexecParams(db, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(db));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    g_clock.start();
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        // The row subscribers are new accounts that sign up together.
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"),
                     {QStringLiteral("--sign-ups-per-second"), QStringLiteral("1000")});
        const QUrl url = socketUrl(standIn);

        // Broadcast: 500 subscribers, one sender per round in turn.
        const QString topic = QStringLiteral("realtime:bench-fanout");
        const QString plainJoin = joinMessage(topic, {});
        std::vector<double> broadcast;
        std::vector<double> firstBroadcast;
        {
            std::vector<Member> members;
            for (int i = 0; i < kSubscribers; ++i) members.push_back({bench::crowdAddress(i), plainJoin.toUtf8()});
            Groups subscribers(url, members, "\"n\":", kRounds);
            if (!spinUntil([&] { return subscribers.joined() == kSubscribers; }, 60000) || subscribers.failed())
                throw std::runtime_error("the subscribers could not all join");
            std::vector<std::unique_ptr<QWebSocket>> senders;
            for (int i = 0; i < kSenders; ++i) senders.push_back(openSender(url, plainJoin));
            std::vector<qint64> sentAt(kRounds, -1);
            for (int round = 0; round < kRounds; ++round) {
                const QString message = QStringLiteral(
                    R"({"topic":"%1","event":"broadcast","payload":{"type":"broadcast","event":"tvl:notification","payload":{"n":%2}},"ref":"%2"})")
                                            .arg(topic).arg(round);
                sentAt[size_t(round)] = g_clock.nsecsElapsed();
                senders[size_t(round % kSenders)]->sendTextMessage(message);
                senders[size_t(round % kSenders)]->flush();
                if (!spinUntil([&] { return subscribers.count(round) == kSubscribers; }, 10000))
                    throw std::runtime_error("a broadcast did not reach every subscriber");
                // Spread the rounds so that no sender passes its send rate.
                spinUntil([] { return false; }, 5);
            }
            broadcast = subscribers.latencies(sentAt, kRounds);
            firstBroadcast = subscribers.firsts(sentAt, kRounds);
        }

        // Row changes: one presentation row, filtered by its id, to the 100 people it is shared with.
        const bench::SignedUp owner =
            bench::signUp(QUrl(standIn.url), standIn.anonKey, {}, QStringLiteral("bench@example.com"));
        PGconn* db = PQconnectdb(standIn.databaseConnection.toUtf8().constData());
        if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
        const QByteArray presentation = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        exec(db, "INSERT INTO public.presentations (id, user_id, name) VALUES ($1, $2, 'bench')", {presentation, owner.userId});
        std::vector<double> rowChanges;
        {
            const QJsonObject config{{QStringLiteral("postgres_changes"),
                                      QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("UPDATE")},
                                                             {QStringLiteral("schema"), QStringLiteral("public")},
                                                             {QStringLiteral("table"), QStringLiteral("presentations")},
                                                             {QStringLiteral("filter"), QStringLiteral("id=eq.") + QString::fromLatin1(presentation)}}}}};
            std::vector<Member> members;
            for (int i = 0; i < kRowSubscribers; ++i) {
                const QByteArray address = bench::crowdAddress(kSubscribers + i);
                const bench::SignedUp person = bench::signUp(QUrl(standIn.url), standIn.anonKey, address,
                                                             QStringLiteral("viewer-%1@example.com").arg(i));
                exec(db, "INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, "
                         "accepted_at) VALUES ($1, $2, 'viewer', $3, now())", {presentation, person.userId, owner.userId});
                members.push_back({address, joinMessage(QStringLiteral("realtime:bench-rows"), config, person.accessToken).toUtf8()});
            }
            Groups subscribers(url, members, "\"name\":\"round-", kRowRounds);
            if (!spinUntil([&] { return subscribers.joined() == kRowSubscribers; }, 60000) || subscribers.failed())
                throw std::runtime_error("the row subscribers could not all join");
            std::vector<qint64> sentAt(kRowRounds, -1);
            for (int round = 0; round < kRowRounds; ++round) {
                sentAt[size_t(round)] = g_clock.nsecsElapsed();
                exec(db, "UPDATE public.presentations SET name = $1 WHERE id = $2",
                     {QByteArray("round-") + QByteArray::number(round), presentation});
                if (!spinUntil([&] { return subscribers.count(round) == kRowSubscribers; }, 10000))
                    throw std::runtime_error("a row change did not reach every subscriber");
            }
            rowChanges = subscribers.latencies(sentAt, kRowRounds);
        }
        PQfinish(db);

        // A subscriber that stops reading while 16 MB of broadcasts stream past it.
        const QString lagTopic = QStringLiteral("realtime:bench-lag");
        const qint64 rssBefore = residentKb(standIn.process.processId());
        QTcpSocket slow;
        slow.connectToHost(QUrl(standIn.url).host(), quint16(QUrl(standIn.url).port()));
        if (!slow.waitForConnected(5000)) throw std::runtime_error("the slow subscriber could not connect");
        const QByteArray lagJoin = joinMessage(lagTopic, {}).toUtf8();
        QByteArray frame("\x81", 1);
        frame.append(char(0x80 | 126)).append(char(lagJoin.size() >> 8)).append(char(lagJoin.size() & 0xFF));
        frame.append(QByteArray(4, '\0')).append(lagJoin);
        slow.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                   " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" + frame);
        QByteArray seen;
        while (!seen.contains("phx_reply") && slow.waitForReadyRead(5000)) seen += slow.readAll();
        slow.setReadBufferSize(4096);
        auto lagSender = openSender(url, joinMessage(lagTopic, {}));
        const QString blob(128 * 1024, QLatin1Char('z'));
        qint64 rssPeak = rssBefore;
        for (int i = 0; i < kLagMessages; ++i) {
            lagSender->sendTextMessage(QStringLiteral(
                R"({"topic":"%1","event":"broadcast","payload":{"type":"broadcast","event":"lag","payload":{"blob":"%2"}},"ref":"%3"})")
                                           .arg(lagTopic, blob).arg(i));
            spinUntil([&] { return lagSender->bytesToWrite() == 0; }, 5000);
            rssPeak = std::max(rssPeak, residentKb(standIn.process.processId()));
        }
        slow.setReadBufferSize(0);
        QByteArray tail;
        while (slow.waitForReadyRead(5000)) tail = (tail + slow.readAll()).right(64 * 1024);
        const bool dropped = tail.contains("Subscriber too slow");

        std::printf("subscribers=%d\nrounds=%d\nbroadcast_p50_ms=%.3f\nbroadcast_p99_ms=%.3f\n", kSubscribers, kRounds,
                    bench::percentile(broadcast, 50), bench::percentile(broadcast, 99));
        std::printf("broadcast_first_receiver_p50_ms=%.3f\n", bench::percentile(firstBroadcast, 50));
        std::printf("row_subscribers=%d\nrow_change_p50_ms=%.3f\nrow_change_p95_ms=%.3f\n", kRowSubscribers,
                    bench::percentile(rowChanges, 50), bench::percentile(rowChanges, 95));
        std::printf("lag_stream_mb=%d\nslow_subscriber_dropped=%d\nhub_rss_growth_mb=%.1f\n", kLagMessages / 8,
                    dropped ? 1 : 0, double(rssPeak - rssBefore) / 1024.0);
        std::printf("broadcast_p95_ms=%.3f\n", bench::percentile(broadcast, 95));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_realtime: %s\n", error.what());
        return 1;
    }
    return 0;
}
