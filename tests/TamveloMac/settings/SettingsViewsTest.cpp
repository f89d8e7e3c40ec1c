// The settings screen and the onboarding as the program shows them: each section opens its own
// page, the language switches the texts on screen (and offers a restart), the appearance
// switches the theme, start at login writes the autostart entry, the permission rows say what
// this computer lacks, and the onboarding walks its four steps to the main window.
#include "Platform/LoginItem.h"
#include "Platform/ManualClock.h"
#include "ShellTestSupport.h"
#include "TamveloMac/account/MacEditableAvatarView.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/RootViewModel.h"
#include "TamveloMac/settings/SettingsModel.h"
#include "TamveloMac/settings/SystemPermissions.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/RunUntil.h"

#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class SettingsViewsTest : public test::ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AppState", &m_appState);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Auth", &m_auth);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Root", &m_root);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Settings", &m_settings);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Permissions", &m_permissions);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AvatarText", &m_avatarText);  // the account page's
    }

    // The view in a shown window of the main window's size.
    QQuickItem* show(const QByteArray& qml) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Tamvelo\n" + qml, QUrl(QStringLiteral("qrc:/tests/Settings.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        if (!item) return nullptr;
        m_window.resize(1100, 760);
        item->setParentItem(m_window.contentItem());
        item->setSize(QSizeF(1100, 760));
        m_item.reset(item);
        m_window.show();
        return item;
    }
    QQuickItem* named(const char* name) const { return m_item->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    // Every item drawn under `item`, made by repeaters and views too.
    static void allItems(QQuickItem* item, QList<QQuickItem*>& out) {
        out << item;
        for (QQuickItem* child : item->childItems()) allItems(child, out);
    }
    static void texts(QQuickItem* item, QStringList& out) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText")) out << item->property("text").toString();
        for (QQuickItem* child : item->childItems()) texts(child, out);
    }
    QStringList shownTexts() const {
        QStringList out;
        texts(m_window.contentItem(), out);
        return out;
    }
    QString pageName() const {
        QQuickItem* page = named("settingsPage");
        QObject* shown = page ? page->property("item").value<QObject*>() : nullptr;
        return shown ? shown->objectName() : QString();
    }

    test::ViewEngine m_engine;
    MacAppState m_appState;
    test::ScriptedAuthState m_auth;
    MacEditableAvatarView m_avatarText;
    RootViewModel m_root{m_auth, m_defaults, {}};
    test::RecordingShell m_shell;
    SettingsModel m_settings{m_defaults,
                             SettingsModel::Environment{LoginItem(m_dir.file("autostart"), QStringLiteral("/opt/tamvelo/tamvelo")),
                                                        {}, {}, QUrl(QStringLiteral("https://tamvelo.app")),
                                                        [this] { m_appState.setIsShowingSettings(false); },
                                                        [this] { m_shell.quit(); }}};
    bool m_keys = false;
    bool m_bluetooth = false;
    ManualClock m_clock;
    SystemPermissions m_permissions{
        SystemPermissions::Sources{[this] { return m_keys; }, [this] { return m_bluetooth; }, {}}, m_clock};
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_item;
};

TEST_F(SettingsViewsTest, EachSectionOpensItsOwnPage) {
    ASSERT_TRUE(show("SettingsView {}"));
    EXPECT_EQ(pageName(), "generalSettings");  // nothing stored yet
    const struct {
        const char* section;
        const char* page;
    } cases[] = {{"account", "accountSettings"}, {"permissions", "connectionSettings"}, {"about", "aboutSettings"},
                 {"help", "helpSettings"}, {"changelog", "changelogSettings"}, {"general", "generalSettings"}};
    for (const auto& c : cases) {
        // Chosen in the sidebar, as a user does.
        QQuickItem* row = nullptr;
        QList<QQuickItem*> items;
        allItems(m_item.get(), items);
        for (QQuickItem* item : items) {
            const QVariantMap section = item->property("section").toMap();
            if (section.value("rawValue").toString() == QLatin1String(c.section)) row = item;
        }
        ASSERT_TRUE(row) << c.section;
        QMetaObject::invokeMethod(row, "clicked");
        EXPECT_EQ(m_defaults.stringValue(SettingsModel::kSelectedSectionKey), QString::fromLatin1(c.section));
        EXPECT_EQ(pageName(), QString::fromLatin1(c.page)) << c.section;
        EXPECT_TRUE(row->property("selected").toBool());
    }
    // Another view that stores a section opens the settings on it.
    m_defaults.set(SettingsModel::kSelectedSectionKey, "help");
    EXPECT_EQ(pageName(), "helpSettings");
    QMetaObject::invokeMethod(named("closeSettingsButton"), "clicked");
    EXPECT_FALSE(m_appState.isShowingSettings());
}

