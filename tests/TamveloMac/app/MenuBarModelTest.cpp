// The rows of the menu-bar extra and what choosing them does.
#include "ShellTestSupport.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloMac/app/MenuBarModel.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <functional>

namespace tamvelo {
namespace {

using Kind = MenuBarRow::Kind;

struct MenuCase {
    const char* name;
    std::function<void(MacAppState&, test::ScriptedAuthState&)> setUp;
    QList<Kind> expectedKinds;
    std::function<void(const QList<MenuBarRow>&)> check;
};
TAMVELO_PRINT_CASE_BY_NAME(MenuCase)

const QList<Kind> kTail = {Kind::ShowApp, Kind::Settings, Kind::Divider, Kind::About, Kind::Divider, Kind::Quit};

QList<Kind> kindsOf(const QList<MenuBarRow>& rows) {
    QList<Kind> kinds;
    for (const MenuBarRow& row : rows) kinds.append(row.kind);
    return kinds;
}

QList<Kind> withTail(QList<Kind> head) {
    head.append(kTail);
    return head;
}

class MenuBarModelTest : public testing::TestWithParam<MenuCase> {
protected:
    MacAppState m_app;
    test::ScriptedAuthState m_auth;
    test::RecordingShell m_shell;
    MenuBarModel m_model{m_app, m_auth, m_shell};
};

TEST_P(MenuBarModelTest, Rows) {
    GetParam().setUp(m_app, m_auth);
    const QList<MenuBarRow> rows = m_model.rows();
    EXPECT_EQ(kindsOf(rows), GetParam().expectedKinds);
    if (GetParam().check) GetParam().check(rows);
}

const MacAppState::RecentPresentation kDeck{QUuid::createUuid(), QStringLiteral("<b>Deck</b> & more"), 4};

INSTANTIATE_TEST_SUITE_P(
    Table, MenuBarModelTest,
    testing::Values(
        MenuCase{"nobodySignedIn", [](MacAppState&, test::ScriptedAuthState&) {},
                 withTail({Kind::PairDevice, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     EXPECT_EQ(rows[0].title, L10n::MenuBar::pairDevice());
                     EXPECT_EQ(rows[0].icon, "antenna.radiowaves.left.and.right");
                     EXPECT_EQ(rows[2].shortcut, QKeySequence("Ctrl+O"));
                     EXPECT_EQ(rows[3].shortcut, QKeySequence("Ctrl+,"));
                     EXPECT_EQ(rows.last().shortcut, QKeySequence("Ctrl+Q"));
                     EXPECT_TRUE(rows[5].shortcut.isEmpty());  // about
                 }},
        MenuCase{"signedInWithEmptyNameAndNoEmail",
                 [](MacAppState&, test::ScriptedAuthState& auth) { auth.signIn("u", std::nullopt, QString()); },
                 withTail({Kind::SignedInUser, Kind::Divider, Kind::PairDevice, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     EXPECT_EQ(rows[0].title, L10n::MenuBar::signedInAs());
                     EXPECT_TRUE(rows[0].subtitle.isEmpty());
                     EXPECT_EQ(rows[0].icon, "person.circle.fill");
                 }},
        MenuCase{"signedInWithNameAndEmail",
                 [](MacAppState&, test::ScriptedAuthState& auth) {
                     auth.signIn("u", QStringLiteral("ann@example.com"), QStringLiteral("Ann"));
                 },
                 withTail({Kind::SignedInUser, Kind::Divider, Kind::PairDevice, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     EXPECT_EQ(rows[0].title, "Ann");
                     EXPECT_EQ(rows[0].subtitle, "ann@example.com");
                 }},
        MenuCase{"presentingWithoutNameOrSlides",
                 [](MacAppState& app, test::ScriptedAuthState&) { app.setIsPresenting(true); },
                 withTail({Kind::Presenting, Kind::Divider, Kind::PairDevice, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     EXPECT_EQ(rows[0].title, L10n::MenuBar::presenting());
                     EXPECT_TRUE(rows[0].subtitle.isEmpty());
                     EXPECT_TRUE(rows[0].detail.isEmpty());
                 }},
        MenuCase{"presentingSlideThreeOfTwelve",
                 [](MacAppState& app, test::ScriptedAuthState&) {
                     app.setIsPresenting(true);
                     app.setPresentationName(QStringLiteral("Keynote talk"));
                     app.setCurrentSlide(3);
                     app.setTotalSlides(12);
                 },
                 withTail({Kind::Presenting, Kind::Divider, Kind::PairDevice, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     EXPECT_EQ(rows[0].subtitle, "Keynote talk");
                     EXPECT_EQ(rows[0].detail, L10n::MenuBar::slideProgress(3, 12));
                     EXPECT_TRUE(rows[0].detail.contains("3") && rows[0].detail.contains("12"));
                 }},
        MenuCase{"connectedWithoutDeviceName",
                 [](MacAppState& app, test::ScriptedAuthState&) { app.setIsConnected(true); },
                 withTail({Kind::Connected, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     EXPECT_EQ(rows[0].title, L10n::MenuBar::connected());
                     EXPECT_TRUE(rows[0].subtitle.isEmpty());
                     EXPECT_FALSE(rows[0].enabled);
                     EXPECT_EQ(rows[0].icon, "iphone");
                 }},
        MenuCase{"connectedWithDeviceName",
                 [](MacAppState& app, test::ScriptedAuthState&) {
                     app.setIsConnected(true);
                     app.setConnectedDeviceName(QStringLiteral("Ann's phone"));
                 },
                 withTail({Kind::Connected, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) { EXPECT_EQ(rows[0].subtitle, "Ann's phone"); }},
        MenuCase{"fiveRecentPresentationsInOrder",
                 [](MacAppState& app, test::ScriptedAuthState&) {
                     QList<MacAppState::RecentPresentation> list;
                     for (int i = 0; i < 5; ++i) list.append({QUuid::createUuid(), QString("Deck %1").arg(i), i});
                     app.setRecentPresentations(list);
                 },
                 withTail({Kind::PairDevice, Kind::Divider, Kind::RecentPresentations, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) {
                     ASSERT_EQ(rows[2].entries.size(), 5);
                     EXPECT_EQ(rows[2].entries[0].name, "Deck 0");
                     EXPECT_EQ(rows[2].entries[4].name, "Deck 4");
                     EXPECT_EQ(rows[2].icon, "clock");
                 }},
        MenuCase{"namesStayVerbatim",
                 [](MacAppState& app, test::ScriptedAuthState&) { app.setRecentPresentations({kDeck}); },
                 withTail({Kind::PairDevice, Kind::Divider, Kind::RecentPresentations, Kind::Divider}),
                 [](const QList<MenuBarRow>& rows) { EXPECT_EQ(rows[2].entries[0].name, "<b>Deck</b> & more"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBarActionsTest, EachRowDoesItsOneThing) {
    MacAppState app;
    test::ScriptedAuthState auth;
    test::RecordingShell shell;
    MenuBarModel model(app, auth, shell);

    model.trigger(Kind::PairDevice);
    EXPECT_TRUE(app.showPairingFromMenuBar());
    EXPECT_EQ(shell.frontCount, 0);  // pairing is the main window's business

    // Settings are set before the window comes forward.
    bool settingsSetFirst = false;
    QObject::connect(&app, &MacAppState::isShowingSettingsChanged, [&] { settingsSetFirst = shell.frontCount == 0; });
    model.trigger(Kind::Settings);
    EXPECT_TRUE(app.isShowingSettings());
    EXPECT_TRUE(settingsSetFirst);
    EXPECT_EQ(shell.frontCount, 1);

    model.trigger(Kind::RecentPresentations);
    model.trigger(Kind::ShowApp);
    model.trigger(Kind::SignedInUser);
    model.trigger(Kind::Presenting);
    EXPECT_EQ(shell.frontCount, 5);
    model.trigger(Kind::Connected);  // disabled row
    EXPECT_EQ(shell.frontCount, 5);
    model.trigger(Kind::About);
    model.trigger(Kind::Quit);
    EXPECT_EQ(shell.aboutCount, 1);
    EXPECT_EQ(shell.quitCount, 1);
}

TEST(MenuBarActionsTest, RowsFollowTheState) {
    MacAppState app;
    test::ScriptedAuthState auth;
    test::RecordingShell shell;
    MenuBarModel model(app, auth, shell);
    QSignalSpy spy(&model, &MenuBarModel::rowsChanged);
    app.setIsPresenting(true);
    auth.signIn("u");
    app.setRecentPresentations({kDeck});
    EXPECT_GE(spy.count(), 3);
    EXPECT_EQ(model.rows().front().kind, Kind::SignedInUser);
    auth.signOutNow();
    EXPECT_EQ(model.rows().front().kind, Kind::Presenting);
}

}  // namespace
}  // namespace tamvelo
