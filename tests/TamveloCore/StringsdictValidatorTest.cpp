#include "TamveloCore/StringsdictValidator.h"

#include "BundleFixture.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using test::BundleFixture;
using test::pluralEntry;
namespace SV = StringsdictValidator;

QStringList lines(const QList<SV::StringsdictIssue>& issues) {
    QStringList out;
    for (const auto& issue : issues) out.append(SV::describe(issue));
    return out;
}

const QByteArray kEnglish =
    pluralEntry("b.words", "%#@n@", "n", {{"one", "%d word"}, {"other", "%d words"}})
    + pluralEntry("a.slides", "%#@slides@ in %2$@", "slides", {{"one", "1 slide"}, {"other", "%1$d slides"}})
    + pluralEntry("c.time", "%#@m@", "m", {{"one", "1 minute"}, {"other", "%d minutes"}});

struct StringsdictCase {
    const char* name;
    QString language;
    QByteArray entries;  // the language's Scripts.stringsdict
    QStringList expected;
};
TAMVELO_PRINT_CASE_BY_NAME(StringsdictCase)

class StringsdictValidatorTest : public testing::TestWithParam<StringsdictCase> {};

TEST_P(StringsdictValidatorTest, Findings) {
    BundleFixture b;
    b.stringsdict("en", "Scripts", kEnglish);
    if (!GetParam().entries.isNull()) b.stringsdict(GetParam().language, "Scripts", GetParam().entries);
    EXPECT_EQ(lines(SV::validate(GetParam().language, b.path())), GetParam().expected);
}

const QByteArray kTranslatedTime = pluralEntry("c.time", "%#@m@", "m", {{"one", "1 Minute"}, {"other", "%d Minuten"}});
const QByteArray kTranslatedWords = pluralEntry("b.words", "%#@n@", "n", {{"one", "%d Wort"}, {"other", "%d Wörter"}});
const QByteArray kTranslatedSlides =
    pluralEntry("a.slides", "%#@slides@ in %2$@", "slides", {{"one", "1 Folie"}, {"other", "%1$d Folien"}});
// The same entry with a format key of its own, for languages where the English one is reported.
const QByteArray kLocalSlides =
    pluralEntry("a.slides", "%#@slides@ · %2$@", "slides", {{"one", "1 Folie"}, {"other", "%1$d Folien"}});

