#include "Platform/MainBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "Platform/PropertyList.h"
#include "Platform/ResourceBundle.h"
#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

class MainBundleTest : public testing::Test {
protected:
    void TearDown() override { MainBundle::setPathForTesting({}); }
    test::ScratchDir bundle;
};

TEST_F(MainBundleTest, IsTheExecutablesFolderWithTheBuildsInfoPlist) {
    EXPECT_EQ(MainBundle::path(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(MainBundle::resourcePath(), QCoreApplication::applicationDirPath() + "/Resources");
    // The build writes the Info.plist beside every program, tests included.
    const PropertyList info = MainBundle::infoDictionary();
    EXPECT_EQ(info.string("CFBundleIdentifier"), QString("com.tamvelo.macos"));
    EXPECT_TRUE(info.string("SUPABASE_URL").has_value());
}

TEST_F(MainBundleTest, OverrideMovesTheBundleAndClearingRestoresIt) {
    MainBundle::setPathForTesting(bundle.path());
    EXPECT_EQ(MainBundle::path(), bundle.path());
    EXPECT_EQ(MainBundle::infoPlistPath(), bundle.path() + "/Info.plist");
    EXPECT_EQ(MainBundle::resourcePath(), bundle.path() + "/Resources");
    EXPECT_TRUE(MainBundle::infoDictionary().isEmpty());
    MainBundle::setPathForTesting({});
    EXPECT_EQ(MainBundle::path(), QCoreApplication::applicationDirPath());
}

// Each name is located once per process, so every case uses a name of its own.
TEST_F(MainBundleTest, ResourceFolderWinsOverTheBundleFolder) {
    MainBundle::setPathForTesting(bundle.path());
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Resources/First.bundle"));
    ASSERT_TRUE(QDir(bundle.path()).mkpath("First.bundle"));
    EXPECT_EQ(locateResourceBundle("First.bundle"), bundle.path() + "/Resources/First.bundle");
}

TEST_F(MainBundleTest, BundleFolderIsTheLastPlaceSearched) {
    MainBundle::setPathForTesting(bundle.path());
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Second.bundle"));
    EXPECT_EQ(locateResourceBundle("Second.bundle"), bundle.path() + "/Second.bundle");
}

TEST_F(MainBundleTest, LocatedOncePerProcess) {
    MainBundle::setPathForTesting(bundle.path());
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Third.bundle"));
    const std::optional<QString> first = locateResourceBundle("Third.bundle");
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Resources/Third.bundle"));
    EXPECT_EQ(locateResourceBundle("Third.bundle"), first);
}

TEST_F(MainBundleTest, AFileOfThatNameIsNoBundle) {
    MainBundle::setPathForTesting(bundle.path());
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Resources"));
    QFile file(bundle.file("Resources/Fourth.bundle"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(locateResourceBundle("Fourth.bundle"), std::nullopt);
}

}  // namespace
