// File storage round trips: upload, download, listing pages, removal, public and signed links,
// and each account's storage quota.
#include "GatewayClient.h"
#include "JwtSigner.h"
#include "OwnGateway.h"
#include "PgConnection.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamvelo::test;

namespace {

class StorageTest : public testing::Test {
protected:
    void SetUp() override { user = client.signIn(uniqueEmail(QStringLiteral("files")), QStringLiteral("Files")); }
    QByteArray object(const char* bucket, const QByteArray& rest) const {
        return QByteArray("/storage/v1/object/") + bucket + '/' + user.userId.toUtf8() + '/' + rest;
    }
    GatewayClient client;
    SignedInUser user;
};

TEST_F(StorageTest, UploadDownloadAndUpsert) {
    const QByteArray path = object("presentation-sources", "deck/source.pdf");
    const QByteArray bytes("%PDF\x00\x01\xff", 7);
    ASSERT_EQ(client.as(&user, "POST", path, bytes, {{"Content-Type", "application/pdf"}, {"Cache-Control", "3600"}}).status, 200);
    const HttpResult read = client.as(&user, "GET", path);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body, bytes);
    EXPECT_EQ(read.headers.value("content-type"), "application/pdf");
    EXPECT_EQ(read.headers.value("cache-control"), "max-age=3600");
    EXPECT_EQ(client.as(&user, "POST", path, "other", {{"Content-Type", "application/pdf"}}).status, 409);
    EXPECT_EQ(client.as(&user, "POST", path, "other", {{"Content-Type", "application/pdf"}, {"x-upsert", "true"}}).status, 200);
    EXPECT_EQ(client.as(&user, "GET", path).body, "other");
}

TEST_F(StorageTest, ListsAFolderPageByPage) {
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(client.as(&user, "POST", object("presentation-assets", "p/slides/00" + QByteArray::number(i) + ".jpg"), "x").status, 200);
    ASSERT_EQ(client.as(&user, "POST", object("presentation-assets", "p/thumbnails/001.jpg"), "x").status, 200);
    QStringList names;
    for (int offset = 0;; offset += 2) {
        const QJsonObject body{{QStringLiteral("prefix"), user.userId + QStringLiteral("/p/slides")},
                               {QStringLiteral("limit"), 2}, {QStringLiteral("offset"), offset}};
        const HttpResult page = client.as(&user, "POST", "/storage/v1/object/list/presentation-assets", QJsonDocument(body).toJson());
        ASSERT_EQ(page.status, 200) << page.body.toStdString();
        if (page.json().array().isEmpty()) break;
        for (const QJsonValue& entry : page.json().array()) names << entry[QStringLiteral("name")].toString();
    }
    EXPECT_EQ(names, (QStringList{"001.jpg", "002.jpg", "003.jpg", "004.jpg", "005.jpg"}));
    const HttpResult folders = client.as(&user, "POST", "/storage/v1/object/list/presentation-assets",
                                         QJsonDocument(QJsonObject{{QStringLiteral("prefix"), user.userId + QStringLiteral("/p")}}).toJson());
    ASSERT_EQ(folders.json().array().size(), 2);
    EXPECT_EQ(folders.json().array().at(0)[QStringLiteral("name")].toString(), QStringLiteral("slides"));
    EXPECT_TRUE(folders.json().array().at(0)[QStringLiteral("id")].isNull());
}

// A private bucket without a layout of its own (ticket files must sit under one of their
// owner's tickets, which the support tests cover).
TEST_F(StorageTest, RemoveDeletesTheNamedObjects) {
    const QByteArray path = object("presentation-sources", "t1/log.txt");
    ASSERT_EQ(client.as(&user, "POST", path, "log").status, 200);
    const QByteArray body = QStringLiteral(R"({"prefixes": ["%1/t1/log.txt", "%1/t1/missing.txt"]})").arg(user.userId).toUtf8();
    const HttpResult removed = client.as(&user, "DELETE", "/storage/v1/object/presentation-sources", body);
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(removed.json().array().size(), 1);
    EXPECT_EQ(client.as(&user, "GET", path).status, 404);
}