INSTANTIATE_TEST_SUITE_P(
    Files, StringsdictValidatorTest,
    testing::Values(
        StringsdictCase{"englishNeverChecked", "en", {}, {}},
        StringsdictCase{"missingFile", "de", QByteArray(), {"[de] Scripts.stringsdict: file missing"}},
        StringsdictCase{"complete", "de", kTranslatedTime + kTranslatedWords + kTranslatedSlides, {}},
        StringsdictCase{"missingThenExtraKeysSorted", "de",
                   kTranslatedTime + pluralEntry("z.extra", "%#@n@", "n", {{"one", "a"}, {"other", "b"}})
                       + pluralEntry("y.extra", "%#@n@", "n", {{"one", "a"}, {"other", "b"}}),
                   {"[de] Scripts/a.slides: plural key missing", "[de] Scripts/b.words: plural key missing",
                    "[de] Scripts/y.extra: orphan plural key not in English",
                    "[de] Scripts/z.extra: orphan plural key not in English"}},
        StringsdictCase{"onlyOne", "de",
                   kTranslatedTime + kTranslatedSlides + pluralEntry("b.words", "%#@n@", "n", {{"one", "%d Wort"}}),
                   {"[de] Scripts/b.words/n: missing mandatory 'other' category",
                    "[de] Scripts/b.words/n: missing required plural categories [\"other\"] (have [\"one\"], "
                    "require [\"one\", \"other\"])"}},
        StringsdictCase{"arabicCategoriesSorted", "ar",
                   kLocalSlides + pluralEntry("b.words", "%#@n@", "n", {{"other", "x"}})
                       + pluralEntry("c.time", "%#@m@", "m", {{"zero", "a"}, {"one", "b"}, {"two", "c"}, {"few", "d"}, {"many", "e"}, {"other", "f"}}),
                   {"[ar] Scripts/a.slides/slides: missing required plural categories [\"few\", \"many\", \"two\", \"zero\"] "
                    "(have [\"one\", \"other\"], require [\"few\", \"many\", \"one\", \"other\", \"two\", \"zero\"])",
                    "[ar] Scripts/b.words/n: missing required plural categories [\"few\", \"many\", \"one\", \"two\", \"zero\"] "
                    "(have [\"other\"], require [\"few\", \"many\", \"one\", \"other\", \"two\", \"zero\"])"}},
        StringsdictCase{"japaneseOtherOnly", "ja",
                   pluralEntry("a.slides", "%#@slides@ · %2$@", "slides", {{"other", "%1$d 枚"}})
                       + pluralEntry("b.words", "%#@n@", "n", {{"other", "%d 語"}})
                       + pluralEntry("c.time", "%#@m@", "m", {{"other", "%d 分"}}),
                   {}},
        StringsdictCase{"turkishOtherAloneOrWithOne", "tr",
                   pluralEntry("a.slides", "%#@slides@ · %2$@", "slides", {{"one", "%1$d slayt"}, {"other", "%1$d slayt"}})
                       + pluralEntry("b.words", "%#@n@", "n", {{"one", "%d kelime"}, {"other", "%d kelime"}})
                       + pluralEntry("c.time", "%#@m@", "m", {{"other", "%d dakika"}}),
                   {}},
        StringsdictCase{"frenchAcceptedEnglish", "fr",
                   pluralEntry("b.words", "%#@n@", "n", {{"one", "%d mot"}, {"many", "%d de mots"}, {"other", "%d mots"}})
                       + pluralEntry("a.slides", "%#@slides@ · %2$@", "slides", {{"one", "1 diapo"}, {"many", "%1$d de diapos"}, {"other", "%1$d diapos"}})
                       + pluralEntry("c.time", "%#@m@", "m", {{"one", "1 minute"}, {"many", "%d de minutes"}, {"other", "%d minutes"}}), {}},
        StringsdictCase{"frenchManyNotRequired", "fr", kTranslatedWords,
                   {"[fr] Scripts/a.slides: plural key missing", "[fr] Scripts/c.time: plural key missing"}},
        StringsdictCase{"frenchNeedsOne", "fr",
                   pluralEntry("b.words", "%#@n@", "n", {{"many", "%d de mots"}, {"other", "%d mots"}})
                       + pluralEntry("a.slides", "%#@slides@ · %2$@", "slides", {{"one", "1 diapo"}, {"other", "%1$d diapos"}})
                       + pluralEntry("c.time", "%#@m@", "m", {{"one", "1 minute"}, {"other", "%d minutes"}}),
                   {"[fr] Scripts/b.words/n: missing required plural categories [\"one\"] (have [\"many\", \"other\"], "
                    "require [\"one\", \"other\"])"}},
        StringsdictCase{"germanEnglishReported", "de", kTranslatedWords + kTranslatedSlides
                       + pluralEntry("c.time", "%#@m@", "m", {{"one", "1 minute"}, {"other", "%d Minuten"}}),
                   {"[de] Scripts/c.time/m.one: untranslated English plural value '1 minute'"}},
        StringsdictCase{"germanSharedFormatKeyAccepted", "de",
                   kTranslatedTime + kTranslatedWords + pluralEntry("a.slides", "%#@slides@ in %2$@", "slides", {{"one", "1 Folie"}, {"other", "%1$d Folien"}}), {}},
        StringsdictCase{"formatKeyMismatches", "de",
                   kTranslatedTime + kTranslatedWords
                       + pluralEntry("a.slides", "%#@folien@ in %3$@", "folien", {{"one", "1 Folie"}, {"other", "%1$d Folien"}}),
                   {"[de] Scripts/a.slides: format-key variable refs [\"folien\"] != expected [\"slides\"]",
                    "[de] Scripts/a.slides: format-key positional refs [\"%3$\"] != expected [\"%2$\"]"}},
        StringsdictCase{"positionalArgumentLost", "de",
                   kTranslatedTime + kTranslatedWords
                       + pluralEntry("a.slides", "%#@slides@ in %2$@", "slides", {{"one", "1 Folie"}, {"other", "%d Folien"}}),
                   {"[de] Scripts/a.slides/slides: positional specifiers [] != expected [\"%1$d\"]"}},
        StringsdictCase{"valueTypeMissing", "de",
                   kTranslatedTime + kTranslatedSlides
                       + pluralEntry("b.words", "%#@n@", "n", {{"one", "%d Wort"}, {"other", "%d Wörter"}}, ""),
                   {"[de] Scripts/b.words/n: value type nil != expected d"}},
        StringsdictCase{"capitalCategoryIgnored", "de",
                   kTranslatedTime + kTranslatedSlides
                       + pluralEntry("b.words", "%#@n@", "n", {{"One", "x"}, {"other", "%d Wörter"}}),
                   {"[de] Scripts/b.words/n: missing required plural categories [\"one\"] (have [\"other\"], require [\"one\", \"other\"])"}},
        StringsdictCase{"regionCodeNeedsOneAndOther", "de-AT",
                   kTranslatedTime + kLocalSlides + pluralEntry("b.words", "%#@n@", "n", {{"other", "%d Wörter"}}),
                   {"[de-AT] Scripts/b.words/n: missing required plural categories [\"one\"] (have [\"other\"], require [\"one\", \"other\"])"}}));