TEST_F(SettingsViewsTest, ChoosingALanguageSwitchesTheTextsAndOffersARestart) {
    ASSERT_TRUE(show("SettingsView {}"));
    EXPECT_TRUE(shownTexts().contains("General"));
    QQuickItem* combo = named("languageCombo");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->property("currentText").toString(), "English");  // the language in use shows
    int german = -1;
    QMetaObject::invokeMethod(combo, "indexOfValue", Q_RETURN_ARG(int, german), Q_ARG(QVariant, QVariant("de")));
    ASSERT_GE(german, 0);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, german));
    EXPECT_EQ(m_manager->currentLocale(), "de");
    EXPECT_TRUE(m_settings.showRestartAlert());
    const QStringList shown = shownTexts();
    EXPECT_TRUE(shown.contains("Allgemein")) << shown.join(" | ").toStdString();
    EXPECT_FALSE(shown.contains("General"));
    QObject* alert = m_item->findChild<QObject*>("restartAlert");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->property("visible").toBool());
    QMetaObject::invokeMethod(alert, "close");
    EXPECT_FALSE(m_settings.showRestartAlert());
}

TEST_F(SettingsViewsTest, ChoosingTheLanguageInUseAsksForNoRestart) {
    ASSERT_TRUE(show("SettingsView {}"));
    QQuickItem* combo = named("languageCombo");
    ASSERT_TRUE(combo);
    int english = -1;
    QMetaObject::invokeMethod(combo, "indexOfValue", Q_RETURN_ARG(int, english), Q_ARG(QVariant, QVariant("en")));
    ASSERT_GE(english, 0);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, english));
    EXPECT_EQ(m_manager->currentLocale(), "en");
    EXPECT_FALSE(m_settings.showRestartAlert());
}

// The language box keeps its width however wide the row is, instead of taking half of it.
TEST_F(SettingsViewsTest, TheLanguageBoxKeepsItsWidth) {
    ASSERT_TRUE(show("SettingsView {}"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    QQuickItem* combo = named("languageCombo");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->width(), 180);
}

// The language menu shows every option whole, "(Norwegian Bokmål)" included, inside itself.
TEST_F(SettingsViewsTest, TheLanguageMenuShowsEveryOptionWhole) {
    ASSERT_TRUE(show("SettingsView {}"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    QQuickItem* combo = named("languageCombo");
    ASSERT_TRUE(combo);
    auto* popup = combo->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);
    QMetaObject::invokeMethod(popup, "open");
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(list && QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    const int count = combo->property("count").toInt();
    ASSERT_EQ(count, 30);
    for (int index = 0; index < count; ++index) {
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 4));  // ListView.Contain
        QQuickItem* option = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, option), Q_ARG(int, index));
        ASSERT_TRUE(option) << index;
        EXPECT_LE(option->implicitWidth(), list->width()) << option->property("text").toString().toStdString();
        QList<QQuickItem*> parts;
        allItems(option, parts);
        for (QQuickItem* part : parts) {
            if (!part->inherits("QQuickText") || !part->isVisible()) continue;
            const QRectF box = part->mapRectToItem(list, QRectF(0, 0, part->width(), part->height()));
            EXPECT_LE(box.right(), list->width() + 0.5) << part->property("text").toString().toStdString();
        }
    }
}

TEST_F(SettingsViewsTest, TheAppearanceMenuSwitchesTheTheme) {
    QQuickItem* view = show("SettingsView {}");
    ASSERT_TRUE(view);
    QQuickItem* menu = named("appearanceMenu");
    ASSERT_TRUE(menu);
    const struct {
        int value;
        bool dark;
        const char* background;
    } cases[] = {{2, true, "#0f0f0f"}, {1, false, "#f5f5f5"}, {2, true, "#0f0f0f"}};
    for (const auto& c : cases) {
        QMetaObject::invokeMethod(menu, "chosen", Q_ARG(QVariant, c.value));
        EXPECT_EQ(m_defaults.intValue(AppearanceProvider::kAppearanceKey), c.value);
        EXPECT_EQ(m_theme.isDark(), c.dark);
        EXPECT_EQ(view->property("color").value<QColor>().name(), QString::fromLatin1(c.background));
    }
}

