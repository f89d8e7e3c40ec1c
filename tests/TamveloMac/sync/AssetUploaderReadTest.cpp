// A source file that cannot be uploaded is explained in the program's language, whatever the
// file system said.
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/sync/AssetUploader.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tamvelo {
namespace {

struct SourceReadCase {
    const char* name;
    std::function<QString(const QDir&)> makeFile;  // the path to read
    const char* messageKey;
};

class AssetUploaderReadTest : public testing::TestWithParam<SourceReadCase> {
protected:
    void TearDown() override { LocalizationManager::shared().setLocale(m_original); }
    const QString m_original = LocalizationManager::shared().currentLocale();
};

TEST_P(AssetUploaderReadTest, FailuresAreWordedInTheProgramsLanguage) {
    LocalizationManager::shared().setLocale(QStringLiteral("de"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = GetParam().makeFile(QDir(folder.path()));
    if (path.isEmpty()) GTEST_SKIP() << "cannot be set up as this user";
    QString message;
    try {
        test::awaitTask(AssetUploader::readFileData(path));
    } catch (const LocalCacheError& error) {
        message = error.localizedDescription();
    }
    const QString key = QString::fromLatin1(GetParam().messageKey);
    EXPECT_NE(L10n::localized(key), key);  // the tables have it
    EXPECT_EQ(message, L10n::localized(key));
}

QString sourceFileIn(const QDir& folder, const char* name) { return folder.filePath(QString::fromLatin1(name)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetUploaderReadTest,
    testing::Values(
        SourceReadCase{"missing", [](const QDir& folder) { return sourceFileIn(folder, "gone.pdf"); }, "error.import.fileNotFound"},
        SourceReadCase{"folder", [](const QDir& folder) {
                     folder.mkdir(QStringLiteral("deck.pdf"));
                     return sourceFileIn(folder, "deck.pdf");
                 }, "import.error.unreadable"},
        SourceReadCase{"tooLarge", [](const QDir& folder) {
                     // Sparse: no disk is spent on its size.
                     QFile file(sourceFileIn(folder, "huge.pdf"));
                     if (!file.open(QIODevice::WriteOnly) || !file.resize(AssetUploader::kMaxSourceBytes + 1)) return QString();
                     return file.fileName();
                 }, "import.error.tooLarge"},
        SourceReadCase{"notAllowed", [](const QDir& folder) {
                     if (geteuid() == 0) return QString();  // root reads any file
                     QFile file(sourceFileIn(folder, "locked.pdf"));
                     if (!file.open(QIODevice::WriteOnly)) return QString();
                     file.close();
                     file.setPermissions({});
                     return file.fileName();
                 }, "import.error.accessDenied"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
