#include "Platform/PropertyListParser.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct ParseCase {
    const char* name;
    QByteArray input;
    bool parses;
    QVariant expected;  // checked when parses
};
TAMVELO_PRINT_CASE_BY_NAME(ParseCase)

class PropertyListParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(PropertyListParseTest, ParsesOrRefuses) {
    const ParseCase& c = GetParam();
    const auto result = plist::parse(c.input);
    ASSERT_EQ(result.has_value(), c.parses);
    if (c.parses && c.expected.isValid()) {
        EXPECT_EQ(*result, c.expected);
    }
}

QVariant map(std::initializer_list<std::pair<QString, QVariant>> items) {
    QVariantMap m;
    for (const auto& [k, v] : items) m.insert(k, v);
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PropertyListParseTest,
    testing::Values(
        ParseCase{"stringsLines", "/* c */\n\"a\" = \"x\";\n// c\n\"b\"=\"y\" ;", true,
                  map({{"a", "x"}, {"b", "y"}})},
        ParseCase{"escapes", R"("k" = "a\"b\\c\nd\U00e9";)", true, map({{"k", "a\"b\\c\nd\u00e9"}})},
        ParseCase{"unquotedWords", "key = value;", true, map({{"key", "value"}})},
        ParseCase{"bareKeyStandsForItself", "\"k\";", true, map({{"k", "k"}})},
        ParseCase{"braces", "{ \"a\" = ( \"1\", \"2\" ); }", true,
                  map({{"a", QVariantList{"1", "2"}}})},
        ParseCase{"empty", "", true, map({})},
        ParseCase{"utf16", QByteArray("\xFF\xFE\"\0a\0\"\0=\0\"\0b\0\"\0;\0", 18), true, map({{"a", "b"}})},
        ParseCase{"missingSemicolon", "\"a\" = \"x\"", false, {}},
        ParseCase{"unterminatedString", "\"a\" = \"x;", false, {}},
        ParseCase{"unterminatedComment", "\"a\" = \"x\"; /* never closed", false, {}},
        ParseCase{"garbage", "this is not a strings file", false, {}},
        ParseCase{"danglingEscape", "\"a\" = \"x\\", false, {}},
        ParseCase{"deepNesting", QByteArray(200, '(') + QByteArray(200, ')'), false, {}},
        ParseCase{"xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>x</string>"
                         "<key>n</key><integer>4</integer><key>t</key><true/></dict></plist>",
                  true, map({{"a", "x"}, {"n", qint64(4)}, {"t", true}})},
        ParseCase{"xmlBrokenTags", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>x</dict>", false, {}},
        ParseCase{"xmlKeyWithoutValue", "<plist><dict><key>a</key></dict></plist>", false, {}},
        ParseCase{"xmlBadInteger", "<plist><integer>four</integer></plist>", false, {}},
        ParseCase{"binaryRefused", "bplist00\x01\x02", false, {}}));

TEST(StringsTableTest, NonTextValueMakesTheTableAbsent) {
    test::ScratchDir dir;
    const QString path = dir.file("T.strings");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"a\" = \"x\";\n\"b\" = (\"1\");\n");
    f.close();
    EXPECT_FALSE(plist::readStringsTable(path).has_value());
    EXPECT_FALSE(plist::readStringsTable(dir.file("missing.strings")).has_value());
}

}  // namespace
}  // namespace tamvelo
