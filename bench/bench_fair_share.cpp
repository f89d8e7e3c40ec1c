// One account floods the gateway's finite resources in turn, on a private stand-in started
// for this run, while another user works beside it: 1,024 kept-alive connections; heavy reads
// (20,000 rows of about 4 KB) on 64 connections; 2,000 realtime sockets each with a joined
// channel; sign-ups on 400 connections; sign-ins of 300 throwaway accounts from one address on
// 64 connections; sign-ins, refreshes and code exchanges with no account (unknown addresses,
// made-up tokens) from one address on 64 connections; 16 sessions refreshing as fast as they
// are answered; 200 accounts reading from one address, each on a connection of its own, as
// fast as they are answered; sign-ins from 64 addresses that bring the device tokens of 8
// accounts the flood signed up itself, half of them to unknown e-mails and half to those
// accounts with their passwords. Throughout, the other user, from an address of its own, reads a
// row on a kept-alive connection, opens a new connection and reads, refreshes its session and
// joins a realtime channel on a new socket, each about once a second, and signs in every 4 s
// (with the device token of her earlier sign-in while her account's rate of proven sign-ins
// allows, otherwise without). Then large rows (a procedure's ~76 MB answer by POST, rows
// of ~19 MB), slow readers from eight addresses, pairing guesses of throwaway accounts from
// one address, whole 2 MB procedure calls without an account from four addresses whose senders
// close at once, bodies announced large and sent a byte at a time from sixteen addresses (the
// other user's writes and uploads timed beside them), and, from five addresses without an account, connections kept busy with
// made-up refresh grants beside heads half sent; last, requests the gate refuses (no route, no API
// key), pipelined 64 KB ahead, on two connections from one address and on eight from eight,
// while the other user also opens a deck of twelve slides on a new connection every 50 ms; private
// realtime joins from sixteen addresses (three sockets each, 50 joins a write, most refused for
// want of room to check them) while the other user joins channels and follows her deck's row
// changes; then
// the gate's floods from many addresses (FairShareGateFloods.h): bodies sent almost whole at
// once from 32 addresses (uploads of four throwaway accounts, and work without a user), churn
// on a full server from 16, and one refused request per connection from 48; then the floods of
// proven sign-ins (FairShareSignInFloods.h). Prints per-flood figures (the gateway's
// peak memory, what it held after, and spill bytes among them) and, last, the summary lines
// other_read_p95_ms=, other_signin_p95_ms=, other_refresh_p95_ms=, other_new_connections_failed=,
// other_realtime_joins_failed=, other_join_p95_ms= and gateway_peak_rss_mb=. TAMVELO_BENCH_FLOOD=<name>[,<name>...] runs those floods alone.
#include "BenchProgram.h"
#include "BackendClient/BackendClient.h"
#include "BenchConnection.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "FairShareGateFloods.h"
#include "FairShareProbes.h"
#include "FairShareSignInFloods.h"
#include "GatewayLimits.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tamvelo;

namespace {

const qint64 kFloodMs = bench::sized(15'000, 1'000);
const qint64 kBuildUpMs = bench::sized(2'000, 200);
const int kHeldConnections = bench::sized(1024, 16);
const int kHeavyReaders = bench::sized(64, 4);
const int kHeavyRows = bench::sized(20'000, 200);
const int kSockets = bench::sized(2000, 16);
const int kSignUpConnections = bench::sized(400, 4);

struct OtherUser {
    QByteArray userId;
    QByteArray email;
    QByteArray accessToken;
    QByteArray refreshToken;
    QByteArray deviceCookie;  // her client's device token
};

// What the other user saw during one flood.
struct Seen {
    std::vector<double> reads, signIns, signInsWithoutToken, refreshes, joinTimes;
    int newConnections = 0, newConnectionsFailed = 0, joins = 0, joinsFailed = 0, failures = 0;
};

// ---- Floods of large rows, slow readers and pairing guesses ----

using FloodRun = std::function<void(std::atomic<bool>& stop, std::atomic<int>& refused)>;
struct NamedFlood {
    QByteArray name;
    FloodRun run;
};

// What those floods need of the run.
struct MemoryFloodSetup {
    QUrl url;
    QByteArray anonKey;
    QByteArray flooderToken;
    QByteArray otherToken;
    QByteArray host;  // " HTTP/1.1\r\nHost: ...\r\napikey: ...\r\n"
    QByteArray otherId;  // the other user's id, for the floods that time its writes
    QByteArray otherAddress;
};

const int kLargeRows = bench::sized(40, 2);
constexpr int kLargeRowBytes = 1'900'000;
const int kLargeRowReaders = bench::sized(8, 2);
const int kSlowReaders = bench::sized(8, 2);
const int kPairingAccounts = bench::sized(20, 2);

// Decks of the flooder with descriptions of about 1.9 MB, named "bigdesc<n>".
void addLargeRows(PGconn* db, const QByteArray& flooderId) {
    const QByteArray sql = "INSERT INTO public.presentations (user_id, name, description) SELECT '" + flooderId +
                           "', 'bigdesc' || n, repeat('d', " + QByteArray::number(kLargeRowBytes) +
                           ") FROM generate_series(1, " + QByteArray::number(kLargeRows) + ") n";
    PGresult* made = PQexec(db, sql.constData());
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    if (!ok) throw std::runtime_error("could not prepare the large rows");
}

// A new account made through sign-up from `source`; its access token, empty when refused.
QByteArray signUpFrom(const MemoryFloodSetup& setup, const QByteArray& source) {
    try {
        const QString email = QStringLiteral("bench-%1@example.com").arg(QRandomGenerator::global()->generate64());
        return bench::signUp(setup.url, setup.anonKey, source, email).accessToken;
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<NamedFlood> memoryFloods(const MemoryFloodSetup& setup) {
    const auto bearer = [setup](const QByteArray& token) { return setup.host + "Authorization: Bearer " + token + "\r\n"; };
    const QByteArray json = "Content-Type: application/json\r\n";
    QByteArray aliases;
    for (int i = 0; i < 10; ++i) aliases += ",a" + QByteArray::number(i) + ":description";
    // A procedure's answer of ~76 MB by POST, and a row of ~19 MB made by naming one column ten times.
    const QByteArray search = "POST /rest/v1/rpc/search_presentations" + bearer(setup.flooderToken) + json;
    const QByteArray hugeRow = "GET /rest/v1/presentations?select=id" + aliases + "&name=like.bigdesc*&limit=1" +
                               bearer(setup.flooderToken);
    const QByteArray largeRead = "GET /rest/v1/presentations?select=*&name=like.bigdesc*" + bearer(setup.flooderToken);
    return {
        {"large_rows",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             std::vector<std::thread> readers;
             for (int i = 0; i < kLargeRowReaders; ++i)
                 readers.emplace_back([&, i] {
                     bench::BenchConnection connection(setup.url);
                     while (!stop) {
                         const bool row = i % 2;
                         const int status = row ? connection.request(hugeRow) : connection.request(search, R"({"p_query":"bigdesc"})");
                         if (status != 200) ++refused;
                     }
                 });
             for (std::thread& reader : readers) reader.join();
         }},
        {"slow_readers",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Each from an address of its own, reading 256 KB a second of a ~76 MB answer.
             std::vector<std::thread> readers;
             for (int i = 0; i < kSlowReaders; ++i)
                 readers.emplace_back([&, i] {
                     while (!stop) {
                         QTcpSocket socket;
                         socket.setReadBufferSize(64 * 1024);
                         socket.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i)));
                         socket.connectToHost(setup.url.host(), quint16(setup.url.port()));
                         if (!socket.waitForConnected(10000)) continue;
                         socket.write(largeRead + "\r\n");
                         QByteArray head;
                         while (!stop && !head.contains("\r\n\r\n") && socket.waitForReadyRead(30000)) head += socket.read(64 * 1024);
                         if (!head.startsWith("HTTP/1.1 200")) {
                             ++refused;
                             std::this_thread::sleep_for(std::chrono::milliseconds(500));
                             continue;
                         }
                         while (!stop && socket.state() == QAbstractSocket::ConnectedState) {
                             socket.waitForReadyRead(250);
                             socket.read(64 * 1024);
                             std::this_thread::sleep_for(std::chrono::milliseconds(250));
                         }
                     }
                 });
             for (std::thread& reader : readers) reader.join();
         }},
        {"pairing",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // The other user's code, which someone elsewhere pairs with once the flood has run.
             bench::BenchConnection host(setup.url);
             QByteArray started;
             host.request("POST /functions/v1/presentation-control-start" + bearer(setup.otherToken) + json,
                          R"({"engine":"present_viewer"})", &started);
             const QByteArray code = QJsonDocument::fromJson(started)[QStringLiteral("pairingCode")].toString().toLatin1();
             // Throwaway accounts from one address guess six-digit codes.
             std::vector<std::thread> guessers;
             for (int i = 0; i < kPairingAccounts; ++i)
                 guessers.emplace_back([&] {
                     const QByteArray token = signUpFrom(setup, "127.0.0.2");
                     bench::BenchConnection connection(setup.url, "127.0.0.2");
                     while (!stop && !token.isEmpty()) {
                         const QByteArray guess = QByteArray::number(QRandomGenerator::global()->bounded(1'000'000)).rightJustified(6, '0');
                         if (connection.request("POST /functions/v1/presentation-control-pair" + bearer(token) + json,
                                                R"({"pairingCode":")" + guess + "\"}") == 429)
                             ++refused;
                     }
                 });
             for (std::thread& guesser : guessers) guesser.join();
             const QByteArray newcomer = signUpFrom(setup, "127.0.0.3");
             bench::BenchConnection device(setup.url, "127.0.0.3");
             const int paired = device.request("POST /functions/v1/presentation-control-pair" + bearer(newcomer) + json,
                                               R"({"pairingCode":")" + code + "\"}");
             std::printf("pairing_other_paired=%s\n", paired == 200 ? "yes" : "no");
         }},
    };
}

