#include "TamveloCore/LocalizationManager.h"

#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationConfig.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <algorithm>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class LocalizationManagerTest : public testing::Test {
protected:
    std::unique_ptr<LocalizationManager> start(QStringList systemLanguages) {
        return std::make_unique<LocalizationManager>(
            m_defaults, [systemLanguages] { return systemLanguages; });
    }
    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
};

struct StartCase {
    const char* name;
    std::optional<QString> stored;
    QStringList system;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(StartCase)

class LocalizationManagerStartTest : public LocalizationManagerTest,
                                     public testing::WithParamInterface<StartCase> {};

TEST_P(LocalizationManagerStartTest, ChoosesTheStartingLanguage) {
    const StartCase& c = GetParam();
    if (c.stored) m_defaults.set(kPreferredLocaleKey, *c.stored);
    LogCapture log;
    auto manager = start(c.system);
    EXPECT_EQ(manager->currentLocale(), c.expected);
    EXPECT_EQ(m_defaults.stringList(kAppleLanguagesKey), QStringList{c.expected});
    // Start-up never writes the choice and never logs.
    EXPECT_EQ(m_defaults.stringValue(kPreferredLocaleKey), c.stored);
    EXPECT_TRUE(log.messages("Localization").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationManagerStartTest,
    testing::Values(StartCase{"systemLanguageReduced", std::nullopt, {"de-AT", "en"}, "de"},
                    StartCase{"unsupportedSystemLanguage", std::nullopt, {"sw-KE"}, "en"},
                    StartCase{"noSystemLanguages", std::nullopt, {}, "en"},
                    StartCase{"storedWins", QString("fr"), {"de"}, "fr"},
                    StartCase{"storedUnsupportedKeptButIgnored", QString("xx"), {"de"}, "en"},
                    StartCase{"traditionalChinese", std::nullopt, {"zh-Hant-TW"}, "zh-Hant"}));

// The list Qt gives as the system's preferred languages for a user whose LANG is `locale`.
QStringList systemUiLanguages(const char* locale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale) + QStringLiteral(".UTF-8"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(TAMVELO_UI_LANGUAGES_PROBE), {});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

struct SystemLocaleCase {
    const char* name;
    const char* locale;
    QString reduced;   // the preferred supported language
    QString starting;  // the manager's first language
};
TAMVELO_PRINT_CASE_BY_NAME(SystemLocaleCase)

class SystemLocaleStartTest : public LocalizationManagerTest,
                              public testing::WithParamInterface<SystemLocaleCase> {};

// Qt lists a system language as the environment names it first ("zh-TW, zh-Hant-TW"), a
// locale's own list puts the script first ("zh-Hant-TW, zh-TW"): both must pick the same
// language.
TEST_P(SystemLocaleStartTest, RealQtListsPickTheLanguage) {
    const SystemLocaleCase& c = GetParam();
    const QStringList system = systemUiLanguages(c.locale);
    ASSERT_FALSE(system.isEmpty());
    const QStringList ownList = QLocale(QString::fromLatin1(c.locale)).uiLanguages();
    for (const QStringList& list : {system, ownList}) {
        SCOPED_TRACE(list.join(u", ").toStdString());
        EXPECT_EQ(L10n::preferredSupportedLanguage(list), c.reduced);
        EXPECT_EQ(start(list)->currentLocale(), c.starting);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLocaleStartTest,
    testing::Values(SystemLocaleCase{"taiwan", "zh_TW", "zh-Hant", "zh-Hant"},
                    SystemLocaleCase{"hongKong", "zh_HK", "zh-Hant", "zh-Hant"},
                    SystemLocaleCase{"mainlandChina", "zh_CN", "zh", "zh"},
                    SystemLocaleCase{"brazil", "pt_BR", "pt", "pt"},
                    SystemLocaleCase{"portugal", "pt_PT", "pt", "pt"},
                    SystemLocaleCase{"britain", "en_GB", "en", "en"},
                    SystemLocaleCase{"serbianUnsupported", "sr_RS", "sr", "en"}));

TEST_F(LocalizationManagerTest, SetLocaleStoresLogsAndAnnounces) {
    auto manager = start({"en"});
    QSignalSpy published(manager.get(), &LocalizationManager::currentLocaleChanged);
    QSignalSpy announced(manager.get(), &LocalizationManager::localeDidChange);
    LogCapture log;
    manager->setLocale("ar");
    EXPECT_EQ(manager->currentLocale(), "ar");
    EXPECT_EQ(manager->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(manager->isRTL());
    EXPECT_EQ(m_defaults.stringValue(kPreferredLocaleKey), "ar");
    EXPECT_EQ(m_defaults.stringList(kAppleLanguagesKey), QStringList{"ar"});
    EXPECT_EQ(log.messages("Localization"), QStringList{"Locale changed to: <private>"});
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), "ar");
    EXPECT_EQ(published.size(), 1);
}

TEST_F(LocalizationManagerTest, SameCodePublishesButChangesNothing) {
    auto manager = start({"de"});
    QSignalSpy published(manager.get(), &LocalizationManager::currentLocaleChanged);
    QSignalSpy announced(manager.get(), &LocalizationManager::localeDidChange);
    LogCapture log;
    manager->setLocale("de");
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(announced.size(), 0);
    EXPECT_FALSE(m_defaults.contains(kPreferredLocaleKey));
    EXPECT_TRUE(log.messages("Localization").isEmpty());
}

TEST_F(LocalizationManagerTest, UnsupportedCodesAreRefused) {
    auto manager = start({"de"});
    QSignalSpy announced(manager.get(), &LocalizationManager::localeDidChange);
    for (const char* code : {"EN", "pt-BR", "", "xx"}) {
        LogCapture log;
        manager->setLocale(code);
        ASSERT_EQ(log.records().size(), 1u) << code;
        EXPECT_EQ(log.records().front().level, LogLevel::Error);
        EXPECT_EQ(log.records().front().format, "Attempted to set unsupported locale: %s");
    }
    EXPECT_EQ(manager->currentLocale(), "de");
    EXPECT_EQ(announced.size(), 0);
    EXPECT_FALSE(m_defaults.contains(kPreferredLocaleKey));
}

TEST_F(LocalizationManagerTest, LanguageListAndNames) {
    auto manager = start({"en"});
    const auto languages = manager->supportedLanguages();
    ASSERT_EQ(languages.size(), 30);
    EXPECT_EQ(languages.front().code, "en");
    EXPECT_EQ(languages.back().code, "zh-Hant");
    EXPECT_EQ(languages.front().nativeName, "English");
    EXPECT_EQ(manager->nativeDisplayName("de"), "Deutsch");
    const QString traditional = manager->nativeDisplayName("zh-Hant");
    EXPECT_TRUE(traditional.endsWith(QChar(0xFF09))) << traditional.toStdString();
    EXPECT_TRUE(traditional.contains(QChar(0xFF08)));
    EXPECT_FALSE(manager->nativeDisplayName("zh").contains(QChar(0xFF08)));
    manager->setLocale("zh-Hant");
    EXPECT_FALSE(manager->currentLocaleNativeName().contains(QChar(0xFF08)));
    EXPECT_EQ(LocalizationConfig::nativeName("xx-unknown"), "xx-unknown");
    EXPECT_EQ(LocalizationConfig::localizedName("de", "en"), "German");
}

// Beside its own name, each language is named in the language in use, whatever the
// computer's own language: in Arabic, not in English.
TEST_F(LocalizationManagerTest, TheListNamesEachLanguageInTheLanguageInUse) {
    auto manager = start({"en"});
    manager->setLocale("ar");
    const auto languages = manager->supportedLanguages();
    const auto german = std::find_if(languages.begin(), languages.end(), [](const LanguageEntry& e) { return e.code == "de"; });
    ASSERT_NE(german, languages.end());
    EXPECT_EQ(german->name, QString::fromUtf8("الألمانية"));
    EXPECT_EQ(manager->displayName("nb"), LocalizationConfig::localizedName("nb", "ar"));
    EXPECT_NE(manager->displayName("nb"), QStringLiteral("Norwegian Bokmål"));
    manager->setLocale("de");
    EXPECT_EQ(manager->displayName("en"), QStringLiteral("Englisch"));
}

// The picker names each language in itself, without a region, and a script only where two
// entries share the language.
TEST_F(LocalizationManagerTest, NativeNamesNameTheLanguageOnly) {
    auto manager = start({"en"});
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"es", "español"}, {"pt", "português"}, {"fr", "français"}, {"nb", "norsk bokmål"},
        {"zh", "中文"}, {"zh-Hant", "中文（繁體）"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(manager->nativeDisplayName(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

}  // namespace
}  // namespace tamvelo
