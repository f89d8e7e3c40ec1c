// Bounded requests against the running stand-in: heads, bodies and unauthenticated bodies are
// refused before they are read, a slow or huge request never holds up another user's read,
// and the gateway keeps serving after its database connections were cut.
#include "support/BackendStandIn.h"
#include "ConnectionCuts.h"
#include "OwnGateway.h"
#include "TestSchema.h"
#include "GatewayClient.h"
#include "PgConnection.h"
#include "HttpServer.h"
#include "support/SourceRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <future>

using namespace tamvelo::test;

namespace {

// A raw connection to the gateway, for requests no well-behaved client would send.
class RawConnection {
public:
    RawConnection() {
        const QUrl url(BackendStandIn::shared().url());
        m_socket.connectToHost(url.host(), quint16(url.port()));
        EXPECT_TRUE(m_socket.waitForConnected(5000));
    }
    void send(const QByteArray& bytes) {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }
    // The status of the answer, or 0 when none came. Part of it or all may already have come
    // while another request of the test ran the event loop.
    int status(int timeoutMs = 10000) {
        m_received += m_socket.readAll();
        while (!m_received.contains("\r\n\r\n") && m_socket.waitForReadyRead(timeoutMs)) m_received += m_socket.readAll();
        return m_received.startsWith("HTTP/1.1 ") ? m_received.mid(9, 3).toInt() : 0;
    }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

class GatewayLimitsTest : public testing::Test {
protected:
    void SetUp() override {
        reader = client.signIn(uniqueEmailFor("reader"), QStringLiteral("Reader"));
        ASSERT_EQ(client.as(&reader, "POST", "/rest/v1/user_profiles",
                            QJsonDocument(QJsonObject{{QStringLiteral("user_id"), reader.userId},
                                                      {QStringLiteral("display_name"), QStringLiteral("R")}})
                                .toJson())
                      .status,
                  201);
    }
    static QString uniqueEmailFor(const QString& prefix) {
        return prefix + QStringLiteral("-") + QUuid::createUuid().toString(QUuid::Id128).left(10) + QStringLiteral("@example.com");
    }
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    // Milliseconds one read of the reader's own row takes.
    double timedRead() {
        QElapsedTimer timer;
        timer.start();
        const HttpResult row = client.as(&reader, "GET", "/rest/v1/user_profiles?user_id=eq." + reader.userId.toUtf8());
        EXPECT_EQ(row.status, 200);
        return double(timer.nsecsElapsed()) / 1e6;
    }
    QByteArray apiHead(const QByteArray& requestLine, const SignedInUser* user, qint64 length) const {
        QByteArray head = requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + BackendStandIn::shared().anonKey() + "\r\n";
        if (user) head += "Authorization: Bearer " + user->accessToken + "\r\n";
        return head + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }
    GatewayClient client;
    SignedInUser reader;
};

TEST_F(GatewayLimitsTest, OversizedHeadsAndBodiesAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* name;
        QByteArray head;
        int status;
    };
    const QByteArray anonKey = BackendStandIn::shared().anonKey();
    const QByteArray object = "POST /storage/v1/object/presentation-sources/" + reader.userId.toUtf8() + "/big.pdf";
    const std::vector<Case> cases{
        {"HugeHeader", "GET /rest/v1/user_profiles HTTP/1.1\r\nX-Filler: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n", 431},
        {"UnauthenticatedBody", "POST /rest/v1/user_profiles HTTP/1.1\r\nContent-Length: 419430400\r\n\r\n", 401},
        {"UnauthenticatedUpload", object + " HTTP/1.1\r\napikey: " + anonKey + "\r\nContent-Length: 419430400\r\n\r\n", 403},
        {"TableBodyOverCap", apiHead("POST /rest/v1/user_profiles", &reader, 3 * 1024 * 1024), 413},
        {"ObjectOverCap", apiHead(object, &reader, 60 * 1024 * 1024), 413},
        {"ChunkedBody", "POST /rest/v1/user_profiles HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"FoldedHeader", "GET /rest/v1/user_profiles HTTP/1.1\r\nX-A: 1\r\n  folded\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        RawConnection connection;
        connection.send(c.head);  // no body byte is ever sent
        EXPECT_EQ(connection.status(), c.status) << c.name;
    }
    EXPECT_LT(timedRead(), 1000);
}

// Requests the gate refuses, sent ahead by the thousand on one connection, have only so many
// answers before the gateway closes the connection: a route that is none, no API key, a token
// that is not valid.
TEST_F(GatewayLimitsTest, RequestsRefusedAgainAndAgainEndTheirConnection) {
    const QByteArray host = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const QByteArray withKey = host + "apikey: " + BackendStandIn::shared().anonKey() + "\r\n";
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray status;
    };
    const std::vector<Case> cases{
        {"NoRoute", "GET /" + host + "\r\n", "404"},
        {"NoApiKey", "GET /rest/v1/user_profiles" + host + "\r\n", "401"},
        {"InvalidToken", "GET /rest/v1/user_profiles" + withKey + "Authorization: Bearer made-up\r\n\r\n", "401"},
    };
    const QUrl url(BackendStandIn::shared().url());
    for (const Case& c : cases) {
        // An address of its own: its refusals are counted against nobody else.
        QTcpSocket socket;
        socket.bind(QHostAddress(QString::fromLatin1(newClientAddress())));
        socket.connectToHost(url.host(), quint16(url.port()));
        ASSERT_TRUE(socket.waitForConnected(5000)) << c.name;
        socket.write(c.request.repeated(1000));
        QByteArray got;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000)) got += socket.readAll();
        got += socket.readAll();
        EXPECT_EQ(got.count("HTTP/1.1 "), tamvelo::backend::HttpLimits().maxRefusalsInARow) << c.name;
        EXPECT_EQ(got.count("HTTP/1.1 " + c.status), got.count("HTTP/1.1 ")) << c.name;
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState) << c.name;
    }
    EXPECT_LT(timedRead(), 1000);
}

