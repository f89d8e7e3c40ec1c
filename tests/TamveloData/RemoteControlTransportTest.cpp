// The transport's edge-function calls against a server that answers what the stand-in never
// would: error statuses, broken replies, every form of the expiry date.
#include "TamveloData/RemoteControlTransport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"
#include "Platform/Log.h"
#include "TamveloData/UUIDString.h"

#include "DataTestSupport.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

constexpr auto kSessionId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
constexpr auto kGrantId = "0D1C2B3A-4F5E-6D7C-8B9A-0A1B2C3D4E5F";

QByteArray startReply(const QByteArray& overrides) {
    QJsonObject reply{{"sessionId", kSessionId}, {"controlGrantId", kGrantId}, {"pairingCode", "123456"},
                      {"expiresAt", "2025-06-01T12:00:00Z"}, {"channelTopic", "control-X"}};
    const QJsonObject changes = QJsonDocument::fromJson(overrides).object();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined() || it.value().toString() == QLatin1String("<remove>")) reply.remove(it.key());
        else reply.insert(it.key(), it.value());
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

struct StartCase {
    const char* name;
    int status;
    QByteArray body;
    // Expected: a session (empty) or the failure's kind and message.
    std::optional<std::pair<RemoteControlTransport::TransportError::Kind, QString>> failure;
};

using Kind = RemoteControlTransport::TransportError::Kind;

TEST(RemoteControlTransportTest, StartRepliesAndTheirFailures) {
    const StartCase cases[] = {
        {"error envelope", 403, R"({"error":{"code":"not_allowed","message":"no"}})",
         std::pair{Kind::startFailed, QStringLiteral("not_allowed")}},
        {"html", 502, "<html>bad gateway</html>", std::pair{Kind::startFailed, QStringLiteral("http_502")}},
        {"no topic", 200, startReply(R"({"channelTopic":"<remove>"})"), std::pair{Kind::decodeFailed, QString()}},
        {"session not a uuid", 200, startReply(R"({"sessionId":"abc"})"),
         std::pair{Kind::decodeFailed, QStringLiteral("sessionId not a uuid")}},
        {"grant not a uuid", 200, startReply(R"({"controlGrantId":"abc"})"),
         std::pair{Kind::decodeFailed, QStringLiteral("controlGrantId not a uuid")}},
        {"previous grant not a uuid", 200, startReply(R"({"previousActiveGrantId":"abc"})"),
         std::pair{Kind::decodeFailed, QStringLiteral("previousActiveGrantId not a uuid")}},
        {"date with a space", 200, startReply(R"({"expiresAt":"2025-06-01 12:00:00"})"),
         std::pair{Kind::decodeFailed, QString()}},
        {"plain", 200, startReply("{}"), std::nullopt},
        {"fractional date", 200, startReply(R"({"expiresAt":"2025-06-01T12:00:00.250Z"})"), std::nullopt},
        {"offset without colon", 200, startReply(R"({"expiresAt":"2025-06-01T14:00:00+0200"})"), std::nullopt},
        {"control session not a uuid", 200, startReply(R"({"controlSessionId":"abc","previousActiveGrantId":null})"),
         std::nullopt},
    };
    for (const StartCase& c : cases) {
        test::ScriptedBackend server;
        server.answer.status = c.status;
        server.answer.body = c.body;
        auto client = server.clientWithSession();
        RemoteControlTransport transport(*client);
        LogCapture log;
        test::ReporterScope reports;
        try {
            const RemoteControlSession session = test::awaitTask(
                transport.start(std::nullopt, std::nullopt, std::nullopt, PresentationControlEngine::keynote));
            EXPECT_FALSE(c.failure) << c.name;
            EXPECT_EQ(session.controlSessionId, session.sessionId) << c.name;
            const qint64 fraction = std::string(c.name) == "fractional date" ? 250 : 0;
            EXPECT_EQ(session.expiresAt, QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).addMSecs(fraction))
                << c.name;
            EXPECT_FALSE(session.previousActiveGrantId) << c.name;
        } catch (const RemoteControlTransport::TransportError& error) {
            ASSERT_TRUE(c.failure) << c.name << ": " << error.message().toStdString();
            EXPECT_EQ(error.kind(), c.failure->first) << c.name;
            if (!c.failure->second.isEmpty()) { EXPECT_EQ(error.message(), c.failure->second) << c.name; }
        }
        EXPECT_TRUE(log.messages(QStringLiteral("RemoteControlTransport")).isEmpty()) << c.name;
        EXPECT_TRUE(reports.reporter->received.isEmpty()) << c.name;
        ASSERT_GE(server.requests.size(), 1) << c.name;
        EXPECT_EQ(server.requests[0].path, QStringLiteral("/functions/v1/presentation-control-start")) << c.name;
        EXPECT_EQ(QJsonDocument::fromJson(server.requests[0].body).object(), (QJsonObject{{"engine", "keynote"}})) << c.name;
        // A started session whose reply is unusable is ended again at once.
        const bool revoked = c.status == 200 && c.failure && std::string(c.name) != "session not a uuid";
        ASSERT_EQ(server.requests.size(), revoked ? 2 : 1) << c.name;
        if (revoked) {
            EXPECT_EQ(server.requests[1].path, QStringLiteral("/functions/v1/presentation-control-revoke"));
            EXPECT_EQ(QJsonDocument::fromJson(server.requests[1].body).object(), (QJsonObject{{"sessionId", kSessionId}}));
        }
    }
}

TEST(RemoteControlTransportTest, RevokeRepliesAndCallsWithoutASession) {
    test::ScriptedBackend server;
    auto client = server.clientWithSession();
    RemoteControlTransport transport(*client);
    server.answer.status = 204;
    server.answer.body.clear();
    test::awaitTask(transport.revoke(QUuid::fromString(QLatin1String(kSessionId))));
    server.answer.status = 403;
    server.answer.body = R"({"error":{"code":"session_not_found"}})";
    try {
        test::awaitTask(transport.revoke(QUuid::fromString(QLatin1String(kSessionId))));
        ADD_FAILURE() << "revoked";
    } catch (const RemoteControlTransport::TransportError& error) {
        EXPECT_EQ(error.kind(), Kind::revokeFailed);
        EXPECT_EQ(error.message(), QStringLiteral("session_not_found"));
        EXPECT_TRUE(error.localizedDescription().endsWith(u": session_not_found"));
    }

    // Nobody signed in: logged, reported and turned into startFailed.
    BackendClientOptions options;
    options.sessionStorage = std::make_shared<MemorySessionStorage>();
    BackendClient signedOut(server.url(), "anon-key", options);
    RemoteControlTransport lonely(signedOut);
    LogCapture log;
    test::ReporterScope reports;
    EXPECT_THROW(test::awaitTask(lonely.start(std::nullopt, std::nullopt, std::nullopt, PresentationControlEngine::unknown)),
                 RemoteControlTransport::TransportError);
    const QStringList lines = log.messages(QStringLiteral("RemoteControlTransport"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("start failed: <private>"));
    ASSERT_EQ(reports.reporter->received.size(), 1);
}

}  // namespace
