// One user reaching out to others too often (contact requests after each decline, invitations,
// address look-ups) is refused with a clear answer, and a support request's files stay as sent
// and within the bounds the app keeps.
#include "GatewayClient.h"
#include "support/BackendStandIn.h"

#include "PgConnection.h"

#include <QJsonArray>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

// A limit as the stand-in keeps it: how many acts pass, and what the refusal says.
struct Limit {
    int maxCount = 0;
    QString refusal;
};

Limit limitNamed(const char* name) {
    const auto row = BackendStandIn::shared().database().exec(
        "SELECT max_count, refusal FROM private.rate_limits WHERE name = $1", {QByteArray(name)});
    EXPECT_EQ(row.rows(), 1) << name;
    return {row.text(0, 0).toInt(), row.text(0, 1)};
}

struct LimitCase {
    const char* limit;
    std::function<std::function<HttpResult()>(GatewayClient&)> prepare;  // gives one act of the sender
};

// Each act passes up to the limit; the next is refused with 429 and the limit's own text.
TEST(AbuseLimitsTest, OneSenderIsStoppedAtEachLimit) {
    const LimitCase cases[] = {
        {"contact_requests_to_one_person", [](GatewayClient& client) {
             const SignedInUser stranger = client.signInNewUser(QStringLiteral("stranger"));
             const SignedInUser target = client.signInNewUser(QStringLiteral("target"));
             return [&client, stranger, target] {
                 const HttpResult sent = client.as(&stranger, "POST", "/rest/v1/rpc/send_contact_request",
                                                   GatewayClient::body({{"p_contact_user_id", target.userId}}));
                 if (sent.status != 204) return sent;
                 const HttpResult pending = client.as(&target, "POST", "/rest/v1/rpc/get_pending_contact_requests", "{}");
                 const QString id = pending.json().array().at(0)[QStringLiteral("id")].toString();
                 EXPECT_EQ(client.as(&target, "POST", "/rest/v1/rpc/decline_contact_request",
                                     GatewayClient::body({{"p_contact_id", id}})).status, 204);
                 return sent;
             };
         }},
        {"invitations_to_one_person", [](GatewayClient& client) {
             const SignedInUser sender = client.signInNewUser(QStringLiteral("sender"));
             const SignedInUser recipient = client.signInNewUser(QStringLiteral("recipient"));
             return [&client, sender, recipient] {
                 const HttpResult deck = client.as(&sender, "POST", "/rest/v1/presentations", R"({"name": "Deck"})",
                                                   {{"Prefer", "return=representation"}});
                 return client.as(&sender, "POST", "/rest/v1/presentation_shares",
                                  GatewayClient::body({{"presentation_id", deck.json().array().at(0)[QStringLiteral("id")]},
                                           {"shared_with_user_id", recipient.userId}, {"role", "viewer"},
                                           {"invited_by", sender.userId}}));
             };
         }},
        {"support_tickets", [](GatewayClient& client) {
             const SignedInUser user = client.signInNewUser(QStringLiteral("asker"));
             return [&client, user] {
                 return client.as(&user, "POST", "/rest/v1/rpc/create_support_ticket",
                                  R"({"p_subject": "Help", "p_category": "bug_report", "p_body": "It broke",
                                      "p_device_type": "macos", "p_app_version": "1", "p_os_version": "1"})");
             };
         }},
        {"email_searches", [](GatewayClient& client) {
             const SignedInUser searcher = client.signInNewUser(QStringLiteral("searcher"));
             return [&client, searcher] {
                 return client.as(&searcher, "POST", "/rest/v1/rpc/search_user_by_email",
                                  R"({"p_email": "nobody@example.com"})");
             };
         }},
    };
    GatewayClient client;
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        const Limit limit = limitNamed(c.limit);
        ASSERT_GT(limit.maxCount, 0);
        const std::function<HttpResult()> act = c.prepare(client);
        for (int i = 0; i < limit.maxCount; ++i) {
            const HttpResult passed = act();
            ASSERT_TRUE(passed.status >= 200 && passed.status < 300) << i << " " << passed.body.constData();
        }
        const HttpResult refused = act();
        EXPECT_EQ(refused.status, 429) << refused.body.constData();
        EXPECT_EQ(refused.json()[QStringLiteral("message")].toString(), limit.refusal);
    }
}

// Another user is not slowed by one sender's limit.
TEST(AbuseLimitsTest, LimitsArePerSender) {
    GatewayClient client;
    const SignedInUser busy = client.signInNewUser(QStringLiteral("busy"));
    const SignedInUser calm = client.signInNewUser(QStringLiteral("calm"));
    const Limit limit = limitNamed("email_searches");
    HttpResult last;
    for (int i = 0; i <= limit.maxCount; ++i)
        last = client.as(&busy, "POST", "/rest/v1/rpc/search_user_by_email", R"({"p_email": "x@example.com"})");
    ASSERT_EQ(last.status, 429);
    EXPECT_EQ(client.as(&calm, "POST", "/rest/v1/rpc/search_user_by_email", R"({"p_email": "x@example.com"})").status,
              200);
}