TEST_F(SettingsViewsTest, TheStartAtLoginSwitchWritesTheAutostartEntry) {
    ASSERT_TRUE(show("SettingsView {}"));
    QQuickItem* row = named("launchAtLoginRow");
    ASSERT_TRUE(row);
    QQuickItem* toggle = row->findChild<QQuickItem*>("settingsSwitch");
    ASSERT_TRUE(toggle);
    QMetaObject::invokeMethod(toggle, "toggle");
    EXPECT_TRUE(m_settings.launchAtLogin());
    EXPECT_TRUE(QFile::exists(m_dir.file("autostart/tamvelo.desktop")));
    QMetaObject::invokeMethod(toggle, "toggle");
    EXPECT_FALSE(QFile::exists(m_dir.file("autostart/tamvelo.desktop")));
}

TEST_F(SettingsViewsTest, PermissionRowsSayWhatThisComputerLacksAndFollowIt) {
    ASSERT_TRUE(show("ConnectionSettingsView {}"));
    EXPECT_TRUE(m_permissions.isWatching());
    QStringList shown = shownTexts();
    EXPECT_TRUE(shown.contains("Needs an X11 session whose display has the XTest extension.")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("Needs BlueZ and a Bluetooth adapter that is switched on."));
    EXPECT_FALSE(shown.contains("Granted"));
    EXPECT_EQ(shown.count("See what Tamvelo is allowed to do"), 1);  // said once, under the page's title
    m_keys = true;
    m_clock.advance(std::chrono::seconds(1));
    shown = shownTexts();
    EXPECT_EQ(shown.count("Granted"), 1);
    EXPECT_FALSE(shown.contains("Needs an X11 session whose display has the XTest extension."));
    m_item.reset();
    EXPECT_FALSE(m_permissions.isWatching());  // the page went away
}

TEST_F(SettingsViewsTest, OnboardingWalksItsStepsToTheMainWindow) {
    m_auth.signIn("user", "a@example.com", "Ada");
    ASSERT_TRUE(show("OnboardingView {}"));
    QQuickItem* title = named("onboardingTitle");
    QQuickItem* primary = named("onboardingPrimary");
    QQuickItem* skip = named("onboardingSkip");
    ASSERT_TRUE(title && primary && skip);
    const struct {
        const char* title;
        bool skip;
        bool watching;
    } steps[] = {{"Welcome to Tamvelo", true, false}, {"A Few Permissions", true, true},
                 {"Connect Your Phone", true, false}, {"You're All Set", false, false}};
    for (const auto& s : steps) {
        EXPECT_EQ(title->property("text").toString(), QString::fromLatin1(s.title));
        EXPECT_EQ(skip->isVisible(), s.skip) << s.title;
        EXPECT_EQ(m_permissions.isWatching(), s.watching) << s.title;
        // The phone step shows no code, so it never asks for one to be scanned.
        for (const QString& text : shownTexts())
            EXPECT_FALSE(text.contains(QLatin1String("scan"), Qt::CaseInsensitive)) << s.title << ": " << text.toStdString();
        EXPECT_FALSE(m_root.hasCompletedOnboarding());
        // The step capsules stand 8 apart, the current step's long one included.
        QList<QQuickItem*> capsules;
        allItems(m_item.get(), capsules);
        capsules.removeIf([](QQuickItem* item) { return item->objectName() != QLatin1String("onboardingStepCapsule"); });
        ASSERT_EQ(capsules.size(), 4);
        const auto evenlySpaced = [&] {
            for (int i = 1; i < capsules.size(); ++i) {
                const qreal end = capsules[i - 1]->mapToScene(QPointF(capsules[i - 1]->width(), 0)).x();
                if (std::abs(capsules[i]->mapToScene(QPointF(0, 0)).x() - end - 8) > 0.01) return false;
            }
            return true;
        };
        EXPECT_TRUE(test::runUntil(evenlySpaced, 5000)) << s.title;
        QMetaObject::invokeMethod(primary, "clicked");
    }
    EXPECT_TRUE(m_root.hasCompletedOnboarding());
}

TEST_F(SettingsViewsTest, SkippingTheOnboardingEndsIt) {
    ASSERT_TRUE(show("OnboardingView {}"));
    QMetaObject::invokeMethod(named("onboardingPrimary"), "clicked");
    QMetaObject::invokeMethod(named("onboardingSkip"), "clicked");
    EXPECT_TRUE(m_root.hasCompletedOnboarding());
}

}  // namespace
}  // namespace tamvelo