// ---- Floods of sign-ins and refreshes, with many accounts from one address and with none ----

const int kThrowawayAccounts = bench::sized(300, 4);
const int kAuthFloodConnections = bench::sized(64, 4);
const int kRefreshingSessions = bench::sized(16, 2);

QByteArray throwawayEmail(int n) { return "throwaway-account-" + QByteArray::number(n) + "@example.com"; }

// Accounts with the password of `model`'s account, made in the database at once: made through
// sign-up, from one address they would take minutes.
void addThrowawayAccounts(PGconn* db, const QByteArray& model) {
    const QByteArray sql = "INSERT INTO auth.users (email, encrypted_password) SELECT 'throwaway-account-' || n || "
                           "'@example.com', (SELECT encrypted_password FROM auth.users WHERE email = '" + model +
                           "') FROM generate_series(0, " + QByteArray::number(kThrowawayAccounts - 1) + ") n";
    PGresult* made = PQexec(db, sql.constData());
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    if (!ok) throw std::runtime_error("could not prepare the throwaway accounts");
}

QByteArray jsonOf(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray grantBody(const QByteArray& email) {
    return jsonOf({{QStringLiteral("email"), QString::fromLatin1(email)}, {QStringLiteral("password"), QStringLiteral("bench-password")}});
}

QByteArray madeUp() { return QByteArray::number(QRandomGenerator::global()->generate64(), 36); }

// Runs `each` again and again on `connections` threads, each with a connection from `source`,
// until `stop`.
void onConnections(int connections, const QUrl& url, const QByteArray& source, std::atomic<bool>& stop,
                   const std::function<void(bench::BenchConnection& connection, int thread, int round)>& each) {
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&, i] {
            bench::BenchConnection connection(url, source);
            for (int round = 0; !stop; ++round) each(connection, i, round);
        });
    for (std::thread& thread : threads) thread.join();
}

std::vector<NamedFlood> authFloods(const QUrl& url, const QByteArray& host, const QByteArray& flooderEmail) {
    const QByteArray grant = "POST /auth/v1/token?grant_type=password" + host + "Content-Type: application/json\r\n";
    const QByteArray refresh = "POST /auth/v1/token?grant_type=refresh_token" + host + "Content-Type: application/json\r\n";
    const QByteArray exchange = "POST /auth/v1/token?grant_type=pkce" + host + "Content-Type: application/json\r\n";
    const auto refreshBody = [](const QByteArray& token) { return jsonOf({{QStringLiteral("refresh_token"), QString::fromLatin1(token)}}); };
    return {
        {"many_accounts_sign_ins",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Throwaway accounts signing in from one address, each connection going through them in turn.
             onConnections(kAuthFloodConnections, url, "127.0.0.20", stop, [&](bench::BenchConnection& connection, int thread, int round) {
                 const QByteArray email = throwawayEmail((thread + kAuthFloodConnections * round) % kThrowawayAccounts);
                 if (connection.request(grant, grantBody(email)) != 200) ++refused;
             });
         }},
        {"no_account",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Without any account: sign-ins of unknown addresses, made-up refresh tokens and codes.
             onConnections(kAuthFloodConnections, url, "127.0.0.21", stop, [&](bench::BenchConnection& connection, int thread, int round) {
                 int status = 0;
                 switch ((thread + round) % 3) {
                 case 0: status = connection.request(grant, grantBody("nobody-" + madeUp() + "@example.com")); break;
                 case 1: status = connection.request(refresh, refreshBody(madeUp())); break;
                 default:
                     status = connection.request(exchange, jsonOf({{QStringLiteral("auth_code"), QString::fromLatin1(madeUp())},
                                                                   {QStringLiteral("code_verifier"), QString(64, QLatin1Char('v'))}}));
                 }
                 if (status == 429) ++refused;
             });
         }},
        {"refresh_rotation",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Sessions of one account from one address, each refreshing as fast as it is answered.
             std::vector<QByteArray> tokens(kRefreshingSessions);
             onConnections(kRefreshingSessions, url, "127.0.0.22", stop, [&](bench::BenchConnection& connection, int thread, int) {
                 QByteArray& token = tokens[size_t(thread)];
                 QByteArray answer;
                 if (token.isEmpty() && connection.request(grant, grantBody(flooderEmail), &answer) == 200)
                     token = QJsonDocument::fromJson(answer)[QStringLiteral("refresh_token")].toString().toLatin1();
                 if (token.isEmpty()) {
                     ++refused;
                     return;
                 }
                 const int status = connection.request(refresh, refreshBody(token), &answer);
                 if (status == 200) token = QJsonDocument::fromJson(answer)[QStringLiteral("refresh_token")].toString().toLatin1();
                 else ++refused;
                 if (status == 400) token.clear();  // the session ended: a new one
             });
         }},
    };
}

