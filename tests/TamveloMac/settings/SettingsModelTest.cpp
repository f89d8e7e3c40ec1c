// The settings' state: which page shows for what is stored, preferences that persist and take
// effect (the autostart entry is written and removed, a refusal only logged), the restart and
// the product's pages; and the onboarding's steps and how it ends.
#include "Platform/Log.h"
#include "Platform/LoginItem.h"
#include "Platform/UserDefaults.h"
#include "ShellTestSupport.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/settings/OnboardingFlow.h"
#include "TamveloMac/settings/SettingsModel.h"
#include "TamveloMac/settings/SettingsSection.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsModelTest : public testing::Test {
protected:
    SettingsModel& model() {
        if (!m_model) {
            m_model = std::make_unique<SettingsModel>(
                m_defaults, SettingsModel::Environment{LoginItem(m_autostart, QStringLiteral("/opt/Tamvelo 1/tamvelo")),
                                                       [this]() -> std::optional<QString> {
                                                           ++m_restarts;
                                                           return m_restartFailure;
                                                       },
                                                       [this](const QUrl& url) { m_opened.append(url); },
                                                       QUrl(QStringLiteral("https://tamvelo.app")),
                                                       [this] { m_appState.setIsShowingSettings(false); },
                                                       [this] { m_shell.quit(); }});
        }
        return *m_model;
    }

    test::ScratchDir m_dir;
    QString m_autostart = m_dir.file(QStringLiteral("config/autostart"));
    UserDefaults m_defaults{m_dir.file(QStringLiteral("prefs.conf"))};
    MacAppState m_appState;
    test::RecordingShell m_shell;
    int m_restarts = 0;
    std::optional<QString> m_restartFailure;
    QList<QUrl> m_opened;
    std::unique_ptr<SettingsModel> m_model;
};

