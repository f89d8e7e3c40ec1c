// Bodies sent almost whole at once, from many addresses of their own: they buy no long stall
// (the least rate holds over the last window too), and while they hold what they sent, the
// last of each room is kept for clients holding little of it, so another user's small sign-in
// and upload get in.
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tamvelo::test;
using tamvelo::backend::HttpAdmission;

namespace {

constexpr qint64 kKiB = 1024;
constexpr int kFirstSource = 20;  // the flood's addresses: 127.0.0.20 and on
constexpr int kFloodAddresses = 12;

// Small rooms, so that twelve addresses fill them: without a user 2 MB of body memory (256 KB
// an address), uploads 4 MB (2 MB an account), a quarter of each kept in reserve; a largest
// upload of 256 KB.
void smallRooms(tamvelo::backend::GatewayConfig& config) {
    tamvelo::backend::HttpLimits& limits = config.limits.http;
    limits.unprovenBodyMemoryBytes = 2048 * kKiB;
    limits.bodyMemoryBytesPerAddress = 256 * kKiB;
    limits.reservedBodyMemoryBytes = 512 * kKiB;
    limits.lightBodyMemoryBytes = 16 * kKiB;
    config.limits.storage.maxObjectBytes = 256 * kKiB;
    limits.uploadBytes = 4096 * kKiB;
    limits.unprovenUploadBytes = 1024 * kKiB;
    limits.uploadBytesPerAddress = 1024 * kKiB;
    limits.uploadBytesPerAccount = 2048 * kKiB;
    limits.reservedUploadBytes = 1024 * kKiB;
    limits.lightUploadBytes = 512 * kKiB;
    // Only the least rate ends a body here: a connection's first request and its idle time are long.
    limits.firstRequestMs = limits.idleMs = 600'000;
    limits.minBytesPerSecond = kKiB;
}

struct Held {
    std::unique_ptr<QTcpSocket> socket;
    QElapsedTimer since;  // its bytes were booked, or it was refused
};

qint64 bytesHeld(const OwnGateway& gateway) {
    const HttpAdmission& books = gateway.server().http().admission();
    return books.bodyBytesHeld(HttpAdmission::Body::Memory) + books.bodyBytesHeld(HttpAdmission::Body::File);
}


// From each flood address: two bodies without a user of 96 KB and two uploads of the largest
// size by turns of three accounts, then smaller ones of each kind that close the gaps they
// leave, each sent whole but its last 16 bytes, every address's of one size before the next
// size. Each is placed once the gateway has booked what it sent, or refused it.
std::vector<Held> frontLoad(const OwnGateway& gateway, const std::vector<SignedInUser>& flooders) {
    const QUrl url(gateway.url());
    const QByteArray head = " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + gateway.anonKey() + "\r\nContent-Type: application/pdf\r\n";
    const auto upload = [&](int n) {
        const SignedInUser& flooder = flooders[size_t(n) % flooders.size()];
        return "POST /storage/v1/object/presentation-sources/" + flooder.userId.toUtf8() + "/held-" + QByteArray::number(n) +
               ".pdf" + head + "Authorization: Bearer " + flooder.accessToken + "\r\n";
    };
    const QByteArray call = "POST /rest/v1/rpc/search_presentations" + head;
    struct Kind {
        bool upload;
        qint64 size;
    };
    std::vector<Kind> kinds{{false, 96 * kKiB}, {false, 96 * kKiB}, {true, 320 * kKiB}, {true, 320 * kKiB}};
    for (const qint64 size : {16 * kKiB, 4 * kKiB, kKiB, qint64(256), qint64(64)}) kinds.push_back({false, size});
    for (const qint64 size : {64 * kKiB, 16 * kKiB, 4 * kKiB, kKiB, qint64(256)}) kinds.push_back({true, size});
    std::vector<Held> held;
    for (const Kind& kind : kinds) {
        for (int source = kFirstSource; source < kFirstSource + kFloodAddresses; ++source) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(source)));
            socket->connectToHost(url.host(), quint16(url.port()));
            const qint64 before = bytesHeld(gateway);
            socket->write((kind.upload ? upload(int(held.size())) : call) + "Content-Length: " + QByteArray::number(kind.size) +
                          "\r\n\r\n" + QByteArray(kind.size - 16, 'f'));
            QTcpSocket* s = socket.get();
            EXPECT_TRUE(runUntil([&] {
                return bytesHeld(gateway) == before + kind.size - 16 || s->bytesAvailable() > 0 ||
                       s->state() == QAbstractSocket::UnconnectedState;
            }));
            held.push_back({std::move(socket), {}});
            held.back().since.start();
        }
    }
    return held;
}

