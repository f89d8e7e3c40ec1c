#include "FairShareSignInFloods.h"

#include "BenchConnection.h"
#include "BenchSize.h"
#include "BenchStandIn.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>

namespace tamvelo::bench {

namespace {

constexpr int kFirstCrowdAddress = 500;  // of the crowd's, past the other floods'

QByteArray grantBody(const QByteArray& email, const QByteArray& password) {
    return QJsonDocument(QJsonObject{{QStringLiteral("email"), QString::fromLatin1(email)},
                                     {QStringLiteral("password"), QString::fromLatin1(password)}})
        .toJson(QJsonDocument::Compact);
}

QByteArray grantHead(const QByteArray& host) {
    return "POST /auth/v1/token?grant_type=password" + host + "Content-Type: application/json\r\n";
}

struct SignedIn {
    QByteArray deviceCookie;
    QByteArray accessToken;
};

// A password sign-in of the n-th account from `source`: its device token and access token.
SignedIn signInAccount(const SignInFloodSetup& setup, int n, const QByteArray& source) {
    BenchConnection connection(setup.url, source);
    QByteArray answer, head;
    if (connection.request(grantHead(setup.host), grantBody(setup.accountEmail(n), setup.password), &answer, &head) != 200)
        throw std::runtime_error("a flood account could not sign in");
    return {deviceCookieOf(head), QJsonDocument::fromJson(answer)[QStringLiteral("access_token")].toString().toLatin1()};
}

// A request sent on a new connection from `source` that closes after its answer.
std::unique_ptr<QTcpSocket> sendFrom(const QUrl& url, const QByteArray& source, const QByteArray& head, const QByteArray& body) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QString::fromLatin1(source)));
    socket->connectToHost(url.host(), quint16(url.port()));
    if (!socket->waitForConnected(10000)) return socket;
    socket->write(head + "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->flush();
    return socket;
}

// The status of the answer on a socket sent by sendFrom, once its head came; 0 when none did.
int statusOf(QTcpSocket& socket) {
    QByteArray got;
    while (!got.contains("\r\n\r\n") && socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(30000)) break;
        got += socket.readAll();
    }
    got += socket.readAll();
    return got.startsWith("HTTP/1.1 ") ? got.mid(9, 3).toInt() : 0;
}

}  // namespace

std::vector<std::pair<QByteArray, FloodRun>> sharedQueueCancelFloods(const SignInFloodSetup& setup) {
    constexpr auto kSource = "127.0.0.61";
    const int account = setup.accounts - 1;
    const SignedIn own = signInAccount(setup, account, kSource);
    return {
        {"shared_queue_cancel",
         [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
             // From one address with one account: two proven sign-ins a moment apart, a third
             // without its token, the account's read, and the read's connection reset once the
             // first sign-in has its answer; again and again.
             const QByteArray grant = grantHead(setup.host);
             const QByteArray body = grantBody(setup.accountEmail(account), setup.password);
             const QByteArray proven = grant + "Cookie: " + own.deviceCookie + "\r\n";
             const QByteArray read = "GET /rest/v1/presentations?select=id&limit=1" + setup.host + "Authorization: Bearer " +
                                     own.accessToken + "\r\n";
             int rounds = 0;
             while (!stop) {
                 const auto first = sendFrom(setup.url, kSource, proven, body);
                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                 const auto second = sendFrom(setup.url, kSource, proven, body);
                 const auto third = sendFrom(setup.url, kSource, grant, body);
                 const auto reading = sendFrom(setup.url, kSource, read, {});
                 if (statusOf(*first) != 200) ++refused;
                 const linger now{1, 0};
                 ::setsockopt(int(reading->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                 reading->abort();
                 for (QTcpSocket* socket : {second.get(), third.get()})
                     if (statusOf(*socket) != 200) ++refused;
                 ++rounds;
             }
             std::printf("shared_queue_cancel_rounds=%d\n", rounds);
         }},
    };
}

std::vector<std::pair<QByteArray, FloodRun>> tokenSignInFloods(const SignInFloodSetup& setup) {
    const std::vector<int> sizes = sized(std::vector<int>{8, 32, 128}, std::vector<int>{2, 3});
    const int most = sizes.back();
    if (most > setup.accounts - 1) throw std::runtime_error("too few accounts for the token sign-in floods");
    // Each account's device token, from a sign-in from an address of its own.
    std::vector<QByteArray> cookies;
    for (int n = 0; n < most; ++n) cookies.push_back(signInAccount(setup, n, crowdAddress(kFirstCrowdAddress + n)).deviceCookie);
    std::vector<std::pair<QByteArray, FloodRun>> floods;
    for (const int accounts : sizes) {
        for (const bool spread : {false, true}) {
            const QByteArray name = "token_sign_ins_" + QByteArray::number(accounts) + (spread ? "_addresses" : "_one_address");
            floods.emplace_back(name, [=](std::atomic<bool>& stop, std::atomic<int>& refused) {
                // Each account on a connection of its own signs in with its password and its
                // token as fast as it is answered: from one address, or each from its own.
                const QByteArray grant = grantHead(setup.host);
                std::vector<std::thread> threads;
                for (int n = 0; n < accounts; ++n)
                    threads.emplace_back([&, n] {
                        BenchConnection connection(setup.url, spread ? crowdAddress(kFirstCrowdAddress + n) : QByteArray("127.0.0.62"));
                        const QByteArray head = grant + "Cookie: " + cookies[size_t(n)] + "\r\n";
                        const QByteArray body = grantBody(setup.accountEmail(n), setup.password);
                        while (!stop)
                            if (connection.request(head, body) != 200) ++refused;
                    });
                for (std::thread& thread : threads) thread.join();
            });
        }
    }
    return floods;
}

}  // namespace tamvelo::bench
