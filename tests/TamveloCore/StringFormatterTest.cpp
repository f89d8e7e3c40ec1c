#include "TamveloCore/StringFormatter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace tamvelo {
namespace {

struct FormatCase {
    const char* name;
    QString format;
    std::vector<FormatArgument> args;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(FormatCase)

class StringFormatterTest : public testing::TestWithParam<FormatCase> {};

TEST_P(StringFormatterTest, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(StringFormatter::format(c.format, c.args), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Specifiers, StringFormatterTest,
    testing::Values(
        FormatCase{"text", "Hello %@!", {QString("Ada")}, "Hello Ada!"},
        FormatCase{"integer", "%d slides", {42}, "42 slides"},
        FormatCase{"longs", "%ld and %lld", {-3, 9000000000LL}, "-3 and 9000000000"},
        FormatCase{"unsignedWrapsAt32Bits", "%u", {-1}, "4294967295"},
        FormatCase{"unsignedLong", "%lu", {-1}, "18446744073709551615"},
        FormatCase{"hex", "%x/%X/%lx", {255, 255, -1}, "ff/FF/ffffffffffffffff"},
        FormatCase{"precision", "%.1f%%", {12.345}, "12.3%"},
        FormatCase{"defaultFloat", "%f", {1.5}, "1.500000"},
        FormatCase{"tiesToEven", "%.0f %.0f %.0f %.0f", {12.5, 13.5, -0.5, 0.49}, "12 14 -0 0"},
        FormatCase{"exactBinaryValueRounds", "%.1f %.2f", {0.25, 1.005}, "0.2 1.00"},
        FormatCase{"floatFlagsAndWidth", "[%+07.1f][%-6.0f][% .0f][%5.1f]", {3.14159, 2.5, 7.0, -1.25}, "[+0003.1][2     ][ 7][ -1.2]"},
        FormatCase{"floatStyles", "%e %G %g", {1234.5, 0.00001, 100000.0}, "1.234500e+03 1E-05 100000"},
        FormatCase{"widthAndZeroPad", "%02d:%02d", {5, 7}, "05:07"},
        FormatCase{"percent", "100%% sure", {}, "100% sure"},
        FormatCase{"positional", "%2$@ before %1$@", {QString("A"), QString("B")}, "B before A"},
        FormatCase{"positionalRepeat", "%1$d+%1$d", {2}, "2+2"},
        FormatCase{"noSpecifiersKeepsText", "Plain", {1, QString("x")}, "Plain"},
        FormatCase{"noDigitGrouping", "%d", {1234567}, "1234567"},
        FormatCase{"surplusSpecifierShownAsWritten", "%@ and %d", {QString("one")}, "one and %d"},
        FormatCase{"positionBeyondArgs", "%3$@", {QString("a")}, "%3$@"},
        FormatCase{"noArgsAtAll", "%@ %lld", {}, "%@ %lld"},
        FormatCase{"argumentTextNotRescanned", "Name: %@ (%d)", {QString("%d %@ %n"), 3},
                   "Name: %d %@ %n (3)"},
        FormatCase{"unknownConversionKept", "50%q done", {}, "50%q done"},
        FormatCase{"trailingPercent", "100%", {}, "100%"},
        FormatCase{"starWidthRefused", "%*d", {5, 3}, "%*d"},
        FormatCase{"textForIntegerSpecifier", "%d", {QString("2/6")}, "2/6"},
        FormatCase{"integerForTextSpecifier", "%@", {7}, "7"},
        FormatCase{"hugeWidthClamped", "%999999999d", {1}, QString(255, u' ') + "1"},
        FormatCase{"pluralWithoutRulesShownAsWritten", "%#@n@", {1}, "%#@n@"}));

struct PluralCase {
    const char* name;
    QString language;
    qint64 count;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PluralCase)

class PluralFormatTest : public testing::TestWithParam<PluralCase> {};

TEST_P(PluralFormatTest, ChoosesTheLanguagesForm) {
    const PluralCase& c = GetParam();
    PluralFormatContext context{c.language, {}};
    PluralVariableForms forms;
    forms.valueType = "lld";
    for (const char* category : {"zero", "one", "two", "few", "many", "other"})
        forms.forms.insert(category, QString(category) + ":%lld");
    context.variables.insert("items", forms);
    const std::vector<FormatArgument> args{c.count, QString("Deck")};
    EXPECT_EQ(StringFormatter::format(u"%#@items@ in %2$@", args, &context), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PluralFormatTest,
    testing::Values(PluralCase{"englishOne", "en", 1, "one:1 in Deck"},
                    PluralCase{"englishZero", "en", 0, "other:0 in Deck"},
                    PluralCase{"frenchZeroIsOne", "fr", 0, "one:0 in Deck"},
                    PluralCase{"russianFew", "ru", 22, "few:22 in Deck"},
                    PluralCase{"russianMany", "ru", 11, "many:11 in Deck"},
                    PluralCase{"russianOne", "ru", 21, "one:21 in Deck"},
                    PluralCase{"polishMany", "pl", 5, "many:5 in Deck"},
                    PluralCase{"arabicTwo", "ar", 2, "two:2 in Deck"},
                    PluralCase{"arabicFew", "ar", 103, "few:103 in Deck"},
                    PluralCase{"arabicZero", "ar", 0, "zero:0 in Deck"},
                    PluralCase{"czechFew", "cs", 3, "few:3 in Deck"},
                    PluralCase{"croatianFew", "hr", 24, "few:24 in Deck"},
                    PluralCase{"japaneseOther", "ja", 1, "other:1 in Deck"},
                    PluralCase{"filipinoOne", "fil", 5, "one:5 in Deck"},
                    PluralCase{"filipinoOther", "fil", 4, "other:4 in Deck"},
                    PluralCase{"negativeUsesMagnitude", "en", -1, "one:-1 in Deck"}));

TEST(PluralFormatFallback, MissingCategoryFallsBackToOther) {
    PluralFormatContext context{"ru", {}};
    PluralVariableForms forms;
    forms.forms.insert("other", "%d files");
    context.variables.insert("files", forms);
    const std::vector<FormatArgument> args{3};
    EXPECT_EQ(StringFormatter::format(u"%#@files@", args, &context), "3 files");
}

}  // namespace
}  // namespace tamvelo