TEST_F(GatewayLimitsTest, ASlowOrHugeUploadDoesNotDelayAnotherUsersRead) {
    const SignedInUser uploader = client.signIn(uniqueEmailFor("uploader"), QStringLiteral("Uploader"));
    // Half-sent requests: a head that never ends, and an upload that stops after 1 MB of 40.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 50; ++i) {
        stalled.push_back(std::make_unique<RawConnection>());
        stalled.back()->send("GET /rest/v1/user_profiles HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    RawConnection slow;
    slow.send(apiHead("POST /storage/v1/object/presentation-sources/" + uploader.userId.toUtf8() + "/slow.pdf", &uploader,
                      40 * 1024 * 1024));
    slow.send(QByteArray(1024 * 1024, 's'));
    // A whole 40 MB upload under way on another connection.
    RawConnection big;
    big.send(apiHead("POST /storage/v1/object/presentation-sources/" + uploader.userId.toUtf8() + "/big.pdf", &uploader,
                     40 * 1024 * 1024));
    // Each round reads once before it sends the next megabyte of the upload and once while that
    // megabyte goes, so both kinds of read meet the same load of the machine, whatever else runs.
    const QByteArray chunk(1024 * 1024, 'b');
    std::vector<double> quietReads;
    std::vector<double> uploadReads;
    for (int i = 0; i < 40; ++i) {
        quietReads.push_back(timedRead());
        big.socket().write(chunk);
        uploadReads.push_back(timedRead());
    }
    EXPECT_EQ(big.status(60000), 200);
    // Held heads and a stalled body take no worker the reader needs: a read that waited for
    // them would wait for their time-outs, seconds.
    EXPECT_LT(median(quietReads), 1000.0);
    // The upload's traffic slows a read no more than the machine's own noise does.
    EXPECT_LT(median(uploadReads), 5 * median(quietReads) + 50.0);
    const HttpResult stored = client.as(&uploader, "GET", "/storage/v1/object/presentation-sources/" + uploader.userId.toUtf8() + "/big.pdf");
    EXPECT_EQ(stored.body.size(), 40 * 1024 * 1024);
}

TEST_F(GatewayLimitsTest, LostDatabaseConnectionsAreMadeAgain) {
    cutConnections(CutConnections::all);
    int served = 0;
    for (int i = 0; i < 20; ++i) served += client.as(&reader, "GET", "/rest/v1/user_profiles").status == 200;
    EXPECT_EQ(served, 20);
    const SignedInUser other = client.signIn(uniqueEmailFor("after-cut"), QStringLiteral("After"));
    EXPECT_EQ(client.as(&other, "POST", "/rest/v1/rpc/ble_account_secret").status, 200);
    waitForRealtimeListener();
}

}  // namespace