TEST_F(StorageTest, PublicAndSignedLinks) {
    const QByteArray avatarPath = user.userId.toUtf8() + "/a.jpg";
    ASSERT_EQ(client.as(&user, "POST", "/storage/v1/object/profile-avatars/" + avatarPath, "img", {{"Content-Type", "image/jpeg"}}).status, 200);
    EXPECT_EQ(client.send("GET", "/storage/v1/object/public/profile-avatars/" + avatarPath, {}, {}, false).body, "img");
    const QByteArray privatePath = object("presentation-assets", "p/thumbnails/001.jpg");
    ASSERT_EQ(client.as(&user, "POST", privatePath, "thumb").status, 200);
    const QByteArray rest = privatePath.mid(QByteArray("/storage/v1/object/").size());
    EXPECT_EQ(client.send("GET", "/storage/v1/object/public/" + rest, {}, {}, false).status, 400);
    const HttpResult signedUrl = client.as(&user, "POST", "/storage/v1/object/sign/" + rest, R"({"expiresIn": 3600})");
    ASSERT_EQ(signedUrl.status, 200);
    const QByteArray link = "/storage/v1" + signedUrl.json()[QStringLiteral("signedURL")].toString().toUtf8();
    EXPECT_EQ(client.send("GET", link, {}, {}, false).body, "thumb");
    EXPECT_EQ(client.send("GET", link.left(link.size() - 2) + "xx", {}, {}, false).status, 400);
    QByteArray otherLink = link;
    otherLink.replace("thumbnails/001.jpg", "thumbnails/002.jpg");
    EXPECT_EQ(client.send("GET", otherLink, {}, {}, false).status, 400);
    EXPECT_EQ(client.as(&user, "POST", "/storage/v1/object/sign/" + rest, R"({"expiresIn": 0})").status, 400);
}

// A link signed before links named their signer is served while it is valid, as then by the
// version it names alone: not once the object is replaced, nor after it expires.
TEST_F(StorageTest, ALinkSignedWithoutItsSignerIsServedWhileValid) {
    const QByteArray path = object("presentation-assets", "p/thumbnails/old.jpg");
    ASSERT_EQ(client.as(&user, "POST", path, "thumb").status, 200);
    const QString url = QString::fromUtf8(path.mid(QByteArray("/storage/v1/object/").size()));
    const QString version = BackendStandIn::shared()
                                .database()
                                .exec("SELECT version FROM storage.objects WHERE bucket_id = 'presentation-assets' AND name = $1",
                                      {url.section(QLatin1Char('/'), 1).toUtf8()})
                                .text(0, 0);
    const tamvelo::backend::JwtSigner signer(BackendStandIn::shared().jwtSecret());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto link = [&](qint64 expires) {
        const QByteArray token = signer.sign(QJsonObject{{QStringLiteral("purpose"), QStringLiteral("storage-download")},
                                                         {QStringLiteral("url"), url},
                                                         {QStringLiteral("version"), version},
                                                         {QStringLiteral("iat"), now - 60},
                                                         {QStringLiteral("exp"), expires}});
        return "/storage/v1/object/sign/" + url.toUtf8() + "?token=" + token;
    };
    const HttpResult served = client.send("GET", link(now + 3600), {}, {}, false);
    EXPECT_EQ(served.status, 200) << served.body.constData();
    EXPECT_EQ(served.body, "thumb");
    EXPECT_EQ(client.send("GET", link(now - 1), {}, {}, false).status, 400) << "an expired link";
    ASSERT_EQ(client.as(&user, "POST", path, "new", {{"x-upsert", "true"}}).status, 200);
    EXPECT_EQ(client.send("GET", link(now + 3600), {}, {}, false).status, 400) << "a replaced object";
}

