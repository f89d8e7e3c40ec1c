// The profile sheet against the running backend stand-in: the name rules, saving the name,
// and the avatar from a picked file (shrunk before upload, refused when it is no picture).
#include "SignInTestSupport.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/ProfileRepository.h"
#include "TamveloMac/account/MacEditProfileSheetModel.h"
#include "TamveloMac/account/MacEditableAvatarView.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct InitialsCase {
    const char* name;
    std::optional<QString> displayName;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(InitialsCase)

class InitialsTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(InitialsTest, FirstAndLastWordOrU) {
    EXPECT_EQ(MacEditableAvatarView::initials(GetParam().displayName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitialsTest,
    ::testing::Values(InitialsCase{"OneWord", QString("ada"), "A"},
                      InitialsCase{"TwoWordsWithOuterSpaces", QString("  ada lovelace \n"), "AL"},
                      InitialsCase{"MiddleWordsIgnored", QString("Ada King Lovelace"), "AL"},
                      InitialsCase{"TabIsNoSeparator", QString("ada\tlovelace"), "A"},
                      InitialsCase{"Blank", QString("   "), "U"},
                      InitialsCase{"Absent", std::nullopt, "U"},
                      InitialsCase{"WholeCharacters", QString::fromUtf8("e\xCC\x81mile zo\xC3\xAB"), QString::fromUtf8("E\xCC\x81Z")},
                      InitialsCase{"UpperCasingMayGrow", QString::fromUtf8("\xC3\x9F" "bert"), "SS"}),
    [](const auto& info) { return std::string(info.param.name); });

// A signed-in user of the stand-in with a sign-in state that knows it.
struct ProfileRig {
    test::TestUser user = test::makeSignedInUser(QStringLiteral("Profile Person"));
    MacAuthState state{*user.client, test::noDeletion()};
    ProfileRig() { state.updateUser(user.session.user); }
    std::unique_ptr<MacEditProfileSheetModel> sheet() {
        return std::make_unique<MacEditProfileSheetModel>(state, std::make_unique<ProfileRepository>(*user.client));
    }
};

struct NameCase {
    const char* name;
    QString typed;
    bool canSave;
    bool nameRequired;
};
TAMVELO_PRINT_CASE_BY_NAME(NameCase)

class ProfileNameRulesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProfileNameRulesTest, SaveOnlyForANewNonEmptyName) {
    ProfileRig rig;
    auto sheet = rig.sheet();
    sheet->fillName();
    EXPECT_EQ(sheet->displayName(), "Profile Person");
    sheet->setDisplayName(GetParam().typed);
    EXPECT_EQ(sheet->canSave(), GetParam().canSave);
    EXPECT_EQ(sheet->isNameEmpty(), GetParam().nameRequired);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileNameRulesTest,
                         ::testing::Values(NameCase{"Unchanged", "Profile Person", false, false},
                                           NameCase{"SameWithSpacesAround", "  Profile Person  ", false, false},
                                           NameCase{"OnlySpaces", "   ", false, true},
                                           NameCase{"Empty", "", false, true},
                                           NameCase{"NewName", "New Name", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacEditProfileSheetModelTest, SavingTheNameUpdatesTheStateAndClosesTheSheet) {
    ProfileRig rig;
    auto sheet = rig.sheet();
    sheet->fillName();
    sheet->setDisplayName(QStringLiteral("  Renamed Person "));
    QSignalSpy dismissed(sheet.get(), &MacEditProfileSheetModel::dismissRequested);
    test::awaitTask(sheet->saveDisplayName());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(sheet->isSavingDisplayName());
    EXPECT_FALSE(sheet->hasError());
    EXPECT_EQ(rig.state.userDisplayName(), "Renamed Person");
    // The backend has it too.
    const AuthUser stored = QCoro::waitFor(rig.user.client->auth().user());
    EXPECT_EQ(MacAuthState::displayName(stored.userMetadata), std::optional<QString>("Renamed Person"));
}

TEST(MacEditProfileSheetModelTest, LargePhotoIsUploadedAsASmallJpegAndBecomesTheAvatar) {
    ProfileRig rig;
    auto sheet = rig.sheet();
    test::ScratchDir dir;
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QPainter(&photo).fillRect(0, 0, 1500, 1000, Qt::yellow);
    const QString path = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(path));
    QSignalSpy previews(sheet.get(), &MacEditProfileSheetModel::previewChanged);

    test::awaitTask(sheet->importAvatarFile(path));

    EXPECT_FALSE(sheet->hasError()) << sheet->errorMessageText().toStdString();
    EXPECT_FALSE(sheet->isUploadingAvatar());
    EXPECT_FALSE(sheet->hasPreview());
    EXPECT_EQ(previews.count(), 2);  // shown while processing, gone afterwards
    ASSERT_TRUE(rig.state.userAvatarURL().has_value());
    const QStringList segments = rig.state.userAvatarURL()->path().split('/');
    const QString objectPath = segments.mid(segments.indexOf(QString(Bucket::profileAvatars)) + 1).join('/');
    const QByteArray stored = QCoro::waitFor(rig.user.client->storage().from(QString(Bucket::profileAvatars)).download(objectPath));
    QBuffer buffer;
    buffer.setData(stored);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(1024, 683));
}

TEST(MacEditProfileSheetModelTest, FileThatIsNoPictureIsRefused) {
    ProfileRig rig;
    auto sheet = rig.sheet();
    test::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("fake.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
    file.close();
    test::awaitTask(sheet->importAvatarFile(path));
    EXPECT_EQ(sheet->errorMessageText(), L10n::localized(QStringLiteral("settings.profile.avatarReadFailed")));
    EXPECT_FALSE(sheet->hasPreview());
    EXPECT_FALSE(sheet->isUploadingAvatar());
    EXPECT_FALSE(rig.state.userAvatarURL().has_value());
    sheet->dismissError();
    EXPECT_FALSE(sheet->hasError());
}

TEST(MacEditProfileSheetModelTest, MissingOrOversizedFileIsNotRead) {
    ProfileRig rig;
    auto sheet = rig.sheet();
    test::ScratchDir dir;
    test::awaitTask(sheet->importAvatarFile(dir.file(QStringLiteral("missing.png"))));
    EXPECT_TRUE(sheet->hasError());
    sheet->dismissError();

    const QString big = dir.file(QStringLiteral("big.jpg"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(MacEditProfileSheetModel::kMaxAvatarFileBytes + 1));
    file.close();
    test::awaitTask(sheet->importAvatarFile(big));
    EXPECT_EQ(sheet->errorMessageText(), L10n::localized(QStringLiteral("settings.profile.avatarReadFailed")));
    EXPECT_FALSE(sheet->hasPreview());
    EXPECT_FALSE(sheet->isUploadingAvatar());
}

// What happened to the repository behind a sheet: kept outside it, since the sheet and the
// repository may both be gone when the test looks.
struct UploadWatch {
    std::function<void()> uploadStarted;
    bool uploading = false;
    bool uploadEnded = false;
    bool destroyed = false;
    bool destroyedMidUpload = false;
};

// The real repository, watched: notes when an upload starts and ends and when it is destroyed.
class WatchedRepository final : public ProfileRepositoryProtocol {
public:
    WatchedRepository(BackendClient& client, std::shared_ptr<UploadWatch> watch)
        : m_real(client), m_watch(std::move(watch)) {}
    ~WatchedRepository() override {
        m_watch->destroyed = true;
        if (m_watch->uploading) m_watch->destroyedMidUpload = true;
    }
    QCoro::Task<AuthUser> updateDisplayName(QString displayName) override {
        co_return co_await m_real.updateDisplayName(displayName);
    }
    QCoro::Task<AuthUser> uploadAvatar(QByteArray imageData) override {
        const std::shared_ptr<UploadWatch> watch = m_watch;
        watch->uploading = true;
        watch->uploadStarted();
        const AuthUser user = co_await m_real.uploadAvatar(imageData);
        watch->uploading = false;
        watch->uploadEnded = true;
        co_return user;
    }

private:
    ProfileRepository m_real;
    std::shared_ptr<UploadWatch> m_watch;
};

// QML drops the sheet's model when the sheet closes, here while its upload is on the wire:
// the upload runs to its end on a repository that is still there, and the closed sheet
// hands nothing to the sign-in state.
TEST(MacEditProfileSheetModelTest, ClosingTheSheetMidUploadEndsItsTaskQuietly) {
    ProfileRig rig;
    test::ScratchDir dir;
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(Qt::darkMagenta);
    const QString path = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(path));
    auto watch = std::make_shared<UploadWatch>();
    QPointer<MacEditProfileSheetModel> sheet =
        new MacEditProfileSheetModel(rig.state, std::make_shared<WatchedRepository>(*rig.user.client, watch));
    watch->uploadStarted = [&] { sheet->deleteLater(); };

    sheet->importAvatar(QUrl::fromLocalFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->destroyed; }, 30000));
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(watch->uploadEnded);
    EXPECT_FALSE(watch->destroyedMidUpload);
    EXPECT_FALSE(rig.state.userAvatarURL().has_value());
}

}  // namespace
}  // namespace tamvelo
