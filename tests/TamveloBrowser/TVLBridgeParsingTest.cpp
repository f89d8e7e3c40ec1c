// The bridge's reading of what a deck relays: message kinds, capabilities, metadata, notes
// and excerpts.
#include "TamveloBrowser/TVLBridgeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

AnyCodableObject parse(const char* json) {
    return json::platformJSONDecoder().decode<AnyCodableObject>(QByteArray(json));
}

enum class Kind { notification, response, invalid };

struct ClassifyCase {
    const char* name;
    const char* json;
    Kind kind;
};
TAMVELO_PRINT_CASE_BY_NAME(ClassifyCase)

class ClassifyMessageTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyMessageTest, FirstRuleThatAppliesDecides) {
    const auto kind = TVLBridgeService::classifyMessage(parse(GetParam().json));
    switch (GetParam().kind) {
    case Kind::notification: EXPECT_TRUE(std::holds_alternative<TVLBridgeService::Notification>(kind)); break;
    case Kind::response: EXPECT_TRUE(std::holds_alternative<TVLBridgeService::Response>(kind)); break;
    case Kind::invalid: EXPECT_TRUE(std::holds_alternative<TVLBridgeService::Invalid>(kind)); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassifyMessageTest, ::testing::Values(
    ClassifyCase{"Empty", "{}", Kind::invalid},
    ClassifyCase{"Notification", R"({"method":"state/changed","params":{"slide":2}})", Kind::notification},
    ClassifyCase{"DeckRequestIsNotServed", R"({"method":"navigation/next","id":4})", Kind::invalid},
    ClassifyCase{"NotificationWithNullId", R"({"method":"state/changed","id":null})", Kind::invalid},
    ClassifyCase{"ResponseWithResult", R"({"id":3,"result":{}})", Kind::response},
    ClassifyCase{"ResponseWithOnlyError", R"({"id":3,"error":{"code":-1,"message":"x"}})", Kind::response},
    ClassifyCase{"ResponseWithNullResult", R"({"id":3,"result":null})", Kind::response},
    ClassifyCase{"IdWithoutResultOrError", R"({"id":3})", Kind::invalid},
    ClassifyCase{"FractionalId", R"({"id":3.5,"result":{}})", Kind::invalid},
    ClassifyCase{"EmptyMethodFallsToResponseRules", R"({"method":"","id":1,"result":1})", Kind::response}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TVLBridgeParsingTest, CapabilitiesReadMemberByMember) {
    const AnyCodableValue full = AnyCodableValue::object(parse(
        R"({"navigation.jump":true,"lifecycle":true,"display":true,"content.notes":true,"timer":"yes"})"));
    const auto caps = TVLBridgeService::parseCapabilities(&full);
    ASSERT_TRUE(caps);
    EXPECT_TRUE(caps->navigationJump);
    EXPECT_FALSE(caps->navigationSections);
    EXPECT_TRUE(caps->lifecycle);
    ASSERT_TRUE(caps->display);
    EXPECT_TRUE(caps->display->blackout && caps->display->whiteout);
    EXPECT_TRUE(caps->contentNotes);
    EXPECT_FALSE(caps->timer);  // text is no Boolean
    const AnyCodableValue notObject = AnyCodableValue::boolean(true);
    EXPECT_FALSE(TVLBridgeService::parseCapabilities(&notObject));
    EXPECT_FALSE(TVLBridgeService::parseCapabilities(nullptr));
}

TEST(TVLBridgeParsingTest, DisplayIsAnObjectOrTrue) {
    const AnyCodableValue half = AnyCodableValue::object(parse(R"({"blackout":true})"));
    const auto display = TVLBridgeService::parseDisplayCapabilities(&half);
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->blackout);
    EXPECT_FALSE(display->whiteout);
    for (const AnyCodableValue& other : {AnyCodableValue::boolean(false), AnyCodableValue::string(QStringLiteral("on"))})
        EXPECT_FALSE(TVLBridgeService::parseDisplayCapabilities(&other));
}

TEST(TVLBridgeParsingTest, MetadataKeepsOnlyWholeSections) {
    const auto metadata = TVLBridgeService::parseMetadataResult(parse(
        R"({"id":2,"result":{"title":"Deck","author":7,"slideCount":9,
            "sections":[{"id":"a","title":"A","slideStart":1,"slideEnd":3},{"id":"b","title":"B"},
                        {"id":"c","title":"C","slideStart":4,"slideEnd":9}]}})"));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->title, QStringLiteral("Deck"));
    EXPECT_FALSE(metadata->author);
    EXPECT_EQ(metadata->slideCount, 9);
    ASSERT_EQ(metadata->sections.size(), 2u);
    EXPECT_EQ(metadata->sections[1].id, QStringLiteral("c"));
    EXPECT_FALSE(TVLBridgeService::parseMetadataResult(parse(R"({"id":2,"error":{"code":1,"message":"x"}})")));
}

TEST(TVLBridgeParsingTest, NotesFallBackToTheAskedSlide) {
    const auto notes = TVLBridgeService::parseNotesResult(parse(R"({"id":1,"result":{}})"), 4);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->slide, 4);
    EXPECT_FALSE(notes->notes);
    EXPECT_FALSE(TVLBridgeService::parseNotesResult({}, 4));
    EXPECT_FALSE(TVLBridgeService::parseNotesResult(parse(R"({"id":1,"error":{"code":1,"message":"x"}})"), 4));
}

TEST(TVLBridgeParsingTest, ExcerptsCountUserPerceivedCharacters) {
    EXPECT_FALSE(TVLBridgeService::excerpt(std::nullopt));
    EXPECT_FALSE(TVLBridgeService::excerpt(QString()));
    EXPECT_EQ(TVLBridgeService::excerpt(QString(250, u'a'))->size(), 200);
    EXPECT_EQ(TVLBridgeService::excerpt(QString(200, u'a'))->size(), 200);
    QString flags;
    for (int i = 0; i < 201; ++i) flags += QStringLiteral("\U0001F1E9\U0001F1EA");  // one flag, four code units
    EXPECT_EQ(TVLBridgeService::excerpt(flags)->size(), 200 * 4);
}

TEST(TVLBridgeParsingTest, StringLiteralEscapesEveryCharacterThatCouldEndIt) {
    EXPECT_EQ(TVLBridgeService::javaScriptStringLiteral(QStringLiteral("a'b\"c\\d`e\n\r</script>\u2028\u2029")),
              QStringLiteral("'a\\'b\\\"c\\\\d\\`e\\n\\r\\u003C/script\\u003E\\u2028\\u2029'"));
}

}  // namespace
}  // namespace tamvelo
