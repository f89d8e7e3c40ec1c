// Storage routes beside upload and download: move, copy, batch signing, signed upload URLs
// and HEAD, each under the buckets' owner-folder rights.
#include "GatewayClient.h"
#include "support/BackendTestUser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

constexpr auto kBucket = "presentation-sources";

class StorageRoutesTest : public testing::Test {
protected:
    void SetUp() override {
        user = client.signIn(uniqueEmail(QStringLiteral("routes")), QStringLiteral("Routes"));
        other = client.signIn(uniqueEmail(QStringLiteral("routes-other")), QStringLiteral("Other"));
        ASSERT_EQ(put(user, "a.pdf", "first").status, 200);
        ASSERT_EQ(put(other, "theirs.pdf", "theirs").status, 200);
    }
    static QByteArray key(const SignedInUser& who, const QByteArray& name) { return who.userId.toUtf8() + '/' + name; }
    HttpResult put(const SignedInUser& who, const QByteArray& name, const QByteArray& bytes) const {
        return client.as(&who, "POST", QByteArray("/storage/v1/object/") + kBucket + '/' + key(who, name), bytes,
                         {{"Content-Type", "application/pdf"}});
    }
    HttpResult get(const SignedInUser& who, const QByteArray& objectKey) const {
        return client.as(&who, "GET", QByteArray("/storage/v1/object/") + kBucket + '/' + objectKey);
    }
    HttpResult moveOrCopy(const char* route, const QByteArray& from, const QByteArray& to) const {
        const QJsonObject body{{QStringLiteral("bucketId"), QString::fromLatin1(kBucket)},
                               {QStringLiteral("sourceKey"), QString::fromUtf8(from)},
                               {QStringLiteral("destinationKey"), QString::fromUtf8(to)}};
        return client.as(&user, "POST", QByteArray("/storage/v1/object/") + route,
                         QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    GatewayClient client;
    SignedInUser user, other;
};

TEST_F(StorageRoutesTest, MoveAndCopyWithinTheCallersRights) {
    struct Case {
        const char* route;
        QByteArray from, to;
        int status;
    };
    const std::vector<Case> cases{
        {"copy", key(user, "a.pdf"), key(user, "copy.pdf"), 200},
        {"move", key(user, "a.pdf"), key(user, "moved/a.pdf"), 200},
        {"move", key(user, "a.pdf"), key(user, "again.pdf"), 404},          // moved away already
        {"copy", key(user, "copy.pdf"), key(user, "moved/a.pdf"), 409},     // the target exists
        {"move", key(user, "copy.pdf"), key(other, "gift.pdf"), 403},       // into another's folder
        {"copy", key(other, "theirs.pdf"), key(user, "stolen.pdf"), 404},   // another's object is not seen
        {"move", key(other, "theirs.pdf"), key(user, "stolen.pdf"), 404},
        {"copy", key(user, "copy.pdf"), "../escape.pdf", 400},
    };
    for (const Case& c : cases) {
        const HttpResult result = moveOrCopy(c.route, c.from, c.to);
        EXPECT_EQ(result.status, c.status) << c.route << ' ' << c.from.constData() << " -> " << c.to.constData() << ": "
                                           << result.body.constData();
    }
    // Into another bucket, the target's types apply; another's object stays unseen whatever its type.
    const auto across = [&](const QByteArray& from, const QByteArray& to) {
        const QJsonObject body{{QStringLiteral("bucketId"), QString::fromLatin1(kBucket)},
                               {QStringLiteral("sourceKey"), QString::fromUtf8(from)},
                               {QStringLiteral("destinationKey"), QString::fromUtf8(to)},
                               {QStringLiteral("destinationBucket"), QStringLiteral("profile-avatars")}};
        return client.as(&user, "POST", "/storage/v1/object/copy", QJsonDocument(body).toJson(QJsonDocument::Compact)).status;
    };
    EXPECT_EQ(across(key(user, "copy.pdf"), key(user, "avatar.pdf")), 415);
    EXPECT_EQ(across(key(other, "theirs.pdf"), key(user, "avatar.pdf")), 404);
    EXPECT_EQ(get(user, key(user, "moved/a.pdf")).body, "first");
    EXPECT_EQ(get(user, key(user, "a.pdf")).status, 404);
    // A copy has bytes of its own: removing the original leaves it whole.
    ASSERT_EQ(client.as(&user, "DELETE", QByteArray("/storage/v1/object/") + kBucket,
                        R"({"prefixes": [")" + key(user, "moved/a.pdf") + R"("]})").status, 200);
    EXPECT_EQ(get(user, key(user, "copy.pdf")).body, "first");
    EXPECT_EQ(get(other, key(other, "theirs.pdf")).body, "theirs");
}

TEST_F(StorageRoutesTest, BatchSigningNamesEachPath) {
    const QByteArray body = R"({"expiresIn": 60, "paths": [")" + key(user, "a.pdf") + R"(", ")" + key(user, "none.pdf") +
                            R"(", ")" + key(other, "theirs.pdf") + R"("]})";
    const HttpResult signedUrls = client.as(&user, "POST", QByteArray("/storage/v1/object/sign/") + kBucket, body);
    ASSERT_EQ(signedUrls.status, 200) << signedUrls.body.constData();
    const QJsonArray items = signedUrls.json().array();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0][QStringLiteral("path")].toString(), QString::fromUtf8(key(user, "a.pdf")));
    EXPECT_TRUE(items[0][QStringLiteral("error")].isNull());
    const QByteArray link = "/storage/v1" + items[0][QStringLiteral("signedURL")].toString().toUtf8();
    EXPECT_EQ(client.send("GET", link, {}, {}, false).body, "first");
    for (int i : {1, 2}) {
        EXPECT_TRUE(items[i][QStringLiteral("signedURL")].isNull()) << i;
        EXPECT_FALSE(items[i][QStringLiteral("error")].toString().isEmpty()) << i;
    }
    EXPECT_EQ(client.as(&user, "POST", QByteArray("/storage/v1/object/sign/") + kBucket, R"({"expiresIn": 60, "paths": []})").status, 400);
}

