#include "TamveloData/ProfileMetadataPatch.h"
#include "TamveloData/ProfileRepository.h"
#include "TamveloData/RepositoryError.h"

#include "TamveloCore/L10n.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

const QUuid kUser("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}");
const QString kBase = "http://127.0.0.1:5/storage/v1/object/public/profile-avatars/";

struct AvatarCase {
    const char* name;
    QJsonValue avatarUrl;
    std::optional<QString> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(AvatarCase)

class StoredAvatarPathTest : public testing::TestWithParam<AvatarCase> {};

TEST_P(StoredAvatarPathTest, OnlyTheUsersOwnFolderIsEverFound) {
    AuthUser user;
    user.id = kUser;
    user.userMetadata = QJsonObject{{"avatar_url", GetParam().avatarUrl},
                                    {"picture", kBase + "1b4e28ba-2fa1-11d2-883f-0016d3cca427/p.jpg"}};
    EXPECT_EQ(ProfileRepository::storedAvatarPath(user), GetParam().expected);
}

const QString kOwn = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredAvatarPathTest,
    testing::Values(
        AvatarCase{"OwnFolder", kBase + kOwn + "/a.jpg", kOwn + "/a.jpg"},
        AvatarCase{"OwnFolderUpperCase", kBase + kOwn.toUpper() + "/a.jpg", kOwn.toUpper() + "/a.jpg"},
        AvatarCase{"NestedFile", kBase + kOwn + "/old/a.jpg", kOwn + "/old/a.jpg"},
        AvatarCase{"ProviderPicture", "https://lh3.googleusercontent.com/a/xyz=s96-c", std::nullopt},
        AvatarCase{"OtherUsersFolder", kBase + "6fa459ea-ee8a-3ca4-894e-db77e160355e/a.jpg", std::nullopt},
        AvatarCase{"FolderOnly", kBase + kOwn, std::nullopt},
        AvatarCase{"NotAString", QJsonValue(42), std::nullopt},
        AvatarCase{"Absent", QJsonValue(), std::nullopt},
        AvatarCase{"Unparsable", "http://exa mple.com/profile-avatars/" + kOwn + "/a.jpg", std::nullopt},
        AvatarCase{"DotDotLeavesTheFolder", kBase + kOwn + "/../6fa459ea-ee8a-3ca4-894e-db77e160355e/a.jpg",
                   std::nullopt},
        AvatarCase{"EncodedDotDot", kBase + kOwn + "/%2E%2E/x/a.jpg", std::nullopt},
        AvatarCase{"EncodedSlash", kBase + kOwn + "%2F..%2Fother/a.jpg", std::nullopt},
        AvatarCase{"EncodedSlashInFile", kBase + kOwn + "/a%2Fb.jpg", std::nullopt},
        AvatarCase{"EncodedBackslash", kBase + kOwn + "/a%5Cb.jpg", std::nullopt},
        AvatarCase{"EmptySegment", kBase + kOwn + "//a.jpg", std::nullopt},
        AvatarCase{"TrailingSlash", kBase + kOwn + "/a.jpg/", std::nullopt}));

TEST(ProfileMetadataPatchTest, DisplayNameIsTrimmedIntoBothKeysAndOtherKeysStay) {
    const QJsonObject metadata{{"name", "Old"}, {"avatar_url", "https://x/a.jpg"}, {"locale", "de"}};
    const QJsonObject patched = ProfileMetadataPatch::displayName("  Ann Lee \n", metadata);
    EXPECT_EQ(patched, (QJsonObject{{"name", "Ann Lee"}, {"full_name", "Ann Lee"},
                                    {"avatar_url", "https://x/a.jpg"}, {"locale", "de"}}));
    EXPECT_EQ(metadata.value("name"), "Old");
}

TEST(ProfileMetadataPatchTest, AnEmptyNameIsRefusedWithTheDisplayNameRequiredText) {
    try {
        ProfileMetadataPatch::displayName(" \n\t ", {});
        FAIL() << "an empty name was accepted";
    } catch (const RepositoryError& error) {
        EXPECT_EQ(error, RepositoryError::invalidData(
                             L10n::localizedNonisolated("settings.profile.displayNameRequired")));
    }
}

TEST(ProfileMetadataPatchTest, StoredValuesAreReadOnlyFromStrings) {
    EXPECT_EQ(ProfileMetadataPatch::storedDisplayName({{"full_name", "A"}, {"name", "B"}}), "A");
    EXPECT_EQ(ProfileMetadataPatch::storedDisplayName({{"full_name", 3}, {"name", "B"}}), "B");
    EXPECT_FALSE(ProfileMetadataPatch::storedDisplayName({{"name", QJsonValue::Null}}));
    EXPECT_EQ(ProfileMetadataPatch::storedAvatarURL({{"picture", "p"}}), "p");
    EXPECT_EQ(ProfileMetadataPatch::storedAvatarURL({{"avatar_url", "a"}, {"picture", "p"}}), "a");
    EXPECT_EQ(ProfileMetadataPatch::avatarURL(QUrl("https://h/a b.jpg"), {}).value("avatar_url"),
              "https://h/a%20b.jpg");
}

}  // namespace
