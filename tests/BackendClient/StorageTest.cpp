#include "ClientTestHelpers.h"

#include "BackendClient/BackendClient.h"
#include "support/BackendTestUser.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

const QString kPrivateBucket = QStringLiteral("presentation-assets");
const QString kPublicBucket = QStringLiteral("profile-avatars");

struct PlainGet {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// Fetches an address the way an image loader or browser would: no API key, no token.
PlainGet plainGet(const QUrl& url) {
    static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(url)));
    awaitTask(qCoro(reply.get()).waitForFinished());
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Content-Type")};
}

class StorageTest : public testing::Test {
protected:
    void SetUp() override { user = makeSignedInUser(QStringLiteral("Files")); }
    StorageBucket bucket(const QString& id = kPrivateBucket) { return user.client->storage().from(id); }
    QString folder() const { return user.id().toString(QUuid::WithoutBraces).toUpper(); }
    TestUser user;
};

TEST_F(StorageTest, UploadThenDownloadGivesTheSameBytes) {
    const QByteArray bytes("\x00\x01slide\xff", 8);
    FileOptions options;
    options.contentType = QStringLiteral("image/jpeg");
    options.cacheControl = QStringLiteral("60");
    const QString path = folder() + QStringLiteral("/deck one/slides/001.jpg");
    const FileUploadResponse uploaded = awaitTask(bucket().upload(path, bytes, options));
    EXPECT_EQ(uploaded.path, path);
    EXPECT_EQ(uploaded.fullPath, kPrivateBucket + QLatin1Char('/') + path);
    EXPECT_FALSE(uploaded.id.isEmpty());
    EXPECT_EQ(awaitTask(bucket().download(path)), bytes);

    const auto listed = awaitTask(bucket().list(folder() + QStringLiteral("/deck one/slides")));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, QStringLiteral("001.jpg"));
    ASSERT_TRUE(listed[0].metadata);
    EXPECT_EQ(listed[0].metadata->value(QStringLiteral("mimetype")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(listed[0].metadata->value(QStringLiteral("cacheControl")).toString(), QStringLiteral("max-age=60"));
    EXPECT_EQ(listed[0].metadata->value(QStringLiteral("size")).toInt(), bytes.size());
}

TEST_F(StorageTest, UploadKeepsAnExistingObjectUnlessUpsertIsOn) {
    const QString path = folder() + QStringLiteral("/source.pdf");
    awaitTask(bucket().upload(path, "first"));
    const auto duplicate = failureOf<BackendError>(bucket().upload(path, "second"));
    EXPECT_EQ(duplicate.status(), 409);
    EXPECT_EQ(duplicate.body().code, QStringLiteral("Duplicate"));
    EXPECT_EQ(awaitTask(bucket().download(path)), QByteArray("first"));
    FileOptions upsert;
    upsert.upsert = true;
    awaitTask(bucket().upload(path, "third", upsert));
    EXPECT_EQ(awaitTask(bucket().download(path)), QByteArray("third"));
    awaitTask(bucket().update(path, "fourth"));
    EXPECT_EQ(awaitTask(bucket().download(path)), QByteArray("fourth"));
}

TEST_F(StorageTest, ListingPagesThroughEveryEntryAndShowsFolders) {
    for (int i = 0; i < 7; ++i)
        awaitTask(bucket().upload(folder() + QStringLiteral("/deck/slides/%1.jpg").arg(i, 3, 10, QLatin1Char('0')), "x"));
    awaitTask(bucket().upload(folder() + QStringLiteral("/deck/source.pdf"), "pdf"));

    const auto top = awaitTask(bucket().list(folder() + QStringLiteral("/deck")));
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].name, QStringLiteral("slides"));
    EXPECT_TRUE(top[0].isFolder());
    EXPECT_EQ(top[1].name, QStringLiteral("source.pdf"));
    EXPECT_FALSE(top[1].isFolder());

    QStringList names;
    SearchOptions page;
    page.limit = 3;
    for (;;) {
        const auto entries = awaitTask(bucket().list(folder() + QStringLiteral("/deck/slides/"), page));
        for (const FileObject& entry : entries) names << entry.name;
        if (entries.size() < page.limit) break;
        page.offset += page.limit;
    }
    EXPECT_EQ(names, (QStringList{"000.jpg", "001.jpg", "002.jpg", "003.jpg", "004.jpg", "005.jpg", "006.jpg"}));

    SearchOptions search;
    search.search = QStringLiteral("00");
    search.sortBy.ascending = false;
    search.limit = 2;
    const auto found = awaitTask(bucket().list(folder() + QStringLiteral("/deck/slides"), search));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].name, QStringLiteral("006.jpg"));
}

