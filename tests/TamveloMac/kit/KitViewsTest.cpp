// The UI kit's views load, follow their rules, and show outside text verbatim. One test also
// draws a gallery of the kit into screenshots/kit-<scheme>.png for people to look at.
#include "Platform/UserDefaults.h"
#include "ShellTestSupport.h"
#include "SignInTestSupport.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/account/MacAuthViewModel.h"
#include "TamveloMac/app/AppCommands.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/RootViewModel.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/SFSymbolPicker.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/TestSupport.h"
#include "support/ImageChecks.h"
#include "support/QuickItems.h"
#include "support/RunUntil.h"

#include <QAccessible>
#include <QDir>
#include <functional>
#include <QSet>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class KitViewsTest : public test::ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AppState", &m_appState);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Auth", &m_auth);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Root", &m_root);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Commands", &m_commands);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "SignIn", &m_signIn);  // the sign-in screen's
    }

    std::unique_ptr<QObject> create(const QByteArray& body) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Layouts\nimport Tamvelo\n" + body,
                          QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    static QObject* named(QObject* root, const char* name) { return root->findChild<QObject*>(name); }

    MacAppState m_appState;
    test::ScriptedAuthState m_auth;
    test::RecordingShell m_shell;
    RootViewModel m_root{m_auth, m_defaults, {}};
    AppCommands m_commands{m_appState, m_shell};
    std::unique_ptr<BackendClient> m_client = test::makeStandInClient();
    MacAuthViewModel m_signIn{*m_client, [] { return std::optional<QUrl>(); }};
    test::ViewEngine m_engine;
};

struct ViewCase {
    const char* name;
    const char* qml;
};
TAMVELO_PRINT_CASE_BY_NAME(ViewCase)

class KitViewLoadTest : public KitViewsTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(KitViewLoadTest, Loads) {
    EXPECT_TRUE(create(GetParam().qml));
}