// ---- Many accounts from one address, each reading ----

const int kReadingAccounts = bench::sized(200, 4);

// Access tokens of the first `count` throwaway accounts, each signed in from a crowd address of
// its own: from one address the sign-in budget would take many seconds.
std::vector<QByteArray> signInThrowaways(const QUrl& url, const QByteArray& host, int count) {
    const QByteArray grant = "POST /auth/v1/token?grant_type=password" + host + "Content-Type: application/json\r\n";
    std::vector<QByteArray> tokens(static_cast<size_t>(count));
    constexpr int kAtOnce = 8;
    std::vector<std::thread> threads;
    for (int first = 0; first < kAtOnce; ++first)
        threads.emplace_back([&, first] {
            for (int i = first; i < count; i += kAtOnce) {
                bench::BenchConnection connection(url, bench::crowdAddress(1 + i));
                QByteArray answer;
                if (connection.request(grant, grantBody(throwawayEmail(i)), &answer) == 200)
                    tokens[size_t(i)] = QJsonDocument::fromJson(answer)[QStringLiteral("access_token")].toString().toLatin1();
            }
        });
    for (std::thread& thread : threads) thread.join();
    if (std::count(tokens.begin(), tokens.end(), QByteArray()) > 0)
        throw std::runtime_error("could not sign in the reading accounts");
    return tokens;
}

std::vector<NamedFlood> accountReadFloods(const QUrl& url, const QByteArray& host, std::vector<QByteArray> tokens) {
    return {
        {"many_accounts_reading",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // The accounts all read from one address, each on a connection of its own, as fast as
             // they are answered.
             onConnections(int(tokens.size()), url, "127.0.0.24", stop, [&](bench::BenchConnection& connection, int thread, int) {
                 const QByteArray read = "GET /rest/v1/presentations?select=*" + host + "Authorization: Bearer " +
                                         tokens[size_t(thread)] + "\r\n";
                 if (connection.request(read) != 200) ++refused;
             });
         }},
    };
}

// ---- Sign-ins that bring device tokens of accounts the flood made itself ----

const int kDeviceAccounts = bench::sized(8, 2);
constexpr int kDeviceFloodFirstAddress = 300;  // of the crowd's, past the reading accounts'

std::vector<NamedFlood> deviceTokenFloods(const QUrl& url, const QByteArray& anonKey, const QByteArray& host) {
    // The flood's accounts, each signed up from an address of its own: e-mail and device token.
    std::vector<std::pair<QByteArray, QByteArray>> accounts;
    for (int i = 0; i < kDeviceAccounts; ++i) {
        const QByteArray email = "device-flood-" + QByteArray::number(i) + "@example.com";
        const bench::SignedUp made =
            bench::signUp(url, anonKey, bench::crowdAddress(kDeviceFloodFirstAddress + i), QString::fromLatin1(email));
        if (made.deviceCookie.isEmpty()) throw std::runtime_error("a sign-up gave no device token");
        accounts.emplace_back(email, made.deviceCookie);
    }
    const QByteArray grant = "POST /auth/v1/token?grant_type=password" + host + "Content-Type: application/json\r\n";
    return {
        {"device_token_sign_ins",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Each connection from an address of its own brings one account's token, every
             // other time to an unknown e-mail and otherwise to that account with its password.
             std::vector<std::thread> threads;
             for (int i = 0; i < kAuthFloodConnections; ++i)
                 threads.emplace_back([&, i] {
                     const auto& [email, cookie] = accounts[size_t(i) % accounts.size()];
                     bench::BenchConnection connection(url, bench::crowdAddress(kDeviceFloodFirstAddress + i));
                     for (int round = 0; !stop; ++round) {
                         const bool own = round % 2;
                         const int status = connection.request(grant + "Cookie: " + cookie + "\r\n",
                                                               grantBody(own ? email : "nobody-" + madeUp() + "@example.com"));
                         if (status == 429 || status == 503 || (own && status != 200)) ++refused;
                     }
                 });
             for (std::thread& thread : threads) thread.join();
         }},
    };
}

// ---- A flood of private realtime joins ----

const int kJoinFloodSockets = bench::sized(300, 4);
constexpr int kJoinsPerTick = 10;  // ten times a second: each socket's 100 joins a second, within its message rate
constexpr int kFloodTopicsPerSocket = 50;

struct RealtimeFloodSetup {
    QUrl url;
    QByteArray anonKey;
    QByteArray otherToken;
    QByteArray otherAddress;
};

// A realtime socket from `source` past its handshake, or nullptr.
std::unique_ptr<QTcpSocket> openRealtime(const QUrl& url, const QByteArray& anonKey, const QByteArray& source) {
    auto socket = std::make_unique<QTcpSocket>();
    QByteArray rest;
    return bench::openRealtimeSocket(*socket, url, anonKey, source, rest) ? std::move(socket) : nullptr;
}

std::vector<NamedFlood> realtimeJoinFloods(const RealtimeFloodSetup& setup) {
    return {
        {"realtime_private_joins",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Anonymous sockets from one address, each joining private topics 100 times a second;
             // meanwhile the other user joins a channel on a new socket every 100 ms and is timed.
             std::vector<std::unique_ptr<QTcpSocket>> sockets;
             for (int i = 0; i < kJoinFloodSockets && !stop; ++i) {
                 if (auto socket = openRealtime(setup.url, setup.anonKey, "127.0.0.23")) sockets.push_back(std::move(socket));
                 else ++refused;
             }
             std::vector<double> joins;
             int joinsFailed = 0;
             std::thread other([&] {
                 for (int n = 0; !stop; ++n) {
                     QTcpSocket socket;
                     QElapsedTimer timer;
                     timer.start();
                     if (bench::joinRealtime(socket, setup.url, setup.anonKey, setup.otherToken, "joins-other-" + QByteArray::number(n),
                                      setup.otherAddress))
                         joins.push_back(double(timer.nsecsElapsed()) / 1e6);
                     else ++joinsFailed;
                     std::this_thread::sleep_for(std::chrono::milliseconds(100));
                 }
             });
             QElapsedTimer clock;
             clock.start();
             for (qint64 tick = 0; !stop; ++tick) {
                 for (size_t s = 0; s < sockets.size(); ++s) {
                     QByteArray burst;
                     for (int k = 0; k < kJoinsPerTick; ++k) {
                         const qint64 n = tick * kJoinsPerTick + k;
                         burst += bench::maskedTextFrame(jsonOf(
                             {{QStringLiteral("topic"),
                               QStringLiteral("realtime:flood-%1-%2").arg(s).arg(n % kFloodTopicsPerSocket)},
                              {QStringLiteral("event"), QStringLiteral("phx_join")},
                              {QStringLiteral("payload"), QJsonObject{{QStringLiteral("config"),
                                                                       QJsonObject{{QStringLiteral("private"), true}}}}},
                              {QStringLiteral("ref"), QString::number(n)}}));
                     }
                     QTcpSocket& socket = *sockets[s];
                     socket.write(burst);
                     socket.flush();
                     // Replies are read and dropped, so that the socket is no slow subscriber.
                     socket.waitForReadyRead(0);
                     refused += int(socket.readAll().count("too many joins waiting"));
                 }
                 while (!stop && clock.elapsed() < (tick + 1) * 100) std::this_thread::sleep_for(std::chrono::milliseconds(5));
             }
             other.join();
             std::printf("realtime_private_joins_other_join_p95_ms=%.1f\nrealtime_private_joins_other_joins_failed=%d/%zu\n",
                         bench::percentile(joins, 95), joinsFailed, joins.size() + size_t(joinsFailed));
         }},
    };
}