TEST_F(StorageTest, RemoveDeletesTheNamedObjectsOnly) {
    const QString a = folder() + QStringLiteral("/p/a.jpg"), b = folder() + QStringLiteral("/p/b.jpg");
    awaitTask(bucket().upload(a, "a"));
    awaitTask(bucket().upload(b, "b"));
    const auto removed = awaitTask(bucket().remove({a, folder() + QStringLiteral("/p/missing.jpg")}));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].name, a);
    EXPECT_EQ(failureOf<BackendError>(bucket().download(a)).status(), 404);
    EXPECT_EQ(awaitTask(bucket().download(b)), QByteArray("b"));
}

TEST_F(StorageTest, PublicAddressesServePublicBucketsOnly) {
    const QString path = user.id().toString(QUuid::WithoutBraces) + QStringLiteral("/avatar one.jpg");
    FileOptions jpeg;
    jpeg.contentType = QStringLiteral("image/jpeg");
    awaitTask(bucket(kPublicBucket).upload(path, "jpeg bytes", jpeg));
    const QUrl address = bucket(kPublicBucket).publicURL(path);
    EXPECT_TRUE(address.toString().startsWith(user.client->url().toString() + QStringLiteral("/storage/v1/object/public/")));
    const PlainGet fetched = plainGet(address);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, QByteArray("jpeg bytes"));
    EXPECT_EQ(fetched.contentType, QByteArray("image/jpeg"));

    const QString hidden = folder() + QStringLiteral("/secret.pdf");
    awaitTask(bucket().upload(hidden, "secret"));
    EXPECT_NE(plainGet(bucket().publicURL(hidden)).status, 200);
}

TEST_F(StorageTest, SignedAddressesDownloadWithoutASession) {
    const QString path = folder() + QStringLiteral("/shared deck/source.pdf");
    awaitTask(bucket().upload(path, "signed bytes"));
    const QUrl address = awaitTask(bucket().createSignedURL(path, 60));
    const PlainGet fetched = plainGet(address);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, QByteArray("signed bytes"));
    // The signature names this object alone.
    QUrl other = address;
    other.setPath(other.path().replace(QStringLiteral("source.pdf"), QStringLiteral("other.pdf")));
    EXPECT_EQ(plainGet(other).status, 400);
    EXPECT_EQ(failureOf<BackendError>(bucket().createSignedURL(folder() + QStringLiteral("/none.pdf"), 60)).status(), 404);
}

TEST_F(StorageTest, PathsCannotLeaveTheBucketOrTheFolder) {
    for (const QString& path : {folder() + QStringLiteral("/../x.jpg"), QStringLiteral("../") + folder() + QStringLiteral("/x.jpg"),
                                folder() + QStringLiteral("//x.jpg")}) {
        const auto error = failureOf<BackendError>(bucket().upload(path, "x"));
        EXPECT_EQ(error.kind(), BackendError::Kind::InvalidRequest) << path.toStdString();
    }
    EXPECT_THROW(bucket().publicURL(folder() + QStringLiteral("/../x.jpg")), BackendError);
    // Escapes in a name are sent as literal characters, so they name an ordinary object.
    const QString literal = folder() + QStringLiteral("/a/%2e%2e/x?.jpg#1");
    awaitTask(bucket().upload(literal, "literal"));
    EXPECT_EQ(awaitTask(bucket().download(literal)), QByteArray("literal"));
    const auto entries = awaitTask(bucket().list(folder() + QStringLiteral("/a/%2e%2e")));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("x?.jpg#1"));
    const auto unknownBucket = failureOf<BackendError>(bucket(QStringLiteral("no-such-bucket")).download(folder() + "/x"));
    EXPECT_EQ(unknownBucket.status(), 404);
}

TEST(StorageSignedOutTest, UploadNeedsASession) {
    auto client = makeStandInClient();
    const auto error = failureOf<BackendError>(
        client->storage().from(kPrivateBucket).upload(QStringLiteral("someone/x.jpg"), "x"));
    EXPECT_EQ(error.status(), 403);
}

}  // namespace
}  // namespace tamvelo::test