INSTANTIATE_TEST_SUITE_P(
    Views, KitViewLoadTest,
    testing::Values(
        ViewCase{"launch", "MacLaunchScreen { width: 400; height: 300 }"},
        ViewCase{"background", "BackgroundView { width: 400; height: 300 }"},
        ViewCase{"signIn", "MacAuthView { width: 400; height: 300 }"},
        ViewCase{"onboarding", "OnboardingView { width: 600; height: 700 }"},
        ViewCase{"root", "RootView { width: 400; height: 300 }"},
        ViewCase{"cards", "Column { SurfaceCard { Text { text: \"a\" } } GlassCard { cornerRadius: 20 } }"},
        ViewCase{"timer", "TimerDisplay { elapsed: 3661; isLive: true; size: 2 }"},
        ViewCase{"buttons", "Row { TamveloButton { title: \"t\"; icon: \"plus\"; variant: 3 } "
                            "IconButton { icon: \"xmark\"; isActive: true } OnboardingPrimaryButton { text: \"g\" } "
                            "PillButton { text: \"p\" } TextButton { text: \"s\" } }"},
        ViewCase{"skeletons", "Column { MacLibraryLoadingSkeleton { width: 300; height: 200 } "
                              "MacSessionHistoryLoadingSkeleton { width: 300; height: 200 } "
                              "MacSupportTicketsLoadingSkeleton { width: 300; height: 200 } "
                              "MacTicketDetailLoadingSkeleton { width: 300; height: 200 } "
                              "MacSlidePreviewSkeleton { width: 300; height: 100 } }"},
        ViewCase{"header", "WindowHeader { width: 400; leading: Component { Text { text: \"l\" } } "
                           "center: Component { HeaderModePill { text: \"Ready\" } } "
                           "trailing: Component { HeaderModePill { text: \"Live\"; isLive: true } } }"},
        ViewCase{"picker", "SFSymbolPicker { width: 300 }"},
        ViewCase{"emptyState", "TamveloEmptyState { width: 300; height: 300; icon: \"folder\"; title: \"t\" }"},
        ViewCase{"controls", "Column { TamveloSwitch { checked: true } TamveloSwitch { text: \"s\" } "
                             "TamveloComboBox { model: [\"a\", \"b\"] } TamveloTextField { placeholderText: \"p\" } "
                             "TamveloTabBar { TamveloTabButton { text: \"a\" } TamveloTabButton { text: \"b\" } } "
                             "TamveloDialog { title: \"t\"; message: \"m\"; visible: true; footer: TamveloDialogButtonBox { "
                             "TamveloDialogButton { text: \"b\" } } } }"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitViewsTest, EmptyStateButtonNeedsTitleAndAction) {
    auto view = create(
        "TamveloEmptyState { width: 300; height: 300; icon: \"folder\"; title: \"Nothing\"\n"
        "  readonly property Item button: children[0].children[2] }");
    ASSERT_TRUE(view);
    QObject* button = view->property("button").value<QObject*>();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->property("visible").toBool());
    view->setProperty("actionTitle", "Add");
    EXPECT_FALSE(button->property("visible").toBool());  // a title without an action
    view->setProperty("hasAction", true);
    EXPECT_TRUE(button->property("visible").toBool());
    EXPECT_EQ(button->property("icon").toString(), "plus");
    view->setProperty("actionTitle", "");
    EXPECT_FALSE(button->property("visible").toBool());  // an action without a title
}

// A greyed-out kit control reads as disabled to assistive technologies and takes no focus there,
// so a screen reader never offers a button that takes no press; greyed with its row, as well.
TEST_F(KitViewsTest, GreyedControlsReadAsDisabled) {
    auto view = create(
        "Column {\n"
        "  TamveloButton { objectName: \"enabledButton\"; title: \"On\" }\n"
        "  TamveloButton { objectName: \"greyedButton\"; title: \"Off\"; enabled: false }\n"
        "  IconButton { objectName: \"greyedIconButton\"; icon: \"xmark\"; enabled: false }\n"
        "  Row { enabled: false; TamveloButton { objectName: \"greyedWithItsRow\"; title: \"In\" } }\n"
        "}");
    ASSERT_TRUE(view);
    const auto stateOf = [&](const char* name) {
        QObject* control = named(view.get(), name);
        QAccessibleInterface* read = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        EXPECT_TRUE(read) << name;
        return read ? read->state() : QAccessible::State();
    };
    const struct {
        const char* name;
        bool disabled;
    } cases[] = {{"enabledButton", false}, {"greyedButton", true}, {"greyedIconButton", true}, {"greyedWithItsRow", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QAccessible::State state = stateOf(c.name);
        EXPECT_EQ(bool(state.disabled), c.disabled);
        if (c.disabled) {
            EXPECT_FALSE(state.focusable);
        }
    }
    // Greyed while shown, it reads so at once.
    named(view.get(), "enabledButton")->setProperty("enabled", false);
    EXPECT_TRUE(stateOf("enabledButton").disabled);
}

TEST_F(KitViewsTest, TimerDisplayReadsItsTime) {
    auto timer = create("TimerDisplay { elapsed: 125 }");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->property("formatted").toString(), "02:05");
}

TEST_F(KitViewsTest, PickerWritesTheChosenName) {
    auto picker = create("SFSymbolPicker { width: 300; selectedIcon: \"star.fill\" }");
    ASSERT_TRUE(picker);
    auto* model = picker->findChild<SFSymbolPicker*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->selectedIcon(), "star.fill");
    model->choose("gear");
    EXPECT_EQ(picker->property("selectedIcon").toString(), "gear");
}

// A closed sheet that holds the chooser must not draw its eighty symbols: the main window holds
// several such sheets, all made before its first frame.
TEST_F(KitViewsTest, PickerDrawsItsSymbolsOnlyWhileShown) {
    auto root = create("Item { visible: false; SFSymbolPicker { width: 300 } }");
    ASSERT_TRUE(root);
    // Delegates hang in the item tree only.
    const std::function<int(const QQuickItem*)> symbolsUnder = [&](const QQuickItem* item) {
        int count = QByteArray(item->metaObject()->className()).startsWith("SymbolImage") ? 1 : 0;
        for (const QQuickItem* child : item->childItems()) count += symbolsUnder(child);
        return count;
    };
    const auto symbols = [&] { return symbolsUnder(qobject_cast<QQuickItem*>(root.get())); };
    EXPECT_LT(symbols(), 5);  // the search field's own
    root->setProperty("visible", true);
    EXPECT_GE(symbols(), 80);
}

