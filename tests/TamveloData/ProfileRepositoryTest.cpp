// The profile repository against the running stand-in: auth metadata and the profile row in
// step, avatars in the user's own folder, and the old avatar removed only from there.
#include "TamveloData/ProfileRepository.h"
#include "TamveloData/RepositoryError.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"

#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::TestUser;

namespace {

struct ProfileRow {
    QUuid userId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    TAMVELO_JSON_FIELDS(ProfileRow, userId, displayName, avatarUrl)
};

std::optional<ProfileRow> profileRow(BackendClient& client, const QUuid& userId) {
    const auto rows = test::awaitTask(
        client.from("user_profiles").select("user_id,display_name,avatar_url").eq("user_id", userId).value<QList<ProfileRow>>());
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QStringList ownFolder(BackendClient& client, const QUuid& userId) {
    QStringList names;
    for (const FileObject& file : test::awaitTask(client.storage().from("profile-avatars").list(userId.toString(QUuid::WithoutBraces))))
        names << file.name;
    return names;
}

AuthUser setMetadata(TestUser& user, const QJsonObject& metadata) {
    return test::awaitTask(user.client->auth().update(UserAttributes{metadata}));
}

QString lowerId(const TestUser& user) { return user.id().toString(QUuid::WithoutBraces); }

TEST(ProfileRepositoryTest, DisplayNameIsTrimmedIntoMetadataAndRow) {
    TestUser user = test::makeSignedInUser("Before");
    ProfileRepository repository(*user.client);
    const AuthUser updated = test::awaitTask(repository.updateDisplayName("  Ann Lee\n"));
    EXPECT_EQ(updated.userMetadata.value("full_name"), "Ann Lee");
    EXPECT_EQ(updated.userMetadata.value("name"), "Ann Lee");
    const auto row = profileRow(*user.client, user.id());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->displayName, "Ann Lee");
}

TEST(ProfileRepositoryTest, AnEmptyNameIsRefusedBeforeAnyBackendCall) {
    TestUser user = test::makeSignedInUser("Kept");
    ProfileRepository repository(*user.client);
    try {
        test::awaitTask(repository.updateDisplayName(" \n "));
        FAIL() << "an empty name was accepted";
    } catch (const RepositoryError& error) {
        EXPECT_EQ(error.kind(), RepositoryError::Kind::invalidData);
        EXPECT_EQ(error.message(), L10n::localizedNonisolated("settings.profile.displayNameRequired"));
    }
    EXPECT_FALSE(profileRow(*user.client, user.id()));
    EXPECT_EQ(test::awaitTask(user.client->auth().user()).userMetadata.value("full_name"), "Kept");
}

TEST(ProfileRepositoryTest, ANameChangeKeepsTheProvidersPictureInTheRow) {
    TestUser user = test::makeSignedInUser();
    setMetadata(user, {{"picture", "https://lh3.example.com/p.jpg"}});
    ProfileRepository repository(*user.client);
    test::awaitTask(repository.updateDisplayName("Pic"));
    EXPECT_EQ(profileRow(*user.client, user.id())->avatarUrl, "https://lh3.example.com/p.jpg");
}

TEST(ProfileRepositoryTest, WithoutAnyAvatarTheStoredRowValueSurvives) {
    TestUser user = test::makeSignedInUser();
    UpsertOptions options;
    options.onConflict = "user_id";
    test::awaitTask(user.client->from("user_profiles")
                       .upsert(ProfileRow{user.id(), "Old", "https://stored.example.com/a.jpg"}, options)
                       .execute());
    ProfileRepository repository(*user.client);
    test::awaitTask(repository.updateDisplayName("New"));
    const auto row = profileRow(*user.client, user.id());
    EXPECT_EQ(row->displayName, "New");
    EXPECT_EQ(row->avatarUrl, "https://stored.example.com/a.jpg");
}

TEST(ProfileRepositoryTest, UploadStoresAPublicAvatarAndReplacesTheOldOne) {
    TestUser user = test::makeSignedInUser("Avatar");
    setMetadata(user, {{"avatar_url", "https://lh3.example.com/provider.jpg"}});
    ProfileRepository repository(*user.client);

    const AuthUser first = test::awaitTask(repository.uploadAvatar("first-jpeg"));
    const QString firstUrl = first.userMetadata.value("avatar_url").toString();
    EXPECT_TRUE(firstUrl.contains("/profile-avatars/" + lowerId(user) + "/")) << firstUrl.toStdString();
    EXPECT_TRUE(firstUrl.endsWith(".jpg"));
    EXPECT_EQ(profileRow(*user.client, user.id())->avatarUrl, firstUrl);
    EXPECT_EQ(profileRow(*user.client, user.id())->displayName, "Avatar");
    ASSERT_EQ(ownFolder(*user.client, user.id()).size(), 1);

    const AuthUser second = test::awaitTask(repository.uploadAvatar("second-jpeg"));
    const QString secondUrl = second.userMetadata.value("avatar_url").toString();
    EXPECT_NE(secondUrl, firstUrl);
    const QStringList files = ownFolder(*user.client, user.id());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(secondUrl.endsWith(files.first()));
    // Anyone can read the public avatar by its address; it holds exactly the bytes given.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(secondUrl))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->readAll(), "second-jpeg");
}

TEST(ProfileRepositoryTest, AnOldAvatarInAnUpperCaseFolderIsRecognisedAndRemoved) {
    TestUser user = test::makeSignedInUser();
    const StorageBucket bucket = user.client->storage().from("profile-avatars");
    const QString upperPath = lowerId(user).toUpper() + "/old.jpg";
    test::awaitTask(bucket.upload(upperPath, "old", FileOptions{.contentType = "image/jpeg"}));
    setMetadata(user, {{"avatar_url", bucket.publicURL(upperPath).toString()}});
    ProfileRepository repository(*user.client);
    test::awaitTask(repository.uploadAvatar("new"));
    EXPECT_THROW(test::awaitTask(bucket.download(upperPath)), BackendError);
}

TEST(ProfileRepositoryTest, AnotherUsersAvatarIsNeverRemoved) {
    TestUser owner = test::makeSignedInUser();
    TestUser other = test::makeSignedInUser();
    const StorageBucket ownerBucket = owner.client->storage().from("profile-avatars");
    const QString ownerPath = lowerId(owner) + "/mine.jpg";
    test::awaitTask(ownerBucket.upload(ownerPath, "mine", FileOptions{.contentType = "image/jpeg"}));
    setMetadata(other, {{"avatar_url", ownerBucket.publicURL(ownerPath).toString()}});
    ProfileRepository repository(*other.client);
    test::awaitTask(repository.uploadAvatar("other"));
    EXPECT_EQ(test::awaitTask(ownerBucket.download(ownerPath)), "mine");
}

TEST(ProfileRepositoryTest, AFailedRemovalOfTheOldAvatarIsLoggedAndTheUploadSucceeds) {
    TestUser user = test::makeSignedInUser();
    // A path the storage refuses (longer than any object path may be).
    const QString refused = lowerId(user) + "/" + QString(1100, u'a') + ".jpg";
    setMetadata(user, {{"avatar_url", user.client->storage().from("profile-avatars").publicURL(refused).toString()}});
    ProfileRepository repository(*user.client);
    LogCapture log;
    const AuthUser updated = test::awaitTask(repository.uploadAvatar("new"));
    EXPECT_TRUE(updated.userMetadata.value("avatar_url").toString().startsWith(
        user.client->storage().from("profile-avatars").publicURL(lowerId(user)).toString()));
    EXPECT_EQ(log.messages("ProfileRepository"), QStringList{"Failed to remove old avatar at <private>: <private>"});
}

TEST(ProfileRepositoryTest, WithoutASessionBothOperationsRefuse) {
    auto client = test::makeStandInClient();
    ProfileRepository repository(*client);
    for (const auto& run : {std::function<void()>([&] { test::awaitTask(repository.updateDisplayName("A")); }),
                            std::function<void()>([&] { test::awaitTask(repository.uploadAvatar("x")); })}) {
        try {
            run();
            FAIL() << "succeeded without a session";
        } catch (const RepositoryError& error) {
            EXPECT_EQ(error.kind(), RepositoryError::Kind::notAuthenticated);
            EXPECT_TRUE(error.message().has_value());
        }
    }
}

}  // namespace
