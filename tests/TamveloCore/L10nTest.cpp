#include "TamveloCore/L10n.h"

#include "Platform/UserDefaults.h"
#include "TamveloCore/LocalizationManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using L10n::StringTable;

struct RouteCase {
    const char* name;
    QString key;
    StringTable table;
};
TAMVELO_PRINT_CASE_BY_NAME(RouteCase)

class RoutingTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RoutingTest, RoutesByPrefix) {
    EXPECT_EQ(L10n::tableForKey(GetParam().key), GetParam().table);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RoutingTest,
    testing::Values(
        RouteCase{"accessibilityAlertIsMac", "accessibilityAlert.message", StringTable::mac},
        RouteCase{"statusBadgeIsConnection", "status.badge.connected", StringTable::connection},
        RouteCase{"errorIsErrors", "error.auth.notSignedIn", StringTable::errors},
        RouteCase{"timerIsCommon", "timer.minutesShort", StringTable::common},
        RouteCase{"unlistedFirstComponent", "errors.something", StringTable::common},
        RouteCase{"bareWordWithoutDot", "app", StringTable::common},
        RouteCase{"emptyKey", "", StringTable::common},
        RouteCase{"caseSensitive", "App.name", StringTable::common},
        RouteCase{"importTable", "import.title", StringTable::importStrings},
        RouteCase{"sessionIsControl", "session.viewerCount.one", StringTable::control},
        RouteCase{"shareIsSettings", "share.title", StringTable::settings},
        RouteCase{"pairingIsConnection", "pairing.button.connect", StringTable::connection},
        RouteCase{"slideIsPresentation", "slide.label", StringTable::presentation},
        RouteCase{"remoteControl", "remoteControl.session.joined", StringTable::remoteControl}));

TEST(StringTableTest, CasesAndRoutesAreFixed) {
    ASSERT_EQ(L10n::allStringTables().size(), 19u);
    EXPECT_EQ(L10n::rawValue(L10n::allStringTables().front()), "App");
    EXPECT_EQ(L10n::rawValue(StringTable::importStrings), "Import");
    EXPECT_EQ(L10n::stringTableFromRawValue(u"RemoteControl"), StringTable::remoteControl);
    EXPECT_FALSE(L10n::stringTableFromRawValue(u"remoteControl").has_value());
    ASSERT_EQ(L10n::tableRoutes().size(), 55u);
    for (const auto& a : L10n::tableRoutes()) {
        EXPECT_TRUE(a.prefix.endsWith(u'.'));
        for (const auto& b : L10n::tableRoutes())
            if (&a != &b) {
                EXPECT_FALSE(b.prefix.startsWith(a.prefix)) << a.prefix.toString().toStdString();
            }
    }
}

struct PreferredCase {
    const char* name;
    QStringList preferred;
    std::optional<QString> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PreferredCase)

class PreferredLanguageTest : public testing::TestWithParam<PreferredCase> {};

