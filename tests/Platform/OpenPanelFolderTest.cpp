// Open dialogs start in the user's documents folder (the one the user's folder settings name,
// else "Documents"), or at home without one; never where the program runs.
#include "Platform/OpenPanelFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace tamvelo {
namespace {

struct FolderCase {
    const char* name;
    const char* make;        // the folder made in the home folder, "" for none
    const char* userDirs;    // what the user's folder settings say, "" for no settings
    const char* expected;    // below the home folder, "" for the home folder itself
};
TAMVELO_PRINT_CASE_BY_NAME(FolderCase)

class OpenPanelFolderTest : public testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) m_saved.emplace_back(name, qgetenv(name));
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

TEST_P(OpenPanelFolderTest, StartsInTheDocumentsOrAtHome) {
    const FolderCase& c = GetParam();
    test::ScratchDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    if (*c.make) {
        ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromUtf8(c.make)));
    }
    if (*c.userDirs) {
        ASSERT_TRUE(QDir(home.path()).mkpath(".config"));
        QFile dirs(home.file(".config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/") + c.userDirs + "\"\n");
    }
    const QString expected = *c.expected ? home.file(QString::fromUtf8(c.expected)) : home.path();
    EXPECT_EQ(QDir(openPanelFolder()).canonicalPath(), QDir(expected).canonicalPath());
    EXPECT_NE(QDir(openPanelFolder()).canonicalPath(), QDir::current().canonicalPath());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenPanelFolderTest,
                         testing::Values(FolderCase{"documents", "Documents", "", "Documents"},
                                         FolderCase{"noDocuments", "", "", ""},
                                         FolderCase{"namedInSettings", "Dokumente", "Dokumente", "Dokumente"},
                                         FolderCase{"namedButMissing", "", "Dokumente", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
