#include "TamveloCore/CoreResourceBundle.h"
#include "TamveloCore/LocalizationValidator.h"

#include "BundleFixture.h"
#include "TamveloCore/LocalizationBundle.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using test::BundleFixture;

struct SpecifierCase {
    const char* name;
    QString text;
    QStringList expected;
};
TAMVELO_PRINT_CASE_BY_NAME(SpecifierCase)

class FormatSpecifiersTest : public testing::TestWithParam<SpecifierCase> {};

TEST_P(FormatSpecifiersTest, Extracts) {
    EXPECT_EQ(LocalizationValidator::formatSpecifiers(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FormatSpecifiersTest,
    testing::Values(SpecifierCase{"none", "Hello", {}},
                    SpecifierCase{"lengthIgnored", "%lld and %d", {"d", "d"}},
                    SpecifierCase{"escapedPercent", "100%%d", {}},
                    SpecifierCase{"widthAndPrecision", "%5.2f", {"f"}},
                    SpecifierCase{"starWidth", "%*d", {"d"}},
                    SpecifierCase{"positionalSorted", "%2$d %1$@", {"@", "d"}},
                    SpecifierCase{"mixedStaysInTextOrder", "%2$d %@", {"d", "@"}},
                    SpecifierCase{"iNotRecognised", "%i", {}}));

struct SharedCase {
    const char* name;
    QString text;
    bool shared;
};
TAMVELO_PRINT_CASE_BY_NAME(SharedCase)

class IntentionallySharedTest : public testing::TestWithParam<SharedCase> {};

TEST_P(IntentionallySharedTest, Decides) {
    EXPECT_EQ(LocalizationValidator::isIntentionallyShared(GetParam().text), GetParam().shared);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IntentionallySharedTest,
    testing::Values(SharedCase{"keynote", "Keynote", true}, SharedCase{"withSpecifier", "PowerPoint %@", true},
                    SharedCase{"ok", "OK", true}, SharedCase{"minutes", "%d min", true},
                    SharedCase{"phrase", "Apple Watch", true}, SharedCase{"support", "Tamvelo Support", true},
                    SharedCase{"clock", "12:30", true}, SharedCase{"singleLetter", "A", true},
                    SharedCase{"openKeynote", "Open Keynote", false}, SharedCase{"cafe", "Café", false},
                    SharedCase{"cancel", "Cancel", false}));

class TableValidatorTest : public testing::Test {
protected:
    void SetUp() override {
        b.strings("en", "Common", {{"a", "Cancel"}, {"b", "%d slides"}, {"c", "%@ by %d"}, {"d", "Keynote"},
                                   {"e", "%1$@ by %2$d"}, {"f", "Plain"}});
        b.strings("en", "Library", {{"lib.one", "%@ items"}});
        b.strings("de", "Common", {{"a", "Cancel"}, {"b", "Folien"}, {"c", "%d von %@"}, {"d", "Keynote"},
                                   {"e", "%2$d von %1$@"}, {"f", "%@ Text"}, {"z", "Extra"}});
        b.write("de.lproj/Library.strings", "\"lib.one\" = (\"not text\");\n");
        b.strings("fr", "Common", {{"a", "Annuler"}});
    }
    BundleFixture b;
};

TEST_F(TableValidatorTest, KeysMissingAndExtra) {
    EXPECT_EQ(LocalizationValidator::keysFromTable("Library", "de", b.path()), QSet<QString>{});
    const auto missing = LocalizationValidator::missingKeys("en", "de", b.path());
    ASSERT_EQ(missing.size(), 1);  // Common complete; Library unreadable in German
    EXPECT_EQ(missing[0], (TableKeys{"Library", {"lib.one"}}));
    EXPECT_EQ(LocalizationValidator::extraKeys("en", "de", b.path()), (QList<TableKeys>{{"Common", {"z"}}}));
    const auto folderless = LocalizationValidator::missingKeys("en", "es", b.path());
    ASSERT_EQ(folderless.size(), 2);
    EXPECT_EQ(folderless[0].keys, (QStringList{"a", "b", "c", "d", "e", "f"}));
    EXPECT_TRUE(LocalizationValidator::extraKeys("en", "es", b.path()).isEmpty());
    EXPECT_TRUE(LocalizationValidator::validateFormatStrings("en", "es", b.path()).isEmpty());
}

TEST_F(TableValidatorTest, FormatMismatches) {
    auto mismatches = LocalizationValidator::validateFormatStrings("en", "de", b.path());
    std::sort(mismatches.begin(), mismatches.end(), [](auto& x, auto& y) { return x.key < y.key; });
    EXPECT_EQ(mismatches, (QList<FormatMismatch>{{"Common", "b", 1, 0}, {"Common", "c", 2, -1}}));
    const ValidationResult de = LocalizationValidator::validate("de", b.path());
    EXPECT_FALSE(de.isValid());
    EXPECT_EQ(de.totalMissingCount(), 1);
    EXPECT_EQ(de.totalExtraCount(), 1);
    const ValidationResult en = LocalizationValidator::validate("en", b.path());
    EXPECT_TRUE(en.missingKeys.isEmpty() && en.extraKeys.isEmpty() && en.formatMismatches.isEmpty());
}

TEST_F(TableValidatorTest, OnlyExtraKeysIsValid) {
    b.strings("de", "Library", {{"lib.one", "%@ Elemente"}});
    b.strings("de", "Common", {{"a", "Abbrechen"}, {"b", "%d Folien"}, {"c", "%@ von %d"}, {"d", "Keynote"},
                               {"e", "%1$@ von %2$d"}, {"f", "Text"}, {"z", "Extra"}});
    EXPECT_TRUE(LocalizationValidator::validate("de", b.path()).isValid());
}

TEST_F(TableValidatorTest, EnglishFallbackLeaks) {
    const auto leaks = LocalizationValidator::englishFallbackLeaks("en", b.path(), LocalizationValidator::isIntentionallyShared);
    EXPECT_EQ(leaks, (QList<EnglishFallbackLeak>{{"Common", "a", "de"}}));
    b.strings("ar", "Accessibility", {{"x", "Same"}});
    b.strings("en", "Accessibility", {{"x", "Same"}});
    const auto sorted = LocalizationValidator::englishFallbackLeaks("en", b.path(), LocalizationValidator::isIntentionallyShared);
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted.front().table, "Accessibility");  // by table name, not table order
}

TEST(ValidateAllTest, EveryLanguageButEnglishInOrder) {
    BundleFixture b;
    b.strings("en", "App", {{"app.name", "Tamvelo"}});
    const auto results = LocalizationValidator::validateAll(b.path());
    ASSERT_EQ(results.size(), 29);
    EXPECT_EQ(results.front().locale, "ar");
    EXPECT_EQ(results.back().locale, "zh-Hant");
}

TEST(ReportTest, MarkdownOfFindings) {
    BundleFixture b;
    b.strings("en", "Common", {{"a", "A text"}, {"b", "B text"}});
    b.strings("en", "Library", {{"k", "%d slides"}});
    for (const QString& code : LocalizationValidator::supportedLanguages()) {
        if (code == "en") continue;
        b.strings(code, "Common", {{"a", "x"}, {"b", "y"}, {"extra", "z"}});
        b.strings(code, "Library", {{"k", "%d x"}});
    }
    b.strings("de", "Common", {});
    b.strings("de", "Library", {{"k", "Folien"}});
    b.stringsdict("en", "Scripts", test::pluralEntry("w", "%#@n@", "n", {{"one", "%d word"}, {"other", "%d words"}}));
    for (const QString& code : LocalizationValidator::supportedLanguages())
        if (code != "en") b.stringsdict(code, "Scripts", test::pluralEntry("w", "%#@n@", "n", {{"one", "x"}, {"few", "x"}, {"many", "x"}, {"two", "x"}, {"zero", "x"}, {"other", "y"}}));
    b.stringsdict("fr", "Scripts", test::pluralEntry("w", "%#@n@", "n", {{"one", "x"}}));
    const QString report = LocalizationValidator::generateReport(b.path());
    const QString pass = QString::fromUtf8("✅ All keys present, format strings valid, plurals correct\n\n");
    EXPECT_TRUE(report.startsWith("# Localization Validation Report\n\n## ar\n\n" + pass));
    EXPECT_TRUE(report.contains("## de\n\n### Missing Keys (2)\n- **Common**: a, b\n\n### Format String Mismatches\n"
                                "- Library/k: expected 1 args, found 0\n\n## el\n\n"));
    EXPECT_TRUE(report.contains(
        "## fr\n\n### Plural (.stringsdict) Issues (2)\n"
        "- [fr] Scripts/w/n: missing mandatory 'other' category\n"
        "- [fr] Scripts/w/n: missing required plural categories [\"other\"] (have [\"one\"], require [\"one\", \"other\"])\n\n"));
    EXPECT_TRUE(report.endsWith("## zh-Hant\n\n" + pass));
    EXPECT_FALSE(report.contains("## en\n"));
}

// The shipped bundle: English is complete, every language folder exists with its plural-rule
// files, and the report names what the translations still lack.
TEST(ShippedBundleTest, ReportOverTheRealBundle) {
    const QString bundle = coreResourceBundle();
    for (const QString& code : LocalizationValidator::supportedLanguages())
        EXPECT_FALSE(LocalizationBundle(bundle).languageFolder(code).isEmpty()) << code.toStdString();
    EXPECT_GT(LocalizationValidator::allKeys("en", bundle).size(), 1400);
    EXPECT_TRUE(LocalizationValidator::validate("en", bundle).isValid());
    for (const ValidationResult& r : LocalizationValidator::validateAll(bundle)) {
        EXPECT_TRUE(r.formatMismatches.isEmpty()) << r.locale.toStdString();
        EXPECT_TRUE(r.extraKeys.isEmpty()) << r.locale.toStdString();
    }
    const auto plural = StringsdictValidator::validateAll(bundle);
    for (const auto& issue : plural) {
        EXPECT_NE(issue.kind, StringsdictValidator::StringsdictIssue::Kind::missingFile) << StringsdictValidator::describe(issue).toStdString();
    }
    const QString report = LocalizationValidator::generateReport(bundle);
    const QString clean = QString::fromUtf8("✅ All keys present, format strings valid, plurals correct\n\n");
    EXPECT_TRUE(report.startsWith("# Localization Validation Report\n\n## ar\n\n" + clean));
    for (const QString& code : LocalizationValidator::supportedLanguages()) {
        if (code != "en") {
            EXPECT_TRUE(report.contains("## " + code + "\n\n" + clean)) << code.toStdString();
        }
    }
}

}  // namespace
}  // namespace tamvelo