namespace {

// The stand-in's folder, keys and files are its owner's alone; a folder it was given keeps
// the mode it had.
TEST(DataFolderTest, OwnerOnlyFilesAndGivenFoldersKeepTheirMode) {
    BackendStandIn& standIn = BackendStandIn::shared();
    const auto mode = [](const QString& path) { return QFileInfo(path).permissions() & 0x0777; };
    for (const char* name : {"gateway.json", "jwt-secret"})
        EXPECT_EQ(mode(standIn.dataDirectory() + "/" + name), QFile::ReadUser | QFile::WriteUser) << name;
    EXPECT_EQ(mode(standIn.dataDirectory() + "/objects"), QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    const QString given = QFileInfo(standIn.dataDirectory()).dir().filePath(
        QStringLiteral("given-") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    ASSERT_TRUE(QDir().mkpath(given));
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(given, open));
    QProcess program;
    program.start(QStringLiteral(TAMVELO_BACKEND_PROGRAM), {QStringLiteral("--init-only"), QStringLiteral("--data-dir"), given});
    ASSERT_TRUE(program.waitForFinished(180000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(QFile::permissions(given) & 0x7077, open);
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), given});
}

// --help prints every group of the gateway's limits, each limit with its shipped default.
TEST(GatewayHelpTest, ListsEveryGroupOfLimitsWithItsDefaults) {
    QProcess program;
    program.start(QStringLiteral(TAMVELO_BACKEND_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    struct Case {
        const char* group;
        const char* limit;  // its line, up to the description
    };
    const std::vector<Case> cases{
        {"Connections", "maxConnectionsPerAddress = 256:"},
        {"Request heads and rates", "minBytesPerSecond = 16 KB:"},
        {"Requests and bodies", "bodyMemoryBytesPerAddress = 4 MB:"},
        {"Workers", "maxWorkersPerLane = 2:"},
        {"Refusals", "maxRefusalsInARow = 16:"},
        {"Storage", "quotaBytes = 5120 MB:"},
        {"Answers in flight", "diskFloorBytes = 1024 MB:"},
        {"Answers of rows", "maxRows = 100000:"},
        {"Realtime", "addressMessagesPerSecond = 2000 a second:"},
        {"Sign-ins, sign-ups and passwords", "wrongPasswordsPerSecond = 0.1 a second:"},
        {"Pairing codes", "failureWindowSeconds = 900 s:"},
    };
    for (const Case& c : cases) {
        const qsizetype group = help.indexOf(QLatin1Char('\n') + QLatin1String(c.group) + QLatin1Char('\n'));
        ASSERT_GE(group, 0) << c.group << "\n" << help.toStdString();
        // Under its own heading: before the next one.
        const qsizetype next = help.indexOf(QRegularExpression(QStringLiteral("\n\\S")), group + 1);
        const qsizetype line = help.indexOf(QStringLiteral("\n  ") + QLatin1String(c.limit), group);
        EXPECT_TRUE(line > group && line < next) << c.group << ": " << c.limit;
    }
}

// Upload and answer files a crash left half written in the object folder go when the gateway starts.
TEST(DataFolderTest, FilesACrashLeftBehindGoAtStart) {
    QTemporaryDir folder;
    const QString objects = folder.filePath(QStringLiteral("objects"));
    ASSERT_TRUE(QDir().mkpath(objects));
    const QStringList leftOvers{objects + QStringLiteral("/.incoming-0123abcd"), objects + QStringLiteral("/.answer-Xy12Zq")};
    for (const QString& path : leftOvers) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    const OwnGateway gateway([&](tamvelo::backend::GatewayConfig& config) { config.objectDirectory = objects; });
    for (const QString& path : leftOvers) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

// Bodies are booked by the bytes that arrive, not by the length they announce: from sixteen
// addresses of their own, connections without an account, of one account and its uploads
// announce bodies of the largest size and send a kilobyte of each, far more by their announced
// lengths than this gateway's memory and upload budgets; a newcomer still signs in, and
// another user still writes and uploads. The flood's time limits are long here, so that it holds throughout however slow
// the machine.
TEST(SlowBodiesTest, AnnouncedBodiesSentSlowlyLockNobodyOut) {
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        tamvelo::backend::HttpLimits& limits = config.limits.http;
        limits.bodyMemoryBytes = 32 << 20;
        limits.unprovenBodyMemoryBytes = 16 << 20;
        limits.bodyMemoryBytesPerAddress = 4 << 20;
        limits.bodyMemoryBytesPerAccount = 256 << 20;
        config.limits.storage.maxObjectBytes = 1 << 20;  // each address may always have one upload under way
        limits.uploadBytes = 8 << 20;
        limits.unprovenUploadBytes = 4 << 20;
        limits.uploadBytesPerAddress = 1 << 20;
        limits.uploadBytesPerAccount = 256 << 20;
        limits.firstRequestMs = limits.idleMs = limits.minRateGraceMs = 600'000;
    });
    const GatewayClient standIn;
    const SignedInUser flooder = standIn.signInNewUser(QStringLiteral("Flooder"));
    const SignedInUser owner = standIn.signInNewUser(QStringLiteral("Owner"));
    const QUrl url(gateway.url());
    const QByteArray head = " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + gateway.anonKey() +
                            "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\n";
    const QByteArray asFlooder = "Authorization: Bearer " + flooder.accessToken + "\r\n";
    const QByteArray largest = "Content-Length: " + QByteArray::number(tamvelo::backend::HttpLimits().tableBodyBytes) + "\r\n\r\n";
    const QByteArray largestUpload = "Content-Length: " + QByteArray::number(1 << 20) + "\r\n\r\n";
    std::vector<QByteArray> announced;
    for (int i = 0; i < 2; ++i) {
        announced.push_back("POST /rest/v1/rpc/search_presentations" + head + largest);
        announced.push_back("PATCH /rest/v1/user_profiles?user_id=eq." + flooder.userId.toUtf8() + head + asFlooder + largest);
    }
    std::promise<void> ownerDone;
    std::promise<int> placed;
    std::future<int> placedSignal = placed.get_future();
    auto flood = std::async(std::launch::async, [&, done = ownerDone.get_future()] {
        std::vector<std::unique_ptr<QTcpSocket>> held;
        int answered = 0;
        for (int source = 2; source < 18; ++source) {
            std::vector<QByteArray> heads = announced;
            heads.push_back("POST /storage/v1/object/presentation-sources/" + flooder.userId.toUtf8() + "/held-" +
                            QByteArray::number(source) + ".pdf" + head + asFlooder + largestUpload);
            for (const QByteArray& request : heads) {
                auto socket = std::make_unique<QTcpSocket>();
                socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(source)));
                socket->connectToHost(url.host(), quint16(url.port()));
                socket->waitForConnected(5000);
                socket->write(request);
                // Its admission, then a kilobyte of the body.
                answered += socket->waitForReadyRead(10000) && socket->readAll().contains("100 Continue");
                socket->write(QByteArray(1024, ' '));
                socket->waitForBytesWritten(5000);
                held.push_back(std::move(socket));
            }
        }
        placed.set_value(answered);
        done.wait();
    });
    while (placedSignal.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(placedSignal.get(), 16 * 5);

    // What the others get: a newcomer signed in (200), the owner's row written (201) and file uploaded (200).
    const GatewayClient own(gateway.url(), gateway.anonKey());
    std::vector<int> seen;
    try {
        seen.push_back(own.signInNewUser(QStringLiteral("Newcomer")).accessToken.isEmpty() ? 0 : 200);
    } catch (const std::exception& error) {
        seen.push_back(0);
        ADD_FAILURE() << error.what();
    }
    const QByteArray profile =
        GatewayClient::body({{QStringLiteral("user_id"), owner.userId}, {QStringLiteral("display_name"), QStringLiteral("O")}});
    seen.push_back(own.as(&owner, "POST", "/rest/v1/user_profiles", profile).status);
    seen.push_back(own.as(&owner, "POST", "/storage/v1/object/presentation-sources/" + owner.userId.toUtf8() + "/mine.pdf",
                          QByteArray(10 * 1024, 'm'), {{"Content-Type", "application/pdf"}})
                       .status);
    ownerDone.set_value();
    flood.get();
    EXPECT_EQ(seen, (std::vector<int>{200, 201, 200}));
}

// An answer longer than the gateway's bound is cut to the rows or bytes it allows, and its
// range says so, as the hosted REST layer answers past its maximum rows.
TEST(RestAnswerBoundsTest, LongAnswersAreCutToANamedRange) {
    installTestSchema();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const OwnGateway byRows([](tamvelo::backend::GatewayConfig& config) { config.limits.rest.maxRows = 2; });
    const GatewayClient client(byRows.url(), byRows.anonKey());
    const SignedInUser user = client.signInNewUser(QStringLiteral("Bounds"));
    ASSERT_EQ(client.as(&user, "POST", "/rest/v1/test_notes", R"([{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}])").status, 201);
    struct Case {
        QByteArray query;
        bool exactCount;
        int status;
        QByteArray range;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {"select=id&order=id", false, 200, "0-1/*", R"([{"id":1},{"id":2}])"},
        {"select=id&order=id", true, 206, "0-1/4", R"([{"id":1},{"id":2}])"},
        {"select=id&order=id&limit=1", true, 206, "0-0/4", R"([{"id":1}])"},
        {"select=id&order=id&offset=3", false, 200, "3-3/*", R"([{"id":4}])"},
        {"select=id&id=gt.9", false, 200, "*/*", "[]"},
    };
    for (const Case& c : cases) {
        const Headers prefer = c.exactCount ? Headers{{"Prefer", "count=exact"}} : Headers{};
        const HttpResult read = client.as(&user, "GET", "/rest/v1/test_notes?" + c.query, {}, prefer);
        EXPECT_EQ(read.status, c.status) << c.query.constData();
        EXPECT_EQ(read.headers.value("content-range"), c.range) << c.query.constData();
        EXPECT_EQ(read.body, c.body) << c.query.constData();
    }
    // One object asked for among more rows than the bound is still refused as ambiguous.
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/test_notes?select=id", {}, {{"Accept", "application/vnd.pgrst.object+json"}}).status,
              406);