TEST(SettingsSectionTest, OnlyTheExactRawValuesNameASection) {
    const struct {
        const char* raw;
        std::optional<SettingsSection> section;
    } cases[] = {{"general", SettingsSection::general}, {"account", SettingsSection::account},
                 {"permissions", SettingsSection::permissions}, {"about", SettingsSection::about},
                 {"help", SettingsSection::help}, {"changelog", SettingsSection::changelog},
                 {"", std::nullopt}, {"General", std::nullopt}, {"help ", std::nullopt}, {"updates", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(settingsSectionFromRaw(QString::fromLatin1(c.raw)), c.section) << c.raw;
    QStringList order;
    for (const SettingsSectionInfo& info : allSettingsSections()) order << QString::fromLatin1(info.rawValue);
    EXPECT_EQ(order, (QStringList{"general", "account", "permissions", "about", "help", "changelog"}));
}

TEST_F(SettingsModelTest, ThePageFollowsTheStoredSectionAndGeneralStandsInForAnyOther) {
    const struct {
        const char* stored;  // null: nothing stored
        const char* page;
    } cases[] = {{nullptr, "general"}, {"help", "help"}, {"about", "about"}, {"Help", "general"}, {"nothing", "general"}};
    for (const auto& c : cases) {
        if (c.stored) m_defaults.set(QString::fromLatin1(SettingsModel::kSelectedSectionKey), QString::fromLatin1(c.stored));
        else m_defaults.remove(QString::fromLatin1(SettingsModel::kSelectedSectionKey));
        EXPECT_EQ(model().page(), QString::fromLatin1(c.page)) << (c.stored ? c.stored : "(none)");
    }
    QSignalSpy changed(&model(), &SettingsModel::selectedSectionChanged);
    model().setSelectedSection(QStringLiteral("changelog"));
    EXPECT_EQ(changed.count(), 1);
    // Kept in the preferences: another model over them opens on the same page.
    SettingsModel again(m_defaults, {});
    EXPECT_EQ(again.page(), "changelog");
}

TEST_F(SettingsModelTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
    const QString entry = m_autostart + QStringLiteral("/tamvelo.desktop");
    EXPECT_FALSE(model().launchAtLogin());
    EXPECT_FALSE(QFile::exists(entry));  // opening the settings alone writes nothing
    model().setLaunchAtLogin(true);
    EXPECT_TRUE(m_defaults.boolValue(QString::fromLatin1(SettingsModel::kLaunchAtLoginKey)));
    const QByteArray text = readAll(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Tamvelo 1/tamvelo\"\n")) << text.toStdString();
    model().setLaunchAtLogin(false);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(model().launchAtLogin());
}

TEST_F(SettingsModelTest, ARefusedAutostartEntryIsLoggedAndTheChoiceKept) {
    QFile blocker(m_dir.file(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    LogCapture log;
    model().setLaunchAtLogin(true);
    EXPECT_TRUE(model().launchAtLogin());
    const QStringList lines = log.messages(QStringLiteral("Settings"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Failed to update login item (enabled=true): ")) << lines[0].toStdString();
}

TEST(LoginItemTest, TheProgramPathIsQuotedAsDesktopEntriesAsk) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {{"/usr/bin/tamvelo", R"(Exec="/usr/bin/tamvelo")"},
                 {"/home/a b/tamvelo", R"(Exec="/home/a b/tamvelo")"},
                 {"/opt/100%/t", R"(Exec="/opt/100%%/t")"},
                 {"/opt/$HOME/t", R"(Exec="/opt/\\$HOME/t")"},
                 {"/opt/q\"uote/t", R"(Exec="/opt/q\\"uote/t")"},
                 {"/opt/back\\slash/t", R"(Exec="/opt/back\\\\slash/t")"}};
    for (const auto& c : cases) {
        const QByteArray entry = LoginItem::entry(QString::fromUtf8(c.path));
        EXPECT_TRUE(entry.contains(QByteArray("\n") + c.exec + "\n")) << c.path << "\n" << entry.toStdString();
    }
}

TEST_F(SettingsModelTest, TheMenuBarIconPreferencePersists) {
    EXPECT_TRUE(model().showMenuBarIcon());
    QSignalSpy changed(&model(), &SettingsModel::showMenuBarIconChanged);
    model().setShowMenuBarIcon(false);
    EXPECT_FALSE(m_defaults.boolValue(QString::fromLatin1(SettingsModel::kShowMenuBarIconKey), true));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SettingsModelTest, RestartClosesThePromptAndAFailureIsLogged) {
    model().setShowRestartAlert(true);
    model().restartApp();
    EXPECT_EQ(m_restarts, 1);
    EXPECT_FALSE(model().showRestartAlert());
    m_restartFailure = QStringLiteral("no shell");
    LogCapture log;
    model().restartApp();
    EXPECT_EQ(log.messages(QStringLiteral("Settings")), QStringList{"Failed to restart app: <private>"});
}

TEST_F(SettingsModelTest, PagesOfTheSiteCloseAndQuit) {
    for (const char* path : {"", "/docs", "/privacy", "/help/getting-started"}) model().openWebPage(QString::fromLatin1(path));
    EXPECT_EQ(m_opened, (QList<QUrl>{QUrl("https://tamvelo.app"), QUrl("https://tamvelo.app/docs"),
                                     QUrl("https://tamvelo.app/privacy"), QUrl("https://tamvelo.app/help/getting-started")}));
    m_appState.setIsShowingSettings(true);
    model().close();
    EXPECT_FALSE(m_appState.isShowingSettings());
    model().quit();
    EXPECT_EQ(m_shell.quitCount, 1);
}

TEST(OnboardingFlowTest, StepsGoForwardOnlyAndEndOnce) {
    OnboardingFlow flow;
    QSignalSpy finished(&flow, &OnboardingFlow::finished);
    const struct {
        const char* name;
        const char* button;
        bool skip;
    } steps[] = {{"welcome", "onboarding.button.continue", true},
                 {"permissions", "onboarding.button.continue", true},
                 {"connect", "onboarding.button.continue", true},
                 {"ready", "onboarding.button.getStarted", false}};
    for (const auto& s : steps) {
        EXPECT_EQ(flow.stepName(), QString::fromLatin1(s.name));
        EXPECT_EQ(flow.titleKey(), QStringLiteral("onboarding.mac.%1.title").arg(s.name));
        EXPECT_EQ(flow.subtitleKey(), QStringLiteral("onboarding.mac.%1.subtitle").arg(s.name));
        EXPECT_EQ(flow.primaryButtonKey(), QString::fromLatin1(s.button));
        EXPECT_EQ(flow.showsSkip(), s.skip);
        if (!s.skip) {
            flow.skip();  // no Skip on the last step
            EXPECT_EQ(finished.count(), 0);
        }
        flow.advance();
    }
    EXPECT_EQ(finished.count(), 1);
    flow.advance();
    EXPECT_EQ(finished.count(), 1);
}

TEST(OnboardingFlowTest, SkipEndsFromAnyStepButTheLast) {
    for (int steps = 0; steps < 3; ++steps) {
        OnboardingFlow flow;
        for (int i = 0; i < steps; ++i) flow.advance();
        QSignalSpy finished(&flow, &OnboardingFlow::finished);
        flow.skip();
        EXPECT_EQ(finished.count(), 1) << steps;
        EXPECT_TRUE(flow.isFinished());
    }
}

}  // namespace
}  // namespace tamvelo