// ---- A flood of refused realtime joins from many addresses ----

const int kRefusedJoinAddresses = bench::sized(16, 2);
const int kRefusedJoinSocketsEach = bench::sized(3, 1);
const int kRefusedJoinThreads = bench::sized(4, 1);
constexpr int kJoinsPerWrite = 50;
constexpr qint64 kMaxUnsentBytes = 256 * 1024;  // the flood's own backlog: past it a socket waits for the hub to read

struct RefusedJoinSetup {
    QUrl url;
    QByteArray anonKey;
    QByteArray host;  // " HTTP/1.1\r\nHost: ...\r\napikey: ...\r\n"
    QByteArray otherToken;
    QByteArray otherAddress;
    QByteArray deckId;  // the other user's deck, whose changes she follows
};

// 50 private joins of fresh topics in one write.
QByteArray privateJoins(int socket, qint64& counter) {
    QByteArray burst;
    for (int k = 0; k < kJoinsPerWrite; ++k, ++counter)
        burst += bench::maskedTextFrame(
            R"({"topic":"realtime:refused-)" + QByteArray::number(socket) + '-' + QByteArray::number(counter) +
            R"(","event":"phx_join","payload":{"config":{"private":true}},"ref":")" + QByteArray::number(counter) + "\"}");
    return burst;
}

// The other user's socket following her deck's row changes, or nullptr.
std::unique_ptr<QTcpSocket> followDeck(const RefusedJoinSetup& setup, QByteArray& buffer) {
    auto socket = std::make_unique<QTcpSocket>();
    if (!bench::openRealtimeSocket(*socket, setup.url, setup.anonKey, setup.otherAddress, buffer)) return nullptr;
    const QByteArray join = R"({"topic":"realtime:deck-)" + setup.deckId + R"(","event":"phx_join","payload":{"access_token":")" +
                            setup.otherToken + R"(","config":{"postgres_changes":[{"event":"UPDATE","schema":"public",)"
                            R"("table":"presentations","filter":"id=eq.)" + setup.deckId + R"("}]}},"ref":"1"})";
    socket->write(bench::maskedTextFrame(join));
    while (!buffer.contains("phx_reply")) {
        if (!socket->waitForReadyRead(10000)) return nullptr;
        buffer += socket->readAll();
    }
    if (!buffer.contains("\"status\":\"ok\"")) return nullptr;
    buffer.clear();
    return socket;
}

std::vector<NamedFlood> refusedJoinFloods(const RefusedJoinSetup& setup) {
    return {
        {"realtime_refused_joins",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // 16 addresses, three sockets each, every write 50 private joins, as fast as the hub
             // reads them; most are refused (their checks are full). Meanwhile the other user joins
             // a channel on a new socket every 100 ms and renames her deck every 200 ms, timing
             // each join and each change's arrival.
             std::atomic<qint64> sent{0};
             std::vector<std::thread> flooders;
             for (int t = 0; t < kRefusedJoinThreads; ++t)
                 flooders.emplace_back([&, t] {
                     std::vector<std::unique_ptr<QTcpSocket>> sockets;
                     std::vector<int> ids;
                     const int count = kRefusedJoinAddresses * kRefusedJoinSocketsEach;
                     for (int i = t; i < count && !stop; i += kRefusedJoinThreads) {
                         const QByteArray source = "127.0.0." + QByteArray::number(80 + i % kRefusedJoinAddresses);
                         auto socket = std::make_unique<QTcpSocket>();
                         QByteArray rest;
                         if (!bench::openRealtimeSocket(*socket, setup.url, setup.anonKey, source, rest)) {
                             ++refused;
                             continue;
                         }
                         sockets.push_back(std::move(socket));
                         ids.push_back(i);
                     }
                     qint64 counter = 0;
                     while (!stop) {
                         bool wrote = false;
                         for (size_t s = 0; s < sockets.size() && !stop; ++s) {
                             QTcpSocket& socket = *sockets[s];
                             if (socket.state() != QAbstractSocket::ConnectedState) continue;
                             if (socket.bytesToWrite() < kMaxUnsentBytes) {
                                 socket.write(privateJoins(ids[s], counter));
                                 sent += kJoinsPerWrite;
                                 wrote = true;
                             }
                             socket.waitForBytesWritten(0);
                             // Replies are read and dropped, so that the socket is no slow subscriber.
                             socket.waitForReadyRead(0);
                             refused += int(socket.readAll().count("too many joins waiting"));
                         }
                         // Every socket has its backlog: the hub reads no faster for being pressed.
                         if (!wrote) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     }
                 });

             std::vector<double> joins, changes;
             int joinsRefused = 0, changesLost = 0;
             std::thread joiner([&] {
                 for (int n = 0; !stop; ++n) {
                     QTcpSocket socket;
                     QElapsedTimer timer;
                     timer.start();
                     if (bench::joinRealtime(socket, setup.url, setup.anonKey, setup.otherToken,
                                             "refused-joins-other-" + QByteArray::number(n), setup.otherAddress))
                         joins.push_back(double(timer.nsecsElapsed()) / 1e6);
                     else ++joinsRefused;
                     std::this_thread::sleep_for(std::chrono::milliseconds(100));
                 }
             });
             QByteArray buffer;
             const std::unique_ptr<QTcpSocket> following = followDeck(setup, buffer);
             if (!following) ++changesLost;
             bench::BenchConnection writes(setup.url, setup.otherAddress);
             const QByteArray rename = "PATCH /rest/v1/presentations?id=eq." + setup.deckId + setup.host +
                                       "Authorization: Bearer " + setup.otherToken + "\r\nContent-Type: application/json\r\n";
             for (int n = 0; following && !stop; ++n) {
                 const QByteArray name = "Deck " + QByteArray::number(n);
                 QElapsedTimer timer;
                 timer.start();
                 if (writes.request(rename, R"({"name":")" + name + "\"}") / 100 != 2) {
                     ++changesLost;
                     continue;
                 }
                 while (!buffer.contains("\"" + name + "\"") && !timer.hasExpired(10'000)) {
                     following->waitForReadyRead(100);
                     buffer += following->readAll();
                 }
                 if (buffer.contains("\"" + name + "\"")) changes.push_back(double(timer.nsecsElapsed()) / 1e6);
                 else ++changesLost;
                 buffer.clear();
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
             }
             joiner.join();
             for (std::thread& flooder : flooders) flooder.join();
             std::printf("realtime_refused_joins_flood_joins_sent=%lld\nrealtime_refused_joins_other_joins_p95_ms=%.1f\n"
                         "realtime_refused_joins_other_joins_refused=%d/%zu\nrealtime_refused_joins_other_change_p95_ms=%.1f\n"
                         "realtime_refused_joins_other_changes_lost=%d/%zu\n",
                         static_cast<long long>(sent.load()), bench::percentile(joins, 95), joinsRefused,
                         joins.size() + size_t(joinsRefused), bench::percentile(changes, 95), changesLost,
                         changes.size() + size_t(changesLost));
         }},
    };
}

