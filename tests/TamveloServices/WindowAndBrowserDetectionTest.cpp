// Recognising a running slideshow by its screen-sized window, and a web browser by its whole
// identifier or program name.
#include "Platform/FakeWorkspace.h"
#include "TamveloServices/SlideshowWindowDetection.h"
#include "TamveloServices/WebBrowserIdentification.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

constexpr std::int32_t kPid = 42;

struct WindowCase {
    const char* name;
    std::vector<QSizeF> screens;
    std::vector<WindowInfo> windows;
    bool expected;
};
TAMVELO_PRINT_CASE_BY_NAME(WindowCase)

class SlideshowWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(SlideshowWindowTest, CountsOnlyRaisedScreenSizedWindowsOfTheProcess) {
    FakeWorkspace workspace;
    workspace.setOnScreenWindows(GetParam().windows);
    EXPECT_EQ(hasFullScreenWindow(workspace, GetParam().screens, kPid), GetParam().expected);
}

WindowInfo win(std::optional<std::int32_t> pid, int layer, double width, double height) {
    return WindowInfo{pid, layer, QStringLiteral("Slideshow"), QRectF(0, 0, width, height)};
}

const std::vector<QSizeF> kOneScreen{QSizeF(1920, 1080)};

INSTANTIATE_TEST_SUITE_P(
    Windows, SlideshowWindowTest,
    testing::Values(WindowCase{"RaisedScreenSized", kOneScreen, {win(kPid, 1, 1920, 1080)}, true},
                    WindowCase{"NormalLayerNeverCounts", kOneScreen, {win(kPid, 0, 1920, 1080)}, false},
                    WindowCase{"WithinTwoPoints", kOneScreen, {win(kPid, 1000, 1918.5, 1081)}, true},
                    WindowCase{"ThreePointsNarrower", kOneScreen, {win(kPid, 1000, 1917, 1080)}, false},
                    WindowCase{"OtherProcess", kOneScreen, {win(kPid + 1, 1000, 1920, 1080)}, false},
                    WindowCase{"NoOwner", kOneScreen, {win(std::nullopt, 1000, 1920, 1080)}, false},
                    WindowCase{"SmallerOfTwoScreens", {QSizeF(2560, 1440), QSizeF(1280, 800)},
                               {win(kPid, 3, 1280, 800)}, true},
                    WindowCase{"NoScreens", {}, {win(kPid, 1000, 1920, 1080)}, false},
                    WindowCase{"LaterWindowQualifies", kOneScreen,
                               {win(kPid, 0, 800, 600), win(kPid + 1, 1000, 1920, 1080), win(kPid, 20, 1920, 1080)},
                               true}),
    testing::PrintToStringParamName());

struct BrowserCase {
    const char* name;
    std::optional<QString> identifier;
    QString programName;
    bool expected;
};
TAMVELO_PRINT_CASE_BY_NAME(BrowserCase)

class BrowserIdentificationTest : public testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserIdentificationTest, ComparesWholeNames) {
    const RunningApplication app{GetParam().identifier, 7, GetParam().programName, true};
    EXPECT_EQ(isWebBrowser(app), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, BrowserIdentificationTest,
    testing::Values(BrowserCase{"FirefoxClass", "firefox", "firefox-esr", true},
                    BrowserCase{"ChromeClassInCapitals", "Google-chrome", "chrome", true},
                    BrowserCase{"ChromiumProgramOnly", std::nullopt, "chromium", true},
                    BrowserCase{"BraveClass", "Brave-browser", "brave", true},
                    BrowserCase{"MacBundleIdentifier", "com.google.Chrome", "Google Chrome", true},
                    BrowserCase{"ArcBundleIdentifier", "company.thebrowser.Browser", "Arc", true},
                    BrowserCase{"ResearchIsNoBrowser", "research", "research", false},
                    BrowserCase{"EdgeDetectorIsNoBrowser", "edge-detector", "edge-detector", false},
                    BrowserCase{"FileBrowserIsNoWebBrowser", "org.gnome.Nautilus.browser", "nautilus", false},
                    BrowserCase{"TextEditor", "gedit", "gedit", false},
                    BrowserCase{"Anonymous", std::nullopt, "", false}),
    testing::PrintToStringParamName());

}  // namespace
}  // namespace tamvelo