// Draws the kit for people to look at; checks only that something was drawn.
// Forward and backward chevrons point the reading way; other symbols never turn.
TEST_F(KitViewsTest, ChevronsFollowTheReadingDirection) {
    for (const bool rightToLeft : {false, true}) {
        auto root = create(QByteArray("Item { LayoutMirroring.enabled: ") + (rightToLeft ? "true" : "false") +
                           "; LayoutMirroring.childrenInherit: true\n"
                           "  SymbolImage { objectName: \"forward\"; name: \"chevron.forward\" }\n"
                           "  SymbolImage { objectName: \"backward\"; name: \"chevron.backward\" }\n"
                           "  SymbolImage { objectName: \"up\"; name: \"chevron.up\" }\n"
                           "  Item { LayoutMirroring.enabled: false; LayoutMirroring.childrenInherit: true\n"
                           "    SymbolImage { objectName: \"slides\"; name: \"chevron.forward\" } } }");
        ASSERT_TRUE(root);
        EXPECT_EQ(named(root.get(), "forward")->property("mirror").toBool(), rightToLeft);
        EXPECT_EQ(named(root.get(), "backward")->property("mirror").toBool(), rightToLeft);
        EXPECT_FALSE(named(root.get(), "up")->property("mirror").toBool());
        EXPECT_FALSE(named(root.get(), "slides")->property("mirror").toBool());  // a part kept left to right
    }
}

// A menu's entry reads from the reading side: right to left its check mark leads from the right
// and its text, Latin or not, aligns to the right beside it.
TEST_F(KitViewsTest, MenuEntriesFollowTheReadingDirection) {
    for (const bool rightToLeft : {false, true}) {
        auto root = create(QByteArray("Window { width: 320; height: 200; visible: true\n"
                                      "  LayoutMirroring.enabled: ") + (rightToLeft ? "true" : "false") +
                           "; LayoutMirroring.childrenInherit: true\n"
                           "  TamveloMenu { objectName: \"menu\"\n"
                           "    TamveloMenuItem { objectName: \"entry\"; text: \"Dark\"; checkable: true; checked: true } } }");
        ASSERT_TRUE(root);
        QMetaObject::invokeMethod(named(root.get(), "menu"), "open");
        auto* entry = qobject_cast<QQuickItem*>(named(root.get(), "entry"));
        ASSERT_TRUE(entry);
        ASSERT_TRUE(test::runUntil([&] { return entry->isVisible() && entry->width() > 0; }));
        auto* content = entry->property("contentItem").value<QQuickItem*>();
        auto* check = entry->property("indicator").value<QQuickItem*>();
        QQuickItem* text = nullptr;
        for (QQuickItem* child : content->childItems())
            if (child->inherits("QQuickText")) text = child;
        ASSERT_TRUE(check && text);
        EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(),
                  rightToLeft ? int(Qt::AlignRight) : int(Qt::AlignLeft));
        EXPECT_EQ(check->x() > entry->width() / 2, rightToLeft);
    }
}

TEST_F(KitViewsTest, AMenuOpensUnderItsButtonFromTheButtonsLeadingEdge) {
    for (const bool rightToLeft : {false, true}) {
        auto root = create(QByteArray("Window { width: 600; height: 400; visible: true\n"
                                      "  LayoutMirroring.enabled: ") + (rightToLeft ? "true" : "false") +
                           "; LayoutMirroring.childrenInherit: true\n"
                           "  Item { objectName: \"button\"; x: 250; y: 20; width: 100; height: 30 }\n"
                           "  TamveloMenu { objectName: \"menu\"\n"
                           "    TamveloMenuItem { text: \"A longer entry than the button\" } } }");
        ASSERT_TRUE(root);
        auto* button = qobject_cast<QQuickItem*>(named(root.get(), "button"));
        QObject* menu = named(root.get(), "menu");
        QMetaObject::invokeMethod(menu, "popupUnder", Q_ARG(QVariant, QVariant::fromValue(button)), Q_ARG(QVariant, 4));
        ASSERT_TRUE(test::runUntil([&] { return menu->property("opened").toBool(); }));
        const qreal left = menu->property("x").toReal(), width = menu->property("width").toReal();
        ASSERT_GT(width, button->width());
        // Placed in the button's own coordinates: under it, and with its leading edge on the
        // button's (left to right its left, right to left its right).
        EXPECT_EQ(menu->property("y").toReal(), 30 + 4);
        EXPECT_EQ(rightToLeft ? left + width : left, rightToLeft ? 100 : 0) << rightToLeft;
    }
}