TEST(StringsdictValidatorTest, EnglishFileAbsentSkipsTheTable) {
    BundleFixture b;
    b.stringsdict("de", "Common", pluralEntry("x", "%#@n@", "n", {{"one", "a"}}));
    b.write("en.lproj/Mac.stringsdict", "not a property list");
    EXPECT_TRUE(SV::validate("de", b.path()).isEmpty());
    EXPECT_FALSE(SV::entries("Common", "en", b.path()).has_value());
    EXPECT_EQ(SV::keys("Common", "de", b.path()), QSet<QString>{"x"});
}

TEST(StringsdictValidatorTest, NonPluralSubDictionariesAreIgnored) {
    BundleFixture b;
    b.stringsdict("en", "Common",
                  "<key>k</key><dict><key>NSStringLocalizedFormatKey</key><string>%#@n@</string>"
                  "<key>n</key><dict><key>NSStringFormatSpecTypeKey</key><string>Other</string></dict>"
                  "<key>empty</key><dict/></dict><key>notADict</key><string>x</string>");
    const auto entries = SV::entries("Common", "en", b.path());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1);
    EXPECT_TRUE(entries->front().variables.isEmpty());
    EXPECT_EQ(entries->front().formatKey, "%#@n@");
}

TEST(StringsdictValidatorTest, RequiredCategoriesAndOrder) {
    EXPECT_EQ(SV::requiredCategories("tr"), (QSet<QString>{"other"}));
    EXPECT_EQ(SV::requiredCategories("hr"), (QSet<QString>{"one", "few", "other"}));
    EXPECT_EQ(SV::requiredCategories("pt"), (QSet<QString>{"one", "other"}));
    EXPECT_EQ(SV::requiredCategories("es"), (QSet<QString>{"one", "other"}));
    EXPECT_EQ(SV::requiredCategories("TR"), (QSet<QString>{"one", "other"}));  // codes compare exactly
    EXPECT_EQ(SV::stringsdictTables().front(), "Common");
    BundleFixture b;
    b.stringsdict("en", "Common", pluralEntry("x", "%#@n@", "n", {{"one", "a"}, {"other", "b"}}));
    const auto all = SV::validateAll(b.path());
    ASSERT_EQ(all.size(), 29);  // one missing file per language, in list order
    EXPECT_EQ(all.front().locale, "ar");
    EXPECT_EQ(all.back().locale, "zh-Hant");
}

}  // namespace
}  // namespace tamvelo
