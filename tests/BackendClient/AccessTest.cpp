// A second user reaches none of the first user's rows or files through the client.
#include "ClientTestHelpers.h"
#include "ClientTestSchema.h"

#include "BackendClient/BackendClient.h"
#include "support/BackendTestUser.h"

#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

const QString kItems = QStringLiteral("client_items");
const QString kBucket = QStringLiteral("presentation-sources");

class AccessTest : public testing::Test {
protected:
    static void SetUpTestSuite() { installClientTestSchema(); }
    void SetUp() override {
        owner = makeSignedInUser(QStringLiteral("Owner"));
        intruder = makeSignedInUser(QStringLiteral("Intruder"));
        item = awaitTask(owner.client->from(kItems)
                                  .insert(NewClientItem{QStringLiteral("mine"), QStringLiteral("Mine"), 1},
                                          {Returning::Representation})
                                  .single()
                                  .value<ClientItem>());
        path = owner.id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("/deck/source.pdf");
        awaitTask(owner.client->storage().from(kBucket).upload(path, "owner's file"));
    }
    ClientItem ownerCopy() {
        return awaitTask(
            owner.client->from(kItems).select().eq(QStringLiteral("id"), item.id).single().value<ClientItem>());
    }

    TestUser owner, intruder;
    ClientItem item;
    QString path;
};

TEST_F(AccessTest, RowsOfAnotherUserCannotBeReadChangedOrDeleted) {
    BackendClient& other = *intruder.client;
    EXPECT_TRUE(awaitTask(other.from(kItems).select().eq(QStringLiteral("id"), item.id).value<std::vector<ClientItem>>())
                    .empty());
    const BackendResponse counted =
        awaitTask(other.from(kItems).select(QStringLiteral("*"), {true, CountOption::Exact}).execute());
    EXPECT_EQ(counted.count, 0);

    const auto updated = awaitTask(other.from(kItems)
                                            .update(QJsonObject{{"name", "Stolen"}}, {Returning::Representation})
                                            .eq(QStringLiteral("id"), item.id)
                                            .value<std::vector<ClientItem>>());
    EXPECT_TRUE(updated.empty());
    const auto deleted = awaitTask(other.from(kItems)
                                            .remove({Returning::Representation})
                                            .eq(QStringLiteral("id"), item.id)
                                            .value<std::vector<ClientItem>>());
    EXPECT_TRUE(deleted.empty());
    // Taking the row over by upsert or by inserting it under the owner's id fails too.
    const auto takeover = failureOf<BackendError>(
        other.from(kItems)
            .upsert(QJsonObject{{"id", item.id.toString(QUuid::WithoutBraces)}, {"slug", "x"}, {"name", "Stolen"}})
            .execute());
    EXPECT_GE(takeover.status(), 400);
    const auto forged = failureOf<BackendError>(
        other.from(kItems)
            .insert(QJsonObject{{"owner", owner.id().toString(QUuid::WithoutBraces)}, {"slug", "forged"}, {"name", "F"}})
            .execute());
    EXPECT_EQ(forged.status(), 403);

    EXPECT_EQ(ownerCopy(), item);
}

TEST_F(AccessTest, FilesOfAnotherUserCannotBeReadListedChangedOrRemoved) {
    const StorageBucket other = intruder.client->storage().from(kBucket);
    const QString ownerFolder = owner.id().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(failureOf<BackendError>(other.download(path)).status(), 404);
    EXPECT_TRUE(awaitTask(other.list(ownerFolder)).isEmpty());
    EXPECT_TRUE(awaitTask(other.list(ownerFolder + QStringLiteral("/deck"))).isEmpty());
    EXPECT_EQ(failureOf<BackendError>(other.createSignedURL(path, 60)).status(), 404);
    FileOptions upsert;
    upsert.upsert = true;
    EXPECT_GE(failureOf<BackendError>(other.upload(path, "overwritten", upsert)).status(), 400);
    EXPECT_GE(failureOf<BackendError>(other.upload(ownerFolder + QStringLiteral("/planted.pdf"), "x")).status(), 400);
    EXPECT_TRUE(awaitTask(other.remove({path})).isEmpty());

    EXPECT_EQ(awaitTask(owner.client->storage().from(kBucket).download(path)), QByteArray("owner's file"));
}

}  // namespace
}  // namespace tamvelo::test