// A picker's list longer than the window opens at its top when the chosen option shows there,
// else scrolled just far enough to show it whole.
TEST_F(KitViewsTest, APickersListOpensAtItsTopUnlessTheChosenOptionLiesBelow) {
    const struct {
        int chosen;
        bool atTop;
    } cases[] = {{0, true}, {1, true}, {25, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        auto root = create(QByteArray("Window { width: 400; height: 500; visible: true\n"
                                      "  TamveloComboBox { objectName: \"picker\"; width: 180; y: 20; currentIndex: ") +
                           QByteArray::number(c.chosen) +
                           "\n    model: Array.from({ length: 30 }, (_, i) => \"Option \" + i) } }");
        ASSERT_TRUE(root);
        QObject* popup = named(root.get(), "picker")->property("popup").value<QObject*>();
        auto* list = popup->property("contentItem").value<QQuickItem*>();
        QMetaObject::invokeMethod(popup, "open");
        ASSERT_TRUE(test::runUntil([&] { return popup->property("opened").toBool(); }));
        const qreal top = list->property("contentY").toReal() - list->property("originY").toReal();
        if (c.atTop) {
            EXPECT_EQ(top, 0);
            continue;
        }
        QQuickItem* chosen = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, chosen), Q_ARG(int, c.chosen));
        ASSERT_TRUE(chosen);
        const QRectF shown = chosen->mapRectToItem(list, QRectF(0, 0, chosen->width(), chosen->height()));
        EXPECT_GE(shown.top(), -0.5);
        EXPECT_LE(shown.bottom(), list->height() + 0.5);
        EXPECT_GT(shown.top(), list->height() / 2);  // scrolled only as far as it needs
    }
}

// The kit's tooltip shows a moment after it is asked for, as a caption on the theme's elevated
// card, in either appearance; the library's icon buttons wear it.
TEST_F(KitViewsTest, TheToolTipWearsTheTheme) {
    auto root = create("Window { width: 400; height: 300; visible: true\n"
                       "  Item { x: 100; y: 100; width: 30; height: 30\n"
                       "    TamveloToolTip { objectName: \"tip\"; text: \"Grid View\" } }\n"
                       "  LibraryIconToggleButton { objectName: \"toggle\"; help: \"List View\" } }");
    ASSERT_TRUE(root);
    QObject* tip = named(root.get(), "tip");
    ASSERT_TRUE(tip);
    for (const auto appearance : {AppearanceProvider::Light, AppearanceProvider::Dark}) {
        m_appearance.setAppearance(appearance);
        tip->setProperty("visible", true);
        EXPECT_FALSE(tip->property("opened").toBool());  // not at once
        ASSERT_TRUE(test::runUntil([&] { return tip->property("opened").toBool(); }, 5000));
        auto* card = tip->property("background").value<QQuickItem*>();
        auto* text = tip->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(card && text);
        EXPECT_EQ(card->property("color").value<QColor>(), m_theme.colors()->value("surfaceElevated").value<QColor>());
        EXPECT_EQ(text->property("color").value<QColor>(), m_theme.colors()->value("textPrimary").value<QColor>());
        EXPECT_EQ(text->property("text").toString(), "Grid View");
        tip->setProperty("visible", false);
        ASSERT_TRUE(test::runUntil([&] { return !tip->property("opened").toBool(); }, 5000));
    }
    QObject* toggleTip = nullptr;
    for (QObject* child : named(root.get(), "toggle")->children())
        if (child->inherits("QQuickToolTip")) toggleTip = child;
    ASSERT_TRUE(toggleTip);
    EXPECT_EQ(toggleTip->property("text").toString(), "List View");
    EXPECT_EQ(toggleTip->property("background").value<QQuickItem*>()->property("color").value<QColor>(),
              m_theme.colors()->value("surfaceElevated").value<QColor>());
}

// A menu is as wide as its widest entry, so no entry's text is cut, and entries with symbols,
// a submenu's among them, keep their texts in one column.
struct MenuWidthCase {
    const char* name;
    const char* longest;
};
TAMVELO_PRINT_CASE_BY_NAME(MenuWidthCase)

class MenuWidthTest : public KitViewsTest, public testing::WithParamInterface<MenuWidthCase> {};