// What one account's objects take together is bounded: a replaced object counts once, a
// removed one gives its room back, a copy counts like an upload, and another account is not
// touched by the first one's use.
TEST(StorageQuotaTest, AnAccountStoresNoMoreThanItsQuota) {
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) { config.limits.storage.quotaBytes = 1024 * 1024; });
    const GatewayClient own(gateway.url(), gateway.anonKey());
    const SignedInUser user = own.signInNewUser(QStringLiteral("Quota"));
    const SignedInUser other = own.signInNewUser(QStringLiteral("Other"));
    const QByteArray bytes(600 * 1024, 'x');
    const auto path = [](const SignedInUser& owner, const char* name) {
        return "/storage/v1/object/presentation-sources/" + owner.userId.toUtf8() + "/q/" + name;
    };
    const auto upload = [&](const SignedInUser& owner, const char* name, bool upsert = false) {
        Headers headers{{"Content-Type", "application/pdf"}};
        if (upsert) headers.append(qMakePair(QByteArray("x-upsert"), QByteArray("true")));
        return own.as(&owner, "POST", path(owner, name), bytes, headers);
    };
    ASSERT_EQ(upload(user, "a.pdf").status, 200);
    const HttpResult over = upload(user, "b.pdf");
    EXPECT_EQ(over.status, 413);
    EXPECT_TRUE(over.body.contains("quota")) << over.body.constData();
    EXPECT_EQ(own.as(&user, "GET", path(user, "b.pdf")).status, 404) << "nothing of it was stored";
    EXPECT_EQ(upload(user, "a.pdf", true).status, 200) << "a replaced object counts once";
    const QByteArray copy = GatewayClient::body({{"bucketId", "presentation-sources"},
                                                 {"sourceKey", user.userId + QStringLiteral("/q/a.pdf")},
                                                 {"destinationKey", user.userId + QStringLiteral("/q/c.pdf")}});
    EXPECT_EQ(own.as(&user, "POST", "/storage/v1/object/copy", copy).status, 413);
    EXPECT_EQ(upload(other, "b.pdf").status, 200) << "another account has its own quota";
    const QByteArray removal = QStringLiteral(R"({"prefixes": ["%1/q/a.pdf"]})").arg(user.userId).toUtf8();
    ASSERT_EQ(own.as(&user, "DELETE", "/storage/v1/object/presentation-sources", removal).status, 200);
    EXPECT_EQ(upload(user, "b.pdf").status, 200) << "a removed object gives its room back";
}

// The stand-in's option sets the quota; a bad value stops the start.
TEST(StorageQuotaTest, TheOptionSetsTheQuotaAndABadValueStopsTheStart) {
    BackendStandIn standIn({QStringLiteral("--storage-quota-mb"), QStringLiteral("1")});
    const GatewayClient client(standIn.url(), standIn.anonKey());
    const SignedInUser user = client.signInNewUser(QStringLiteral("Quota"));
    const QByteArray folder = "/storage/v1/object/presentation-sources/" + user.userId.toUtf8() + '/';
    const QByteArray bytes(600 * 1024, 'x');
    EXPECT_EQ(client.as(&user, "POST", folder + "a.pdf", bytes, {{"Content-Type", "application/pdf"}}).status, 200);
    EXPECT_EQ(client.as(&user, "POST", folder + "b.pdf", bytes, {{"Content-Type", "application/pdf"}}).status, 413);
    for (const char* value : {"0", "many"}) {
        try {
            BackendStandIn refused({QStringLiteral("--storage-quota-mb"), QString::fromLatin1(value)});
            ADD_FAILURE() << "started with " << value;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("--storage-quota-mb must be"), std::string::npos) << error.what();
        }
    }
}

TEST_F(StorageTest, RefusesUnsafePathsAndUnknownBuckets) {
    const QByteArray own = user.userId.toUtf8();
    for (const QByteArray& path : {"/storage/v1/object/presentation-assets/" + own + "/../x.jpg",
                                   "/storage/v1/object/presentation-assets/" + own + "/a%2F..%2Fb.jpg",
                                   "/storage/v1/object/presentation-assets/" + own + "//x.jpg"}) {
        // The client library may already normalise "..": refused either way, never stored.
        EXPECT_GE(client.as(&user, "POST", path, "x").status, 400) << path.toStdString();
    }
    EXPECT_EQ(client.as(&user, "POST", "/storage/v1/object/no-bucket/" + own + "/x.jpg", "x").status, 404);
}

}  // namespace
