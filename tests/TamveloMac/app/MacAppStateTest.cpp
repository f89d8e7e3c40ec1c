// The shared application state starts empty and announces a field only when it changes.
#include "TamveloMac/app/MacAppState.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <functional>

namespace tamvelo {
namespace {

TEST(MacAppStateTest, StartsEmpty) {
    MacAppState state;
    EXPECT_FALSE(state.isConnected());
    EXPECT_FALSE(state.connectedDeviceName().has_value());
    EXPECT_EQ(state.currentSlide(), 0);
    EXPECT_EQ(state.totalSlides(), 0);
    EXPECT_EQ(state.presentationName(), QString());
    EXPECT_FALSE(state.isPresenting());
    EXPECT_FALSE(state.isShowingSettings());
    EXPECT_FALSE(state.showPairingFromMenuBar());
    EXPECT_TRUE(state.recentPresentations().isEmpty());
}

struct FieldCase {
    const char* name;
    void (MacAppState::*signal)();
    std::function<void(MacAppState&)> write;
};
TAMVELO_PRINT_CASE_BY_NAME(FieldCase)

class MacAppStateFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(MacAppStateFieldTest, NotifiesOnChangeOnly) {
    MacAppState state;
    QSignalSpy spy(&state, GetParam().signal);
    GetParam().write(state);
    EXPECT_EQ(spy.count(), 1);
    GetParam().write(state);  // the same value again
    EXPECT_EQ(spy.count(), 1);
}

const MacAppState::RecentPresentation kRecent{QUuid::createUuid(), QStringLiteral("Deck"), 12};

INSTANTIATE_TEST_SUITE_P(
    Fields, MacAppStateFieldTest,
    testing::Values(
        FieldCase{"isConnected", &MacAppState::isConnectedChanged, [](MacAppState& s) { s.setIsConnected(true); }},
        FieldCase{"deviceName", &MacAppState::connectedDeviceNameChanged,
                  [](MacAppState& s) { s.setConnectedDeviceName(QStringLiteral("Phone")); }},
        FieldCase{"currentSlide", &MacAppState::currentSlideChanged, [](MacAppState& s) { s.setCurrentSlide(3); }},
        FieldCase{"totalSlides", &MacAppState::totalSlidesChanged, [](MacAppState& s) { s.setTotalSlides(9); }},
        FieldCase{"name", &MacAppState::presentationNameChanged,
                  [](MacAppState& s) { s.setPresentationName(QStringLiteral("Q3")); }},
        FieldCase{"presenting", &MacAppState::isPresentingChanged, [](MacAppState& s) { s.setIsPresenting(true); }},
        FieldCase{"settings", &MacAppState::isShowingSettingsChanged,
                  [](MacAppState& s) { s.setIsShowingSettings(true); }},
        FieldCase{"pairing", &MacAppState::showPairingFromMenuBarChanged,
                  [](MacAppState& s) { s.setShowPairingFromMenuBar(true); }},
        FieldCase{"recent", &MacAppState::recentPresentationsChanged,
                  [](MacAppState& s) { s.setRecentPresentations({kRecent}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacAppStateTest, RecentPresentationsForViews) {
    MacAppState state;
    state.setRecentPresentations({kRecent});
    const QVariantMap entry = state.recentPresentationList().front().toMap();
    EXPECT_EQ(entry.value("name").toString(), "Deck");
    EXPECT_EQ(entry.value("slideCount").toInt(), 12);
    EXPECT_EQ(QUuid(entry.value("id").toString()), kRecent.id);
}

}  // namespace
}  // namespace tamvelo