class SupportFilesTest : public testing::Test {
protected:
    void SetUp() override {
        user = client.signInNewUser(QStringLiteral("support"));
        const HttpResult ticket = client.as(&user, "POST", "/rest/v1/rpc/create_support_ticket",
                                            R"({"p_subject": "Help", "p_category": "bug_report", "p_body": "It broke",
                                                "p_device_type": "macos", "p_app_version": "1", "p_os_version": "1"})");
        ASSERT_EQ(ticket.status, 200) << ticket.body.constData();
        ticketId = ticket.json()[QStringLiteral("ticket_id")].toString().toUpper();
    }
    QString path(const QString& file) const { return user.userId.toUpper() + QLatin1Char('/') + ticketId + QLatin1Char('/') + file; }
    HttpResult upload(const QString& file, const QByteArray& bytes, const QByteArray& type = "text/plain") const {
        return client.as(&user, "POST", "/storage/v1/object/ticket-attachments/" + path(file).toUtf8(), bytes,
                         {{"Content-Type", type}});
    }
    HttpResult attach(const QString& file, qint64 size) const {
        return client.as(&user, "POST", "/rest/v1/ticket_attachments",
                         GatewayClient::body({{"ticket_id", ticketId}, {"uploaded_by", user.userId}, {"file_name", file},
                                  {"file_size", size}, {"content_type", "text/plain"}, {"storage_path", path(file)}}));
    }
    GatewayClient client;
    SignedInUser user;
    QString ticketId;
};

// Removing a sent attachment's file and uploading another under its name is refused; a file
// not yet attached (a failed try) may still go.
TEST_F(SupportFilesTest, AnAttachedFileCannotBeRemovedOrReplaced) {
    ASSERT_EQ(upload(QStringLiteral("log.txt"), "the log").status, 200);
    ASSERT_EQ(attach(QStringLiteral("log.txt"), 7).status, 201);
    const QByteArray names = GatewayClient::body({{"prefixes", QJsonArray{path(QStringLiteral("log.txt"))}}});
    EXPECT_EQ(client.as(&user, "DELETE", "/storage/v1/object/ticket-attachments", names).body, "[]");
    EXPECT_NE(upload(QStringLiteral("log.txt"), "<html>", "text/html").status, 200);
    const HttpResult kept = client.as(&user, "GET", "/storage/v1/object/ticket-attachments/" + path(QStringLiteral("log.txt")).toUtf8());
    EXPECT_EQ(kept.body, "the log");
    EXPECT_EQ(kept.headers.value("content-type"), "text/plain");

    ASSERT_EQ(upload(QStringLiteral("draft.txt"), "draft").status, 200);
    const QByteArray draft = GatewayClient::body({{"prefixes", QJsonArray{path(QStringLiteral("draft.txt"))}}});
    EXPECT_EQ(client.as(&user, "DELETE", "/storage/v1/object/ticket-attachments", draft).json().array().size(), 1);
}

// Uploads sent at once to one request cannot pass its five files together.
TEST_F(SupportFilesTest, ConcurrentUploadsKeepTheFiveFileBound) {
    constexpr int kUploads = 12;
    for (int round = 0; round < 6; ++round) {
        if (round > 0) SetUp();  // a fresh request
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        int finished = 0, stored = 0;
        QEventLoop loop;
        for (int i = 0; i < kUploads; ++i) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            QNetworkRequest request(QUrl(BackendStandIn::shared().url() + QStringLiteral("/storage/v1/object/ticket-attachments/") +
                                         path(QStringLiteral("f%1.txt").arg(i))));
            request.setRawHeader("apikey", BackendStandIn::shared().anonKey());
            request.setRawHeader("Authorization", "Bearer " + user.accessToken);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
            QNetworkReply* reply = managers.back()->post(request, QByteArray("x"));
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) ++stored;
                if (++finished == kUploads) loop.quit();
            });
        }
        loop.exec();
        ASSERT_EQ(stored, 5) << "round " << round;
    }
}

// Five files of at most 10 MB each per support request, whatever the client does.
TEST_F(SupportFilesTest, ARequestHoldsAtMostFiveFilesOfTenMegabytes) {
    constexpr qint64 kTenMegabytes = 10 * 1024 * 1024;
    EXPECT_NE(upload(QStringLiteral("big.bin"), QByteArray(kTenMegabytes + 1, 'x'), "application/octet-stream").status, 200);
    EXPECT_EQ(upload(QStringLiteral("full.bin"), QByteArray(kTenMegabytes, 'x'), "application/octet-stream").status, 200);
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(upload(QStringLiteral("f%1.txt").arg(i), "x").status, 200) << i;
    EXPECT_NE(upload(QStringLiteral("f6.txt"), "x").status, 200);
    EXPECT_EQ(client.as(&user, "POST", "/storage/v1/object/ticket-attachments/" + path(QStringLiteral("f5.txt")).toUtf8(),
                        "y", {{"Content-Type", "text/plain"}, {"x-upsert", "true"}}).status, 200);  // its own place
}

}  // namespace