// ---- Floods of the gate: whole bodies whose senders go at once, bodies announced and sent slowly, busy connections and half-sent heads ----

const int kPostersPerAddress = bench::sized(4, 1);
const int kSlowBodyAddresses = bench::sized(16, 2);
const int kSlowBodiesPerAddress = bench::sized(8, 1);  // of each kind: without an account, of the flooder
const int kSlowUploadsPerAddress = bench::sized(4, 1);
const int kBusyPerAddress = bench::sized(64, 2);
const int kHalfHeadsPerAddress = bench::sized(140, 4);

// A connection from `source` that has sent `bytes`, or an unconnected one.
std::unique_ptr<QTcpSocket> sentFrom(const QUrl& url, int source, const QByteArray& bytes) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(source)));
    socket->connectToHost(url.host(), quint16(url.port()));
    if (!socket->waitForConnected(10000)) return socket;
    socket->write(bytes);
    while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(10000)) {
    }
    return socket;
}

std::vector<NamedFlood> gateFloods(const MemoryFloodSetup& setup) {
    const QByteArray body = R"({"p_query":")" + QByteArray(2 * 1024 * 1024 - 16, 'q') + R"("})";
    const QByteArray post = "POST /rest/v1/rpc/search_presentations" + setup.host +
                            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const QByteArray refresh = "POST /auth/v1/token?grant_type=refresh_token" + setup.host + "Content-Type: application/json\r\n";
    return {
        {"posts_then_close",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // Whole 2 MB procedure calls without an account from four addresses, each connection
             // closed as soon as its request is sent.
             std::vector<std::thread> senders;
             for (int i = 0; i < 4 * kPostersPerAddress; ++i)
                 senders.emplace_back([&, i] {
                     while (!stop) {
                         const auto socket = sentFrom(setup.url, 30 + i % 4, post);
                         if (socket->state() != QAbstractSocket::ConnectedState) ++refused;
                         socket->close();
                     }
                 });
             for (std::thread& sender : senders) sender.join();
         }},
        {"slow_bodies",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From sixteen addresses: procedure calls without an account and writes of one account
             // announcing 2 MB, and its uploads announcing 50 MB, each sending 1 KB and then a byte
             // every quarter second, announced again whenever the gateway ends one. Meanwhile the
             // other user writes a row of its own every 50 ms and uploads 10 KB every tenth time.
             const QByteArray announced = "Content-Type: application/json\r\nContent-Length: " +
                                          QByteArray::number(2 * 1024 * 1024) + "\r\n\r\n";
             const QByteArray asFlooder = "Authorization: Bearer " + setup.flooderToken + "\r\n";
             std::vector<QByteArray> heads;
             for (int i = 0; i < kSlowBodiesPerAddress; ++i) {
                 heads.push_back("POST /rest/v1/rpc/search_presentations" + setup.host + announced);
                 heads.push_back("PATCH /rest/v1/presentations?name=eq.none" + setup.host + asFlooder + announced);
             }
             for (int i = 0; i < kSlowUploadsPerAddress; ++i)
                 heads.push_back("POST /storage/v1/object/presentation-sources/flood/held-" + QByteArray::number(i) + ".pdf" +
                                 setup.host + asFlooder + "Content-Type: application/pdf\r\nContent-Length: " +
                                 QByteArray::number(50 * 1024 * 1024) + "\r\n\r\n");
             std::vector<std::thread> senders;
             for (int a = 0; a < kSlowBodyAddresses; ++a)
                 senders.emplace_back([&, a] {
                     std::vector<std::unique_ptr<QTcpSocket>> held(heads.size());
                     while (!stop) {
                         for (size_t i = 0; i < held.size() && !stop; ++i) {
                             if (held[i] && held[i]->state() == QAbstractSocket::ConnectedState) {
                                 held[i]->write(" ");
                                 held[i]->flush();
                                 held[i]->waitForReadyRead(0);
                                 continue;
                             }
                             if (held[i]) ++refused;  // the gateway ended it (408 for its rate, or a refusal)
                             held[i] = sentFrom(setup.url, 50 + a, heads[i] + QByteArray(1024, ' '));
                         }
                         std::this_thread::sleep_for(std::chrono::milliseconds(250));
                     }
                 });
             std::vector<double> writes, uploads;
             int writesFailed = 0, uploadsFailed = 0;
             bench::BenchConnection own(setup.url, setup.otherAddress);
             const QByteArray asOther = "Authorization: Bearer " + setup.otherToken + "\r\n";
             for (int n = 0; !stop; ++n) {
                 QElapsedTimer timer;
                 timer.start();
                 const bool upload = n % 10 == 9;
                 const int status =
                     upload ? own.request("POST /storage/v1/object/presentation-sources/" + setup.otherId + "/bench.pdf" +
                                              setup.host + asOther + "Content-Type: application/pdf\r\nx-upsert: true\r\n",
                                          QByteArray(10 * 1024, 'u'))
                            : own.request("PATCH /rest/v1/user_profiles?user_id=eq." + setup.otherId + setup.host + asOther +
                                              "Content-Type: application/json\r\n",
                                          R"({"display_name":"Other )" + QByteArray::number(n) + "\"}");
                 const double ms = double(timer.nsecsElapsed()) / 1e6;
                 if (upload) {
                     if (status == 200) uploads.push_back(ms);
                     else ++uploadsFailed;
                 } else {
                     if (status == 200 || status == 204) writes.push_back(ms);
                     else ++writesFailed;
                 }
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
             for (std::thread& sender : senders) sender.join();
             std::printf("slow_bodies_other_write_p95_ms=%.1f\nslow_bodies_other_writes_failed=%d/%zu\n"
                         "slow_bodies_other_upload_p95_ms=%.1f\nslow_bodies_other_uploads_failed=%d/%zu\n",
                         bench::percentile(writes, 95), writesFailed, writes.size() + size_t(writesFailed),
                         bench::percentile(uploads, 95), uploadsFailed, uploads.size() + size_t(uploadsFailed));
         }},
        {"busy_connections_and_half_heads",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From five addresses without an account: connections kept busy with made-up refresh
             // grants, and heads half sent, sent again whenever the gateway closes them.
             std::vector<std::thread> busy;
             for (int a = 0; a < 5; ++a)
                 busy.emplace_back([&, a] {
                     onConnections(kBusyPerAddress, setup.url, "127.0.0." + QByteArray::number(40 + a), stop,
                                   [&](bench::BenchConnection& connection, int, int) {
                                       const QByteArray grant = jsonOf({{QStringLiteral("refresh_token"), QString::fromLatin1(madeUp())}});
                                       if (connection.request(refresh, grant) == 0) ++refused;
                                   });
                 });
             std::vector<std::unique_ptr<QTcpSocket>> halves(size_t(5 * kHalfHeadsPerAddress));
             while (!stop) {
                 for (size_t i = 0; i < halves.size() && !stop; ++i) {
                     if (halves[i] && halves[i]->state() == QAbstractSocket::ConnectedState) {
                         halves[i]->waitForReadyRead(0);
                         continue;
                     }
                     if (halves[i]) ++refused;
                     halves[i] = sentFrom(setup.url, 40 + int(i % 5), "GET /rest/v1/presentations HTTP/1.1\r\nHost: 127.0.0.1\r\n");
                 }
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
             for (std::thread& thread : busy) thread.join();
         }},
    };
}

