#include "TamveloCore/CoreResourceBundle.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "Platform/MainBundle.h"
#include "support/TestSupport.h"

using namespace tamvelo;

// Takes the compiled-in bundle away; Qt's resource macros work from the global namespace only.
static void unregisterCoreResources() { Q_CLEANUP_RESOURCE(core_resource_bundle); }

namespace {

class CoreResourceBundleTest : public testing::Test {
protected:
    void SetUp() override {
        testing::FLAGS_gtest_death_test_style = "threadsafe";
        MainBundle::setPathForTesting(bundle.path());
    }
    void TearDown() override { MainBundle::setPathForTesting({}); }
    test::ScratchDir bundle;
};

TEST_F(CoreResourceBundleTest, IsCompiledIntoTheCoreAndStaysTheSame) {
    // The empty bundle folder holds no copy, so the compiled-in one is found.
    const QString located = coreResourceBundle();
    EXPECT_EQ(located, ":/Tamvelo_TamveloCore.bundle");
    EXPECT_TRUE(QFileInfo(located + "/en.lproj").isDir());

    ASSERT_TRUE(QDir(bundle.path()).mkpath("Resources/Tamvelo_TamveloCore.bundle/en.lproj"));
    EXPECT_EQ(coreResourceBundle(), located);
}

TEST_F(CoreResourceBundleTest, ACopyInTheResourceFolderComesFirst) {
    // Located once per process: the death-test child starts with nothing located yet.
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Resources/Tamvelo_TamveloCore.bundle/en.lproj"));
    EXPECT_EXIT(
        {
            const bool fromResources =
                coreResourceBundle() == bundle.path() + "/Resources/Tamvelo_TamveloCore.bundle";
            std::exit(fromResources ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(CoreResourceBundleTest, StopsWhenNoCopyExists) {
    EXPECT_DEATH(
        {
            unregisterCoreResources();
            coreResourceBundle();
        },
        "unable to find bundle named Tamvelo_TamveloCore");
}

}  // namespace