    const OwnGateway byBytes([](tamvelo::backend::GatewayConfig& config) { config.limits.rest.maxBytes = 20; });
    const GatewayClient small(byBytes.url(), byBytes.anonKey());
    const HttpResult cut = small.as(&user, "GET", "/rest/v1/test_notes?select=id&order=id");
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.headers.value("content-range"), "0-1/*");
    EXPECT_EQ(cut.body, R"([{"id":1},{"id":2}])");
}

// An answer larger than what is kept in memory is written to a file as its rows come and
// arrives whole, in order, with its range.
TEST(RestAnswerBoundsTest, LargeAnswersArriveWhole) {
    installTestSchema();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const GatewayClient client;
    const SignedInUser user = client.signInNewUser(QStringLiteral("Large"));
    constexpr int kRows = 4000;  // about 2 MB
    BackendStandIn::shared().database().exec(
        "INSERT INTO public.test_notes (id, owner, title) SELECT n, $1::uuid, repeat('x', 500) FROM generate_series(1, $2::int) n",
        {user.userId.toUtf8(), QByteArray::number(kRows)});
    const HttpResult read = client.as(&user, "GET", "/rest/v1/test_notes?select=id,title&order=id", {}, {{"Prefer", "count=exact"}});
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.headers.value("content-range"), "0-3999/4000");
    const QJsonArray rows = read.json().array();
    ASSERT_EQ(rows.size(), kRows);
    EXPECT_EQ(rows.first()[QStringLiteral("id")].toInt(), 1);
    EXPECT_EQ(rows.last()[QStringLiteral("id")].toInt(), kRows);
    EXPECT_EQ(rows.last()[QStringLiteral("title")].toString().size(), 500);
}

}  // namespace