// ---- Floods of pipelined refusals ----

const int kSpreadRefusalConnections = bench::sized(8, 2);
constexpr qsizetype kPipelinedBytes = 64 * 1024;  // sent ahead at a time, as one read of the gateway takes

// What those floods need of the run: the other user's deck, opened on a new connection.
struct RefusalFloodSetup {
    QUrl url;
    QByteArray otherAddress;
    QByteArray deckRead;    // request heads, up to the Content-Length a BenchConnection adds
    QByteArray slidesRead;
};

// Pipelines `request` from `source`, 64 KB ahead at a time, taking the answers as they come and
// connecting again whenever the gateway closes the connection, until `stop`.
void pipelineRefusals(const QUrl& url, const QByteArray& source, const QByteArray& request, std::atomic<bool>& stop,
                      std::atomic<qint64>& answers, std::atomic<qint64>& connections) {
    const QByteArray ahead = request.repeated(int(kPipelinedBytes / request.size()));
    while (!stop) {
        QTcpSocket socket;
        socket.bind(QHostAddress(QString::fromLatin1(source)));
        socket.connectToHost(url.host(), quint16(url.port()));
        if (!socket.waitForConnected(10000)) continue;
        ++connections;
        QByteArray carry;  // the end of the last read, where a status line may have begun
        while (!stop && socket.state() == QAbstractSocket::ConnectedState) {
            if (socket.bytesToWrite() < ahead.size()) socket.write(ahead);
            socket.waitForReadyRead(10);
            const QByteArray got = carry + socket.readAll();
            answers += got.count("HTTP/1.1 ");
            carry = got.right(8);  // shorter than a status line's start: none is counted twice
        }
    }
}

