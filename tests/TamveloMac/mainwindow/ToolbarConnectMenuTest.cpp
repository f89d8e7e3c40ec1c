// The connect button's badge, entries and status text for each combination of connections.
#include "MainWindowRemoteFixture.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloMac/mainwindow/ToolbarConnectMenuModel.h"

namespace tamvelo::test {
namespace {

enum class Phone { none, connectedOnly, authenticated };

struct ConnectMenuCase {
    const char* name;
    Phone phone;
    bool presenting;
    int viewers;
    bool glasses;
    QStringList surfaces;
    std::function<QString()> phoneTitle;
    QString phoneSymbol;
    std::function<QString()> sessionTitle;
    std::function<QString()> status;
};
TAMVELO_PRINT_CASE_BY_NAME(ConnectMenuCase)

class ToolbarConnectMenu : public MainWindowRemoteTest, public testing::WithParamInterface<ConnectMenuCase> {};

TEST_P(ToolbarConnectMenu, ShowsWhatIsConnected) {
    const ConnectMenuCase& c = GetParam();
    ToolbarConnectMenuModel menu(&mac);
    int changes = 0;
    QObject::connect(&menu, &ToolbarConnectMenuModel::changed, [&] { ++changes; });
    startMac();
    std::unique_ptr<BluetoothCentralService> phone;
    RawController raw(radio);
    if (c.phone == Phone::authenticated) phone = pairOwner();
    if (c.phone == Phone::connectedOnly) raw.connectAndSubscribe(radio);
    menu.setIsPresenting(c.presenting);
    menu.setViewerCount(c.viewers);
    menu.setGlassesConnected(c.glasses);

    EXPECT_EQ(menu.connectedSurfaces(), c.surfaces);
    EXPECT_EQ(menu.badgeSurfaces().size(), c.surfaces.size());
    EXPECT_EQ(menu.phoneEntryTitle(), c.phoneTitle());
    EXPECT_EQ(menu.phoneEntrySymbol(), c.phoneSymbol);
    EXPECT_EQ(menu.sessionEntryTitle(), c.sessionTitle());
    EXPECT_EQ(menu.sessionEntrySymbol(), c.presenting ? "person.2.wave.2" : "person.wave.2");
    EXPECT_EQ(menu.glassesEntrySymbol(), c.glasses ? "checkmark.circle.fill" : "eyeglasses");
    EXPECT_EQ(menu.statusAccessibilityValue(), c.status());
    EXPECT_EQ(menu.buttonTitle(), L10n::Pairing::connectButton());
    if (c.phone != Phone::none) {
        EXPECT_GT(changes, 0);  // the connection's changes reach the views
    }
}

QString live3() { return L10n::Session::liveSession() + QStringLiteral(" \u00B7 3"); }
QString phoneAndLive() {
    return L10n::Connection::iPhoneConnectedAccessibility() + QStringLiteral(", ") +
           L10n::Connection::liveSessionActiveAccessibility();
}
QString allThree() {
    return L10n::Connection::iPhoneConnectedAccessibility() + QStringLiteral(", ") +
           L10n::Connection::glassesConnectedAccessibility() + QStringLiteral(", ") +
           L10n::Connection::liveSessionActiveAccessibility();
}
QString testPhone() { return QStringLiteral("Test phone"); }

INSTANTIATE_TEST_SUITE_P(
    Table, ToolbarConnectMenu,
    testing::Values(
        ConnectMenuCase{"nothing", Phone::none, false, 0, false, {}, L10n::Main::pairIPhone, "iphone.radiowaves.left.and.right",
                 L10n::Session::joinSession, L10n::Connection::notConnectedAccessibility},
        ConnectMenuCase{"unauthenticatedCentralIsNoPhone", Phone::connectedOnly, false, 0, false, {}, L10n::Main::pairIPhone,
                 "iphone.radiowaves.left.and.right", L10n::Session::joinSession, L10n::Connection::notConnectedAccessibility},
        ConnectMenuCase{"phoneOnly", Phone::authenticated, false, 0, false, {"iPhone"}, testPhone, "checkmark.circle.fill",
                 L10n::Session::joinSession, L10n::Connection::iPhoneConnectedAccessibility},
        ConnectMenuCase{"phoneAndLiveSessionWithoutViewers", Phone::authenticated, true, 0, false, {"iPhone", "liveSession"},
                 testPhone, "checkmark.circle.fill", L10n::Session::liveSession, phoneAndLive},
        ConnectMenuCase{"liveSessionWithThreeViewers", Phone::none, true, 3, false, {"liveSession"}, L10n::Main::pairIPhone,
                 "iphone.radiowaves.left.and.right", live3, L10n::Connection::liveSessionActiveAccessibility},
        ConnectMenuCase{"glassesOnly", Phone::none, false, 0, true, {"glasses"}, L10n::Main::pairIPhone,
                 "iphone.radiowaves.left.and.right", L10n::Session::joinSession,
                 L10n::Connection::glassesConnectedAccessibility},
        ConnectMenuCase{"allThreeInOrder", Phone::authenticated, true, 1, true, {"iPhone", "glasses", "liveSession"}, testPhone,
                 "checkmark.circle.fill", [] { return L10n::Session::liveSession() + QStringLiteral(" \u00B7 1"); },
                 allThree}),
    testing::PrintToStringParamName());

}  // namespace
}  // namespace tamvelo::test
