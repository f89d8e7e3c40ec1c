#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

QByteArray plist(const char* dictBody) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)") + dictBody + "</dict></plist>";
}

TEST(PropertyListTest, ReadsEveryKindAsItsOwnType) {
    const PropertyList list = PropertyList::fromXml(plist(R"(
        <key>text</key><string>https://example.com/?a=1&amp;b=2</string>
        <key>empty</key><string></string>
        <key>count</key><integer> -42 </integer>
        <key>ratio</key><real>0.85</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>when</key><date>2024-03-01T12:30:00Z</date>
        <key>blob</key><data>
            aGVs
            bG8=
        </data>
        <key>list</key><array><string>a</string><integer>2</integer></array>
        <key>nested</key><dict><key>inner</key><string>x</string></dict>)"));

    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.string("text"), QString("https://example.com/?a=1&b=2"));
    EXPECT_EQ(list.string("empty"), QString(""));
    EXPECT_EQ(list.value("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(list.value("count").toLongLong(), -42);
    EXPECT_EQ(list.value("ratio").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(list.value("ratio").toDouble(), 0.85);
    EXPECT_EQ(list.value("on").typeId(), QMetaType::Bool);
    EXPECT_TRUE(list.value("on").toBool());
    EXPECT_FALSE(list.value("off").toBool());
    EXPECT_EQ(list.value("when").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
    EXPECT_EQ(list.value("blob").toByteArray(), QByteArray("hello"));
    EXPECT_EQ(list.value("list").toList(), (QVariantList{QString("a"), qint64(2)}));
    EXPECT_EQ(list.value("nested").toMap().value("inner").toString(), "x");

    // Only a <string> is a string: every other kind reads as "no string".
    for (const char* key : {"count", "ratio", "on", "when", "blob", "list", "nested", "absent"})
        EXPECT_FALSE(list.string(key).has_value()) << key;
    EXPECT_FALSE(list.contains("absent"));
}

struct MalformedCase {
    const char* name;
    QByteArray xml;
};
TAMVELO_PRINT_CASE_BY_NAME(MalformedCase)

class PropertyListMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(PropertyListMalformedTest, ReadsAsEmpty) {
    EXPECT_TRUE(PropertyList::fromXml(GetParam().xml).isEmpty());
}

QByteArray deeplyNested(int depth) {
    QByteArray body = "<key>k</key>";
    for (int i = 0; i < depth; ++i) body += "<array>";
    for (int i = 0; i < depth; ++i) body += "</array>";
    return plist(body.constData());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PropertyListMalformedTest,
    testing::Values(
        MalformedCase{"empty_bytes", ""},
        MalformedCase{"not_xml", "SUPABASE_URL=https://example.com"},
        MalformedCase{"unclosed_dict", "<plist><dict><key>a</key><string>b</string></plist>"},
        MalformedCase{"top_level_array", "<plist><array><string>a</string></array></plist>"},
        MalformedCase{"wrong_root", "<dict><key>a</key><string>b</string></dict>"},
        MalformedCase{"key_without_value", plist("<key>a</key>")},
        MalformedCase{"value_without_key", plist("<string>a</string>")},
        MalformedCase{"unknown_element", plist("<key>a</key><text>b</text>")},
        MalformedCase{"element_inside_string", plist("<key>a</key><string>b<i>c</i></string>")},
        MalformedCase{"bad_integer", plist("<key>a</key><integer>12abc</integer>")},
        MalformedCase{"bad_real", plist("<key>a</key><real>fast</real>")},
        MalformedCase{"bad_date", plist("<key>a</key><date>yesterday</date>")},
        MalformedCase{"bad_data", plist("<key>a</key><data>!!!</data>")},
        MalformedCase{"text_in_true", plist("<key>a</key><true>yes</true>")},
        MalformedCase{"second_top_value", "<plist><dict></dict><dict></dict></plist>"},
        MalformedCase{"trailing_garbage", plist("<key>a</key><string>b</string>") + "<extra/>"},
        MalformedCase{"nesting_bomb", deeplyNested(100000)}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(PropertyListTest, ReasonableNestingReads) {
    EXPECT_FALSE(PropertyList::fromXml(deeplyNested(20)).isEmpty());
}

TEST(PropertyListTest, MissingOrUnreadableFileReadsAsEmpty) {
    test::ScratchDir dir;
    EXPECT_TRUE(PropertyList::readFile(dir.file("absent.plist")).isEmpty());
    EXPECT_TRUE(PropertyList::readFile(dir.path()).isEmpty());

    QFile file(dir.file("Info.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(plist("<key>ENVIRONMENT</key><string>staging</string>"));
    file.close();
    EXPECT_EQ(PropertyList::readFile(file.fileName()).string("ENVIRONMENT"), QString("staging"));
}

}  // namespace