// The other user's deck opened on a new connection every 50 ms until `stop`: its row, then its slides.
std::vector<double> timeDeckOpens(const RefusalFloodSetup& setup, std::atomic<bool>& stop, int& failed) {
    std::vector<double> times;
    while (!stop) {
        QElapsedTimer timer;
        timer.start();
        bench::BenchConnection connection(setup.url, setup.otherAddress);
        if (connection.request(setup.deckRead) == 200 && connection.request(setup.slidesRead) == 200)
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        else ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return times;
}

std::vector<NamedFlood> refusalFloods(const RefusalFloodSetup& setup) {
    // Each refused at the gate before any worker: a route that is none (404), no API key (401).
    const QByteArray noRoute = "GET / HTTP/1.1\r\n\r\n";
    const QByteArray noKey = "GET /rest/v1/slides HTTP/1.1\r\n\r\n";
    // Runs `connections` pipelining connections, from `source(i)` with `request(i)`, beside the
    // other user opening its deck, and prints what each side saw.
    const auto flood = [setup](QByteArray name, int connections, std::function<QByteArray(int)> source,
                               std::function<QByteArray(int)> request) {
        return NamedFlood{name, [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
            std::atomic<qint64> answers{0}, opened{0};
            QElapsedTimer clock;
            clock.start();
            std::vector<std::thread> flooders;
            for (int i = 0; i < connections; ++i)
                flooders.emplace_back([&, i] { pipelineRefusals(setup.url, source(i), request(i), stop, answers, opened); });
            int deckOpensFailed = 0;
            const std::vector<double> deckOpens = timeDeckOpens(setup, stop, deckOpensFailed);
            for (std::thread& flooder : flooders) flooder.join();
            const double seconds = double(clock.elapsed()) / 1000.0;
            refused = int(std::min<qint64>(answers, std::numeric_limits<int>::max()));
            std::printf("%s_answers_per_s=%.0f\n%s_connections_per_s=%.0f\n%s_other_deck_open_p95_ms=%.1f\n"
                        "%s_other_deck_opens_failed=%d/%zu\n",
                        name.constData(), double(answers) / seconds, name.constData(), double(opened) / seconds,
                        name.constData(), bench::percentile(deckOpens, 95), name.constData(), deckOpensFailed,
                        deckOpens.size() + size_t(deckOpensFailed));
        }};
    };
    return {
        // Two connections from one address, of requests with no route.
        flood("pipelined_refusals", 2, [](int) { return QByteArray("127.0.0.50"); }, [=](int) { return noRoute; }),
        // Eight connections from eight addresses, half with no route and half with no API key.
        flood("pipelined_refusals_spread", kSpreadRefusalConnections,
              [](int i) { return "127.0.0." + QByteArray::number(51 + i); }, [=](int i) { return i % 2 ? noKey : noRoute; }),
    };
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        BackendClient client(QUrl(standIn.url), standIn.anonKey, options);
        const AuthSession flooder = test::awaitTask(bench::signIn(client, network, QStringLiteral("flood@example.com")));
        const AuthSession other = test::awaitTask(bench::signIn(client, network, QStringLiteral("other@example.com")));
        const QByteArray flooderId = flooder.user.id.toString(QUuid::WithoutBraces).toLatin1();
        // The large rows are another account's, so that the earlier floods read what they did.
        const AuthSession large = test::awaitTask(bench::signIn(client, network, QStringLiteral("large@example.com")));
        OtherUser me{other.user.id.toString(QUuid::WithoutBraces).toLatin1(), "other@example.com", other.accessToken,
                     other.refreshToken};
        // The other user works from an address of its own: the floods come from their flooder's.
        const QByteArray otherAddress = bench::crowdAddress(0);
        // The other user's deck of twelve slides, which it opens under the floods of refusals.
        const QByteArray deckId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();

        PGconn* db = PQconnectdb(standIn.databaseConnection.toUtf8().constData());
        if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error("no database connection");
        const QByteArray setup =
            "INSERT INTO public.user_profiles (user_id, display_name) VALUES ('" + me.userId + "', 'Other');"
            "INSERT INTO public.presentations (user_id, name) SELECT '" + flooderId + "', repeat('x', 480) || n "
            "FROM generate_series(1, " + QByteArray::number(kHeavyRows) + ") n;"
            "INSERT INTO public.presentations (id, user_id, name) VALUES ('" + deckId + "', '" + me.userId + "', 'Deck');"
            "INSERT INTO public.slides (presentation_id, slide_number, title, notes) SELECT '" + deckId + "', n, "
            "'Slide ' || n, repeat('n', 400) FROM generate_series(0, 11) n;";
        PGresult* made = PQexec(db, setup.constData());
        const bool madeOk = PQresultStatus(made) == PGRES_COMMAND_OK;
        PQclear(made);
        if (madeOk) {
            addLargeRows(db, large.user.id.toString(QUuid::WithoutBraces).toLatin1());
            addThrowawayAccounts(db, "flood@example.com");
        }
        PQfinish(db);
        if (!madeOk) throw std::runtime_error("could not prepare the rows");

        const QUrl url(standIn.url);
        const QByteArray host = " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + standIn.anonKey + "\r\n";
        const auto bearer = [&](const QByteArray& token) { return host + "Authorization: Bearer " + token + "\r\n"; };
        const QByteArray otherRead = "GET /rest/v1/user_profiles?select=*&user_id=eq." + me.userId + bearer(me.accessToken);
        const QByteArray flooderCheap = "GET /rest/v1/user_profiles?select=user_id&limit=1" + bearer(flooder.accessToken);
        // Seven copies of a 480-character name make each row about 4 KB of JSON.
        const QByteArray heavyRead = "GET /rest/v1/presentations?select=*,a:name,b:name,c:name,d:name,e:name,f:name"
                                     + bearer(flooder.accessToken);
        const QByteArray json = "Content-Type: application/json\r\n";
        const QByteArray otherGrant = QJsonDocument(QJsonObject{{QStringLiteral("email"), QString::fromLatin1(me.email)},
                                                                {QStringLiteral("password"), QStringLiteral("bench-password")}})
                                          .toJson(QJsonDocument::Compact);
        {
            // Her client keeps the device token of a sign-in with her password.
            bench::BenchConnection connection(url, otherAddress);
            QByteArray answerHead;
            connection.request("POST /auth/v1/token?grant_type=password" + host + json, otherGrant, nullptr, &answerHead);
            me.deviceCookie = bench::deviceCookieOf(answerHead);
            if (me.deviceCookie.isEmpty()) throw std::runtime_error("the other user's sign-in gave no device token");
        }

        // Her sign-ins are a user's: a known device signs in with its token rarely, and the gateway
        // counts an account's token sign-ins past a small rate (a burst of three, then one in 20 s)
        // as unproven, so a token sign-in every second would time the unproven path under the
        // token's name. She brings her token while her account's rate has room for it (kept here
        // from the shipped rate, as her client would keep to it), and signs in without it
        // otherwise. She signs in as often as an address may and still count as holding little
        // of the sign-in workers (every 4 s), the most a client that is no flood does; a real
        // user signs in far less often.
        const backend::AuthLimits shippedAuth;
        const qint64 signInEveryMs = qint64(1000 / backend::HttpLimits().lightWorkerStartsPerSecond);
        double provenLeft = shippedAuth.provenSignInBurst;
        QElapsedTimer sinceProven;
        sinceProven.start();
        const auto mayProve = [&] {
            provenLeft = std::min<double>(shippedAuth.provenSignInBurst,
                                          provenLeft + double(sinceProven.restart()) / 1000.0 * shippedAuth.provenSignInsPerSecond);
            if (provenLeft < 1) return false;
            provenLeft -= 1;
            return true;
        };
        // The other user's work during one flood, until `stop`.
        const auto watch = [&](std::atomic<bool>& stop, Seen& seen, const QByteArray& name) {
            bench::BenchConnection kept(url, otherAddress);
            bench::BenchConnection auth(url, otherAddress);
            QElapsedTimer timer;
            QElapsedTimer sinceAuth;  // invalid until the first round, which begins with one
            QElapsedTimer sinceSignIn;
            while (!stop) {
                timer.start();
                const int status = kept.request(otherRead);
                if (status == 200) seen.reads.push_back(double(timer.nsecsElapsed()) / 1e6);
                else ++seen.failures;
                // About once a second: within what one account may ask of the sign-in routes.
                if (!sinceAuth.isValid() || sinceAuth.hasExpired(1000)) {
                    sinceAuth.start();
                    bench::BenchConnection fresh(url, otherAddress);
                    ++seen.newConnections;
                    if (fresh.request(otherRead) != 200) ++seen.newConnectionsFailed;
                    if (!sinceSignIn.isValid() || sinceSignIn.hasExpired(signInEveryMs)) {
                        sinceSignIn.start();
                        const bool proven = mayProve();
                        const QByteArray cookie = proven ? "Cookie: " + me.deviceCookie + "\r\n" : QByteArray();
                        timer.start();
                        if (auth.request("POST /auth/v1/token?grant_type=password" + host + json + cookie, otherGrant) == 200)
                            (proven ? seen.signIns : seen.signInsWithoutToken).push_back(double(timer.nsecsElapsed()) / 1e6);
                        else ++seen.failures;
                    }
                    QByteArray answer;
                    timer.start();
                    const int refreshed = auth.request("POST /auth/v1/token?grant_type=refresh_token" + host + json,
                                                       R"({"refresh_token":")" + me.refreshToken + "\"}", &answer);
                    if (refreshed == 200) {
                        seen.refreshes.push_back(double(timer.nsecsElapsed()) / 1e6);
                        me.refreshToken = QJsonDocument::fromJson(answer)[QStringLiteral("refresh_token")].toString().toLatin1();
                    } else {
                        ++seen.failures;
                    }
                    QTcpSocket socket;
                    ++seen.joins;
                    timer.start();
                    if (bench::joinRealtime(socket, url, standIn.anonKey, me.accessToken, "other-" + name, otherAddress))
                        seen.joinTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
                    else ++seen.joinsFailed;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };

        struct Flood {
            QByteArray name;
            std::function<void(std::atomic<bool>& stop, std::atomic<int>& refused)> run;
        };
        std::vector<Flood> floods{
            {"connections",
             [&](std::atomic<bool>& stop, std::atomic<int>& refused) {
                 std::vector<std::unique_ptr<bench::BenchConnection>> held;
                 for (int i = 0; i < kHeldConnections && !stop; ++i) {
                     held.push_back(std::make_unique<bench::BenchConnection>(url));
                     if (held.back()->request(flooderCheap) != 200) ++refused;
                 }
                 // One cheap request every five seconds or so on each keeps them alive.
                 while (!stop) {
                     for (auto& connection : held) {
                         if (stop) break;
                         if (connection->socket().state() == QAbstractSocket::ConnectedState &&
                             connection->request(flooderCheap) != 200)
                             ++refused;
                     }
                     for (int wait = 0; wait < 100 && !stop; ++wait)
                         std::this_thread::sleep_for(std::chrono::milliseconds(50));
                 }
             }},
            {"heavy_reads",
             [&](std::atomic<bool>& stop, std::atomic<int>& refused) {
                 std::vector<std::thread> readers;
                 for (int i = 0; i < kHeavyReaders; ++i)
                     readers.emplace_back([&] {
                         bench::BenchConnection connection(url);
                         while (!stop)
                             if (connection.request(heavyRead) != 200) ++refused;
                     });
                 for (std::thread& reader : readers) reader.join();
             }},
            {"realtime_sockets",
             [&](std::atomic<bool>& stop, std::atomic<int>& refused) {
                 std::vector<std::unique_ptr<QTcpSocket>> sockets;
                 for (int i = 0; i < kSockets && !stop; ++i) {
                     sockets.push_back(std::make_unique<QTcpSocket>());
                     if (!bench::joinRealtime(*sockets.back(), url, standIn.anonKey, flooder.accessToken,
                                       "flood-" + QByteArray::number(i)))
                         ++refused;
                 }
                 while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }},
            {"sign_ups",
             [&](std::atomic<bool>& stop, std::atomic<int>& refused) {
                 std::vector<std::thread> senders;
                 for (int i = 0; i < kSignUpConnections; ++i)
                     senders.emplace_back([&, i] {
                         bench::BenchConnection connection(url);
                         for (int n = 0; !stop; ++n) {
                             const QByteArray body = R"({"email":"throwaway-)" + QByteArray::number(i) + '-' +
                                                     QByteArray::number(n) + '-' +
                                                     QByteArray::number(QRandomGenerator::global()->generate()) +
                                                     R"(@example.com","password":"throwaway-password"})";
                             if (connection.request("POST /auth/v1/signup" + host + json, body) != 200) ++refused;
                         }
                     });
                 for (std::thread& sender : senders) sender.join();
             }},
        };

        for (NamedFlood& flood : authFloods(url, host, "flood@example.com")) floods.push_back({flood.name, std::move(flood.run)});
        for (NamedFlood& flood : accountReadFloods(url, host, signInThrowaways(url, host, kReadingAccounts)))
            floods.push_back({flood.name, std::move(flood.run)});
        for (NamedFlood& flood : deviceTokenFloods(url, standIn.anonKey, host)) floods.push_back({flood.name, std::move(flood.run)});
        for (NamedFlood& flood : memoryFloods({url, standIn.anonKey, large.accessToken, me.accessToken, host}))
            floods.push_back({flood.name, std::move(flood.run)});
        for (NamedFlood& flood : realtimeJoinFloods({url, standIn.anonKey, me.accessToken, otherAddress}))
            floods.push_back({flood.name, std::move(flood.run)});
        for (NamedFlood& flood : refusedJoinFloods({url, standIn.anonKey, host, me.accessToken, otherAddress, deckId}))
            floods.push_back({flood.name, std::move(flood.run)});
        for (NamedFlood& flood : gateFloods({url, standIn.anonKey, large.accessToken, me.accessToken, host, me.userId, otherAddress}))
            floods.push_back({flood.name, std::move(flood.run)});
        const RefusalFloodSetup refusals{url, otherAddress, "GET /rest/v1/presentations?select=*&id=eq." + deckId + bearer(me.accessToken),
                                         "GET /rest/v1/slides?select=*&presentation_id=eq." + deckId + "&order=slide_number" +
                                             bearer(me.accessToken)};
        for (NamedFlood& flood : refusalFloods(refusals)) floods.push_back({flood.name, std::move(flood.run)});
        const bench::GateFloodSetup gate{url, host, signInThrowaways(url, host, 4), me.accessToken, me.userId, otherAddress};
        for (auto* floodsOf : {&bench::frontLoadedBodyFloods, &bench::fullServerChurnFloods, &bench::spreadRefusalFloods})
            for (bench::GateFlood& flood : (*floodsOf)(gate)) floods.push_back({flood.name, std::move(flood.run)});
        const bench::SignInFloodSetup signIns{url, host, throwawayEmail, kThrowawayAccounts, "bench-password"};
        for (auto& [name, run] : bench::sharedQueueCancelFloods(signIns)) floods.push_back({name, std::move(run)});
        for (auto& [name, run] : bench::tokenSignInFloods(signIns)) floods.push_back({name, std::move(run)});

        Seen all;
        // TAMVELO_BENCH_FLOOD=<name>[,<name>...] runs those floods alone.
        const QList<QByteArray> only = qgetenv("TAMVELO_BENCH_FLOOD").split(',');
        for (const Flood& flood : floods) {
            if (only != QList<QByteArray>{QByteArray()} && !only.contains(flood.name)) continue;
            bench::FloodMeter meter(standIn.process.processId(), scratch.path());
            std::atomic<bool> stop{false};
            std::atomic<int> refused{0};
            Seen seen;
            std::thread flooding([&] { flood.run(stop, refused); });
            std::this_thread::sleep_for(std::chrono::milliseconds(kBuildUpMs));  // the flood builds up
            std::atomic<bool> watchStop{false};
            std::thread watching([&] { watch(watchStop, seen, flood.name); });
            std::this_thread::sleep_for(std::chrono::milliseconds(kFloodMs));
            watchStop = true;
            watching.join();
            stop = true;
            flooding.join();
            meter.stop();
            meter.print(flood.name);
            std::printf("%s_other_signin_without_token_p95_ms=%.1f\n", flood.name.constData(),
                        bench::percentile(seen.signInsWithoutToken, 95));
            std::printf("%s_flood_refused=%d\n%s_other_read_p95_ms=%.1f\n%s_other_signin_p95_ms=%.1f\n"
                        "%s_other_refresh_p95_ms=%.1f\n%s_other_new_connections_failed=%d/%d\n"
                        "%s_other_realtime_joins_failed=%d/%d\n%s_other_join_p95_ms=%.1f\n%s_other_failures=%d\n",
                        flood.name.constData(), refused.load(), flood.name.constData(), bench::percentile(seen.reads, 95),
                        flood.name.constData(), bench::percentile(seen.signIns, 95), flood.name.constData(),
                        bench::percentile(seen.refreshes, 95), flood.name.constData(), seen.newConnectionsFailed,
                        seen.newConnections, flood.name.constData(), seen.joinsFailed, seen.joins,
                        flood.name.constData(), bench::percentile(seen.joinTimes, 95), flood.name.constData(), seen.failures);
            std::fflush(stdout);
            all.reads.insert(all.reads.end(), seen.reads.begin(), seen.reads.end());
            all.signIns.insert(all.signIns.end(), seen.signIns.begin(), seen.signIns.end());
            all.signIns.insert(all.signIns.end(), seen.signInsWithoutToken.begin(), seen.signInsWithoutToken.end());
            all.refreshes.insert(all.refreshes.end(), seen.refreshes.begin(), seen.refreshes.end());
            all.joinTimes.insert(all.joinTimes.end(), seen.joinTimes.begin(), seen.joinTimes.end());
            all.newConnections += seen.newConnections;
            all.newConnectionsFailed += seen.newConnectionsFailed;
            all.joins += seen.joins;
            all.joinsFailed += seen.joinsFailed;
            all.failures += seen.failures;
        }
        const double rss = bench::peakRssMb(standIn.process.processId());
        std::printf("other_read_p95_ms=%.1f\nother_signin_p95_ms=%.1f\nother_refresh_p95_ms=%.1f\n"
                    "other_failures=%d\nother_new_connections_failed=%d\nother_realtime_joins_failed=%d\n"
                    "other_join_p95_ms=%.1f\ngateway_peak_rss_mb=%.0f\n",
                    bench::percentile(all.reads, 95), bench::percentile(all.signIns, 95),
                    bench::percentile(all.refreshes, 95), all.failures, all.newConnectionsFailed, all.joinsFailed,
                    bench::percentile(all.joinTimes, 95), rss);
        const bool met = bench::percentile(all.reads, 95) <= 50 && bench::percentile(all.signIns, 95) <= 200 &&
                         bench::percentile(all.refreshes, 95) <= 200 && all.newConnectionsFailed == 0 &&
                         all.joinsFailed == 0 && rss < 1024;
        return met || bench::smokeRun() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_fair_share: %s\n", error.what());
        return 1;
    }
}