TEST_P(MenuWidthTest, EveryEntryShowsItsWholeText) {
    auto root = create(QByteArray("Window { width: 700; height: 400; visible: true\n"
                                  "  TamveloMenu { objectName: \"menu\"\n"
                                  "    TamveloMenuItem { text: \"") + GetParam().longest +
                       "\"; icon.source: Kit.symbolSource(\"play.rectangle\", \"black\") }\n"
                       "    TamveloMenuItem { text: \"Duplicate\"; icon.source: Kit.symbolSource(\"plus.square.on.square\", \"black\") }\n"
                       "    TamveloMenu { title: \"Move to Folder\"; symbol: \"folder\"; TamveloMenuItem { text: \"Talks\" } } } }");
    ASSERT_TRUE(root);
    QObject* menu = named(root.get(), "menu");
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(test::runUntil([&] { return menu->property("opened").toBool(); }));
    test::settle();
    const qreal menuWidth = menu->property("width").toReal();
    QList<qreal> textStarts;
    for (int i = 0; i < 3; ++i) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        ASSERT_TRUE(entry);
        auto* text = test::findItem(entry, "menuItemText");
        auto* icon = test::findItem(entry, "menuItemIcon");
        ASSERT_TRUE(text && icon);
        const QString shown = text->property("text").toString();
        EXPECT_GE(text->width() + 0.5, text->implicitWidth()) << shown.toStdString() << " is cut";
        EXPECT_LE(text->mapToItem(entry, QPointF(text->width(), 0)).x(), entry->width()) << shown.toStdString();
        EXPECT_LE(entry->width(), menuWidth);
        EXPECT_TRUE(icon->isVisible()) << shown.toStdString() << " has no symbol";
        textStarts << text->mapToItem(entry, QPointF(0, 0)).x();
    }
    EXPECT_EQ(textStarts[0], textStarts[1]);
    EXPECT_EQ(textStarts[0], textStarts[2]);
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuWidthTest,
                         testing::Values(MenuWidthCase{"short", "Open"},
                                         MenuWidthCase{"english", "Open in Tamvelo Viewer"},
                                         MenuWidthCase{"german", "In Tamvelo Viewer öffnen und präsentieren"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitViewsTest, GalleryRenders) {
    for (const int appearance : {AppearanceProvider::Light, AppearanceProvider::Dark}) {
        m_appearance.setAppearance(appearance);
        auto root = create(R"(
Rectangle {
  width: 900; height: 620; color: Theme.colors.background
  RowLayout {
    anchors.fill: parent; anchors.margins: 20; spacing: 20
    ColumnLayout {
      spacing: 14; Layout.alignment: Qt.AlignTop
      WindowHeader { Layout.preferredWidth: 420
        leading: Component { Text { text: "Leading"; color: Theme.colors.textSecondary } }
        center: Component { HeaderModePill { text: "Quarterly review" } }
        trailing: Component { HeaderModePill { text: "Presenting"; isLive: true } } }
      Row { spacing: 10
        TimerDisplay { elapsed: 125; size: 0 } TimerDisplay { elapsed: 3661; isLive: true; size: 1 }
        TimerDisplay { elapsed: 42; size: 2 } }
      Row { spacing: 8
        TamveloButton { title: "Primary"; icon: "play.fill" } TamveloButton { title: "Secondary"; variant: 1 }
        TamveloButton { title: "Danger"; variant: 2; size: 0 } TamveloButton { title: "Ghost"; variant: 3; size: 2 } }
      Row { spacing: 8
        IconButton { icon: "backward.end.fill" } IconButton { icon: "chevron.backward" }
        IconButton { icon: "pencil.tip.crop.circle"; isActive: true } IconButton { icon: "chevron.forward" }
        OnboardingPrimaryButton { text: "Continue" } PillButton { text: "Enable" } TextButton { text: "Skip" } }
      Row { spacing: 8
        TamveloSwitch { checked: true } TamveloSwitch {} TamveloComboBox { model: ["Recent", "Name"] }
        TamveloTextField { placeholderText: "Search" } }
      TamveloTabBar { TamveloTabButton { text: "Quick Help" } TamveloTabButton { text: "Support" } }
      SurfaceCard { padding: 14; Text { text: "Surface card"; color: Theme.colors.textPrimary } }
      MacLibraryLoadingSkeleton { Layout.preferredWidth: 420; Layout.preferredHeight: 200 }
    }
    ColumnLayout {
      spacing: 14; Layout.alignment: Qt.AlignTop
      SFSymbolPicker { Layout.preferredWidth: 400; selectedIcon: "star.fill" }
      TamveloEmptyState { Layout.preferredWidth: 400; Layout.preferredHeight: 200; compact: true
        icon: "folder"; title: "No presentations"; subtitle: "Add one to get started."
        actionTitle: "Add"; hasAction: true }
    }
  }
})");
        ASSERT_TRUE(root);
        auto* item = qobject_cast<QQuickItem*>(root.get());
        ASSERT_TRUE(item);
        QQuickWindow window;
        window.resize(900, 620);
        item->setParentItem(window.contentItem());
        window.show();
        const QImage image = window.grabWindow();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(TAMVELO_SCREENSHOT_DIR);
        image.save(QDir(TAMVELO_SCREENSHOT_DIR)
                       .filePath(appearance == AppearanceProvider::Dark ? "kit-dark.png" : "kit-light.png"));
        EXPECT_GT(test::distinctColours(image, 5), 20);
        item->setParentItem(nullptr);
    }
}

}  // namespace
}  // namespace tamvelo
