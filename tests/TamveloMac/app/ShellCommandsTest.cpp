// The menu commands (Command mapped to Control) and what closing the last window does.
#include "Platform/UserDefaults.h"
#include "ShellTestSupport.h"
#include "TamveloMac/app/AppCommands.h"
#include "TamveloMac/app/AppDelegate.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/SceneGraphBackend.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

TEST(AppCommandsTest, ShortcutsUseControl) {
    EXPECT_EQ(AppCommands::settingsShortcutText(), "Ctrl+,");
    EXPECT_EQ(AppCommands::showAppShortcutText(), "Ctrl+O");
    EXPECT_EQ(AppCommands::quitShortcutText(), "Ctrl+Q");
}

TEST(AppCommandsTest, SettingsCommandSetsTheFlagOnce) {
    MacAppState state;
    test::RecordingShell shell;
    AppCommands commands(state, shell);
    QSignalSpy spy(&state, &MacAppState::isShowingSettingsChanged);
    commands.showSettings();
    EXPECT_TRUE(state.isShowingSettings());
    commands.showSettings();  // already showing: nothing changes
    EXPECT_EQ(spy.count(), 1);
    commands.showApp();
    commands.quit();
    EXPECT_EQ(shell.frontCount, 1);
    EXPECT_EQ(shell.quitCount, 1);
}

struct LastWindowCase {
    const char* name;
    std::optional<bool> showMenuBarIcon;  // none: never written
    bool trayAvailable;
    bool terminates;
};
TAMVELO_PRINT_CASE_BY_NAME(LastWindowCase)

class LastWindowTest : public testing::TestWithParam<LastWindowCase> {};

TEST_P(LastWindowTest, Terminates) {
    test::ScratchDir dir;
    UserDefaults defaults(dir.file("prefs.conf"));
    if (GetParam().showMenuBarIcon) defaults.set("showMenuBarIcon", *GetParam().showMenuBarIcon);
    EXPECT_EQ(AppDelegate::shouldTerminateAfterLastWindowClosed(defaults, GetParam().trayAvailable),
              GetParam().terminates);
}

INSTANTIATE_TEST_SUITE_P(Table, LastWindowTest,
                         testing::Values(LastWindowCase{"neverWrittenKeepsRunning", std::nullopt, true, false},
                                         LastWindowCase{"iconOnKeepsRunning", true, true, false},
                                         LastWindowCase{"iconOffQuits", false, true, true},
                                         LastWindowCase{"noTrayHostQuits", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo

namespace tamvelo {
namespace {

TEST(SceneGraphBackendTest, SoftwareOnlyWithoutGpuAndWithoutExplicitChoice) {
    EXPECT_TRUE(SceneGraphBackend::prefersSoftware(false, false));
    EXPECT_FALSE(SceneGraphBackend::prefersSoftware(false, true));
    EXPECT_FALSE(SceneGraphBackend::prefersSoftware(true, false));
    test::ScratchDir dir;
    EXPECT_FALSE(SceneGraphBackend::hasRenderNode(dir.path()));
    QDir(dir.path()).mkpath("renderD128");  // stands for the device node
    EXPECT_FALSE(SceneGraphBackend::hasRenderNode(dir.path()));  // a folder is no device
}

}  // namespace
}  // namespace tamvelo