TEST_P(PreferredLanguageTest, ReducesTheFirstLanguage) {
    EXPECT_EQ(L10n::preferredSupportedLanguage(GetParam().preferred), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PreferredLanguageTest,
    testing::Values(PreferredCase{"traditionalChineseHongKong", {"zh-Hant-HK"}, "zh-Hant"},
                    PreferredCase{"brazilianPortuguese", {"pt-BR", "de"}, "pt"},
                    PreferredCase{"britishEnglish", {"en-GB"}, "en"},
                    PreferredCase{"unsupportedKeepsFirstComponent", {"sw-KE", "en"}, "sw"},
                    PreferredCase{"onlyFirstEntryCounts", {"xx", "de"}, "xx"},
                    PreferredCase{"empty", {}, std::nullopt}));

// A small bundle on disk: English and French tables, written as the files ship.
class FixtureBundle {
public:
    FixtureBundle() {
        write("en.lproj/Common.strings",
              "/* English */\n\"common.button.ok\" = \"OK\";\n\"common.greeting\" = \"Hello %@\";\n"
              "\"common.same\" = \"Same\";\n\"common.count\" = \"%#@n@\";\n");
        write("fr.lproj/Common.strings",
              "\"common.button.ok\" = \"D'accord\";\n\"common.same\" = \"common.same\";\n");
        write("en.lproj/Common.stringsdict", plural("common.count", "%lld item", "%lld items"));
        write("fr.lproj/Common.stringsdict", plural("common.count", "%lld élément", "%lld éléments"));
        write("de.lproj/Common.strings", "this is not a strings file");
    }
    QString path() const { return m_dir.path(); }

private:
    static QByteArray plural(const char* key, const char* one, const char* other) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>")
               + key + "</key><dict><key>NSStringLocalizedFormatKey</key><string>%#@n@</string>"
               "<key>n</key><dict><key>NSStringFormatSpecTypeKey</key><string>NSStringPluralRuleType"
               "</string><key>NSStringFormatValueTypeKey</key><string>lld</string><key>one</key>"
               "<string>" + one + "</string><key>other</key><string>" + other
               + "</string></dict></dict></dict></plist>\n";
    }
    void write(const QString& relative, const QByteArray& content) {
        const QString file = m_dir.file(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    test::ScratchDir m_dir;
};

struct ChainCase {
    const char* name;
    QString language;
    QString key;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ChainCase)

class FallbackChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(FallbackChainTest, FollowsTheChain) {
    static const FixtureBundle bundle;
    EXPECT_EQ(L10n::lookup(GetParam().key, GetParam().language, bundle.path()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, FallbackChainTest,
    testing::Values(
        ChainCase{"chosenLanguage", "fr", "common.button.ok", "D'accord"},
        ChainCase{"englishWhenMissingInChosen", "fr", "common.greeting", "Hello %@"},
        ChainCase{"englishWhenFolderMissing", "es", "common.button.ok", "OK"},
        ChainCase{"translationEqualToKeyIsMissing", "fr", "common.same", "Same"},
        ChainCase{"keyWhenEnglishLacksIt", "en", "common.nothing", "common.nothing"},
        ChainCase{"keyWhenNoTableHasIt", "fr", "common.nothing", "common.nothing"},
        ChainCase{"unreadableTableFallsBack", "de", "common.button.ok", "OK"},
        ChainCase{"pathLikeLanguageFindsNothing", "../en", "common.button.ok", "OK"},
        ChainCase{"pluralEntryGivesItsFormatKey", "fr", "common.count", "%#@n@"},
        ChainCase{"emptyKey", "fr", "", ""}));

TEST(FormattedLookupTest, UsesTheLanguagesPluralForms) {
    const FixtureBundle bundle;
    const auto formatted = [&](const QString& language, qint64 n) {
        const FormatArgument args[] = {n};
        return L10n::lookupFormatted("common.count", language, args, bundle.path());
    };
    EXPECT_EQ(formatted("en", 1), "1 item");
    EXPECT_EQ(formatted("en", 0), "0 items");
    EXPECT_EQ(formatted("fr", 0), "0 élément");  // French counts zero as singular
    EXPECT_EQ(formatted("fr", 2), "2 éléments");
    const FormatArgument text[] = {QString("%@ & %d")};
    EXPECT_EQ(L10n::lookupFormatted("common.greeting", "fr", text, bundle.path()), "Hello %@ & %d");
    EXPECT_EQ(L10n::lookupFormatted("common.missing", "fr", text, bundle.path()), "common.missing");
}

TEST(PluralKeyTest, OneOnlyForExactlyOne) {
    EXPECT_EQ(L10n::pluralKey("session.viewerCount", 1), "session.viewerCount.one");
    for (qint64 n : {0, 2, -1}) EXPECT_EQ(L10n::pluralKey("session.viewerCount", n), "session.viewerCount.other");
}

class NonisolatedLookupTest : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::setStandardFile(m_dir.file("prefs.conf"));
        L10n::setPreferredLanguagesSource([this] { return m_preferred; });
    }
    void TearDown() override { L10n::setPreferredLanguagesSource({}); }
    test::ScratchDir m_dir;
    QStringList m_preferred;
};

TEST_F(NonisolatedLookupTest, LanguageComesFromStoreThenSystemThenEnglish) {
    m_preferred = {"pt-BR", "de"};
    EXPECT_EQ(L10n::nonisolatedLanguage(), "pt");
    m_preferred = {"sw-KE"};
    EXPECT_EQ(L10n::nonisolatedLanguage(), "sw");
    m_preferred = {};
    EXPECT_EQ(L10n::nonisolatedLanguage(), "en");
    UserDefaults::standard().set("tamvelo.preferredLocale", "de");
    EXPECT_EQ(L10n::nonisolatedLanguage(), "de");
    UserDefaults::standard().set("tamvelo.preferredLocale", "xx");
    EXPECT_EQ(L10n::nonisolatedLanguage(), "xx");  // used unchanged, even when unsupported
}

TEST_F(NonisolatedLookupTest, BackgroundThreadMatchesTheMainThread) {
    UserDefaults::standard().set("tamvelo.preferredLocale", "de");
    const QString main = L10n::localizedNonisolated("common.button.cancel");
    const QString background =
        QtConcurrent::run([] { return L10n::localizedNonisolated("common.button.cancel"); }).result();
    EXPECT_EQ(background, main);
    EXPECT_NE(background, "common.button.cancel");
    const QString formatted =
        QtConcurrent::run([] { return L10n::localizedNonisolated("duration.minutes", {5}); }).result();
    EXPECT_TRUE(formatted.contains("5")) << formatted.toStdString();
}

}  // namespace
}  // namespace tamvelo