// Within the window past its grace, each front-loaded body is answered (408, or its refusal)
// or closed; before, such a body was owed its whole length at the least rate (96 s and more here).
TEST(FrontLoadedBodiesTest, EndWithinTheWindow) {
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        smallRooms(config);
        config.limits.http.minRateGraceMs = 1000;
        config.limits.http.minRateWindowMs = 1000;
    });
    const GatewayClient standIn;
    std::vector<SignedInUser> flooders;
    for (int i = 0; i < 3; ++i) flooders.push_back(standIn.signInNewUser(QStringLiteral("Flooder")));
    std::vector<Held> held = frontLoad(gateway, flooders);
    std::vector<qint64> endedAfter(held.size(), -1);
    EXPECT_TRUE(runUntil(
        [&] {
            for (size_t i = 0; i < held.size(); ++i) {
                const QTcpSocket& s = *held[i].socket;
                if (endedAfter[i] < 0 && (s.bytesAvailable() > 0 || s.state() == QAbstractSocket::UnconnectedState))
                    endedAfter[i] = held[i].since.elapsed();
            }
            return std::count(endedAfter.begin(), endedAfter.end(), -1) == 0;
        },
        60'000));
    EXPECT_LT(*std::max_element(endedAfter.begin(), endedAfter.end()), 20'000);
    EXPECT_TRUE(runUntil([&] { return bytesHeld(gateway) == 0; }));
}

// While the flood holds what it sent (its grace is long here), a newcomer signs in and another
// user uploads: the flood takes all but the reserve, which only a client holding little may use.
TEST(FrontLoadedBodiesTest, LeaveTheReserveToOthers) {
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        smallRooms(config);
        config.limits.http.minRateGraceMs = 600'000;
    });
    const GatewayClient standIn;
    std::vector<SignedInUser> flooders;
    for (int i = 0; i < 3; ++i) flooders.push_back(standIn.signInNewUser(QStringLiteral("Flooder")));
    const SignedInUser owner = standIn.signInNewUser(QStringLiteral("Owner"));
    std::vector<Held> held = frontLoad(gateway, flooders);
    // The rooms are full but for their reserves (and less than a few pieces read at once).
    const HttpAdmission& books = gateway.server().http().admission();
    EXPECT_GE(books.bodyBytesHeld(HttpAdmission::Body::Memory), (2048 - 512 - 256) * kKiB);
    EXPECT_GE(books.bodyBytesHeld(HttpAdmission::Body::File), (4096 - 1024 - 256) * kKiB);

    const GatewayClient own(gateway.url(), gateway.anonKey());
    std::vector<int> seen;
    try {
        seen.push_back(own.signInNewUser(QStringLiteral("Newcomer")).accessToken.isEmpty() ? 0 : 200);
    } catch (const std::exception& error) {
        seen.push_back(0);
        ADD_FAILURE() << error.what();
    }
    seen.push_back(own.as(&owner, "POST", "/storage/v1/object/presentation-sources/" + owner.userId.toUtf8() + "/mine.pdf",
                          QByteArray(200 * 1000, 'm'), {{"Content-Type", "application/pdf"}})
                       .status);
    EXPECT_EQ(seen, (std::vector<int>{200, 200}));
}

// While uploads sent whole but their last bytes are held, each holds at most a small part of
// what it sent off the disk (in the page cache, which the kernel would write back all at once,
// in front of every commit's flush on that disk): the rest waits in its client's socket until
// the disk has what came before. Before, every upload held all it sent there.
TEST(FrontLoadedBodiesTest, HoldLittleOffTheDisk) {
    struct Case {
        const char* name;
        int addresses;
        int perAddress;
    };
    const Case cases[] = {{"eight addresses", 8, 1}, {"four connections of one address", 1, 4}};
    constexpr qint64 kSyncBytes = 16 * kKiB;
    constexpr qint64 kReadBytes = 16 * kKiB;
    constexpr qint64 kUploadBytes = 256 * kKiB;
    const GatewayClient standIn;
    std::vector<SignedInUser> flooders;
    for (int i = 0; i < 3; ++i) flooders.push_back(standIn.signInNewUser(QStringLiteral("Flooder")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnGateway gateway([&](tamvelo::backend::GatewayConfig& config) {
            smallRooms(config);
            config.limits.http.minRateGraceMs = 600'000;
            config.limits.http.uploadSyncBytes = kSyncBytes;
            config.limits.http.turnReadBytes = kReadBytes;
        });
        const QUrl url(gateway.url());
        const QByteArray head = " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + gateway.anonKey() +
                                "\r\nContent-Type: application/pdf\r\nContent-Length: " + QByteArray::number(kUploadBytes) + "\r\n";
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int a = 0; a < c.addresses; ++a) {
            for (int i = 0; i < c.perAddress; ++i) {
                const SignedInUser& flooder = flooders[held.size() % flooders.size()];
                auto socket = std::make_unique<QTcpSocket>();
                socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(kFirstSource + a)));
                socket->connectToHost(url.host(), quint16(url.port()));
                socket->write("POST /storage/v1/object/presentation-sources/" + flooder.userId.toUtf8() + "/synced-" +
                              QByteArray::number(held.size()) + ".pdf" + head + "Authorization: Bearer " +
                              flooder.accessToken + "\r\n\r\n" + QByteArray(kUploadBytes - 16, 'f'));
                held.push_back(std::move(socket));
            }
        }
        // The gateway takes all they sent, a part at a time as the disk takes it.
        const qint64 sent = qint64(held.size()) * (kUploadBytes - 16);
        const HttpAdmission& books = gateway.server().http().admission();
        EXPECT_TRUE(runUntil([&] { return books.bodyBytesHeld(HttpAdmission::Body::File) == sent; }));
        for (const auto& socket : held) EXPECT_EQ(socket->bytesAvailable(), 0);  // none refused
        // Each holds less than a part and one read's worth (the first beside its head) off the disk.
        const qint64 mostPerUpload = kSyncBytes + kReadBytes + tamvelo::backend::HttpLimits().maxHeadBytes;
        EXPECT_LE(gateway.server().http().bodyDisk().bytesOffDisk(), qint64(held.size()) * mostPerUpload);
    }
}

}  // namespace