TEST_F(StorageRoutesTest, SignedUploadUrlsStoreAsTheirSigner) {
    const QByteArray signPath = QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(user, "guest.pdf");
    const HttpResult signature = client.as(&user, "POST", signPath);
    ASSERT_EQ(signature.status, 200) << signature.body.constData();
    const QByteArray url = "/storage/v1" + signature.json()[QStringLiteral("url")].toString().toUtf8();
    EXPECT_TRUE(url.startsWith(signPath + "?token="));
    // Anyone holding the address may store there, without a key; the object is the signer's.
    const HttpResult stored = client.send("PUT", url, "from a guest", {{"Content-Type", "application/pdf"}}, false);
    ASSERT_EQ(stored.status, 200) << stored.body.constData();
    EXPECT_EQ(stored.json()[QStringLiteral("Key")].toString(), QString::fromLatin1(kBucket) + QLatin1Char('/') + QString::fromUtf8(key(user, "guest.pdf")));
    EXPECT_EQ(get(user, key(user, "guest.pdf")).body, "from a guest");
    // Without upsert the address stores once.
    EXPECT_EQ(client.send("PUT", url, "again", {{"Content-Type", "application/pdf"}}, false).status, 409);

    const QByteArray token = url.mid(url.indexOf("token=") + 6);
    struct Case {
        const char* name;
        QByteArray method, path;
        bool signedIn;
        int status;
    };
    const std::vector<Case> cases{
        {"another path with the token", "PUT", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(user, "other.pdf") + "?token=" + token, false, 400},
        {"no token", "PUT", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(user, "x.pdf"), false, 400},
        {"a download token", "PUT", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(user, "x.pdf") + "?token=" + client.as(&user, "POST", QByteArray("/storage/v1/object/sign/") + kBucket + '/' + key(user, "a.pdf"), R"({"expiresIn": 60})").json()[QStringLiteral("signedURL")].toString().toUtf8().split('=').last(), false, 400},
        {"signing another's folder", "POST", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(other, "x.pdf"), true, 403},
        {"signing an existing object", "POST", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(user, "a.pdf"), true, 409},
        {"signing without a user", "POST", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(user, "y.pdf"), false, 403},
    };
    for (const Case& c : cases) {
        const HttpResult result = c.signedIn ? client.as(&user, c.method, c.path, "x", {{"Content-Type", "application/pdf"}})
                                             : client.send(c.method, c.path, "x", {{"Content-Type", "application/pdf"}}, c.method == "POST");
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body.constData();
    }
    EXPECT_EQ(get(other, key(other, "x.pdf")).status, 404);

    // An address whose signer's account is gone stores nothing.
    const SignedInUser leaving = client.signIn(uniqueEmail(QStringLiteral("routes-leaving")), QStringLiteral("Leaving"));
    const HttpResult left = client.as(&leaving, "POST", QByteArray("/storage/v1/object/upload/sign/") + kBucket + '/' + key(leaving, "late.pdf"));
    ASSERT_EQ(left.status, 200);
    ASSERT_EQ(client.as(&leaving, "POST", "/functions/v1/delete-account").status, 200);
    const QByteArray leftUrl = "/storage/v1" + left.json()[QStringLiteral("url")].toString().toUtf8();
    EXPECT_EQ(client.send("PUT", leftUrl, "late", {{"Content-Type", "application/pdf"}}, false).status, 400);
}

TEST_F(StorageRoutesTest, HeadTellsWhetherAnObjectExists) {
    const HttpResult there = client.as(&user, "HEAD", QByteArray("/storage/v1/object/") + kBucket + '/' + key(user, "a.pdf"));
    EXPECT_EQ(there.status, 200);
    EXPECT_TRUE(there.body.isEmpty());
    EXPECT_EQ(there.headers.value("content-type"), "application/pdf");
    EXPECT_EQ(client.as(&user, "HEAD", QByteArray("/storage/v1/object/") + kBucket + '/' + key(user, "none.pdf")).status, 404);
    EXPECT_EQ(client.as(&user, "HEAD", QByteArray("/storage/v1/object/authenticated/") + kBucket + '/' + key(other, "theirs.pdf")).status, 404);
}

}  // namespace
