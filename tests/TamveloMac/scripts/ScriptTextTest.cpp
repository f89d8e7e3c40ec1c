// The script sheets' figures and conversions: words of valid points by word boundaries, the
// speaking-time estimate, paragraphs, and the talking points made from sections or lines.
#include "TamveloMac/scripts/ScriptText.h"


#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

ScriptSectionDTO storedSection(qint64 order, std::optional<QString> title, QString content,
                         std::optional<qint64> duration = std::nullopt, std::optional<qint64> slide = std::nullopt) {
    ScriptSectionDTO s;
    s.sectionOrder = order;
    s.title = std::move(title);
    s.content = std::move(content);
    s.estimatedDurationSeconds = duration;
    s.linkedSlideNumber = slide;
    return s;
}

TEST(ScriptTextTest, CountsParagraphsBetweenLineBreaks) {
    const std::pair<QString, qint64> cases[] = {
        {"", 0},
        {"   two    words   ", 1},
        {"two\nlines", 2},
        {"a\n\n  \nb", 3},          // a line of spaces is a paragraph
        {"first\r\nsecond", 2},     // CR LF ends one paragraph, not two
    };
    for (const auto& [text, paragraphs] : cases) EXPECT_EQ(ScriptText::paragraphCount(text), paragraphs) << text.toStdString();
}

TEST(ScriptTextTest, SpeakingTimeIsWordsAtOneHundredFiftyAMinute) {
    const std::pair<qint64, const char*> cases[] = {{0, "Less than a minute"}, {149, "Less than a minute"},
                                                    {150, "1 min"},           {299, "1 min"},
                                                    {9000, "1 h 0 min"},      {9149, "1 h 0 min"},
                                                    {9150, "1 h 1 min"}};
    for (const auto& [words, text] : cases) EXPECT_EQ(ScriptText::speakingTimeText(words), text) << words;
}

TEST(ScriptTextTest, EditorCountsWordsOfValidPointsByWordBoundaries) {
    const QList<BulletItem> bullets{
        {QUuid::createUuid(), "Two words", "two words.", {}, {}},  // 4: the full stop is no word
        {QUuid::createUuid(), "  \t", "   ", 30, 1},                // blank: neither counted nor saved
        {QUuid::createUuid(), " Hello ", "", {}, {}},
    };
    EXPECT_EQ(ScriptText::bulletWordCount(bullets), 5);
    const QList<BulletItem> valid = ScriptText::validBullets(bullets);
    ASSERT_EQ(valid.size(), 2);
    EXPECT_EQ(valid[1].title, " Hello ");  // stored as typed
    EXPECT_EQ(ScriptText::bulletWordCount({}), 0);
}

TEST(ScriptTextTest, DeliveryBulletsComeFromSortedSectionsElseFromTheTextsLines) {
    const auto fromSections = ScriptText::speechBullets(
        {storedSection(3, "Close", "Thanks", 0), storedSection(1, "", "Open", 1, 2), storedSection(2, "Middle", "", -5),
         storedSection(2, "Tie", "second of equal order", std::nullopt)},
        "ignored");
    ASSERT_EQ(fromSections.size(), 4u);
    EXPECT_EQ(fromSections[0].id, 0);
    EXPECT_EQ(fromSections[0].content, "Open");
    EXPECT_FALSE(fromSections[0].title);              // an empty title is none
    EXPECT_EQ(fromSections[0].durationSeconds, 1);
    EXPECT_EQ(fromSections[0].linkedSlideNumber, 2);
    EXPECT_EQ(fromSections[1].title, "Middle");       // equal orders keep their fetched order
    EXPECT_EQ(fromSections[2].title, "Tie");
    EXPECT_FALSE(fromSections[1].durationSeconds);    // -5 is no duration
    EXPECT_FALSE(fromSections[3].durationSeconds);    // nor is 0
    EXPECT_EQ(fromSections[3].id, 3);

    const auto fromLines = ScriptText::speechBullets({}, "a\n\n  \n\tb  ");
    ASSERT_EQ(fromLines.size(), 2u);
    EXPECT_EQ(fromLines[0].content, "a");
    EXPECT_EQ(fromLines[1].content, "b");
    EXPECT_EQ(fromLines[1].id, 1);
    EXPECT_TRUE(ScriptText::speechBullets({}, "\n  \n").empty());
}

TEST(ScriptTextTest, EditorPointsComeFromSectionsAsStoredElseFromLines) {
    const auto fromSections = ScriptText::bulletItems({storedSection(2, std::nullopt, "B", 40, 3), storedSection(1, "T", "A")}, "x");
    ASSERT_EQ(fromSections.size(), 2);
    EXPECT_EQ(fromSections[0].content, "B");  // no re-sorting
    EXPECT_EQ(fromSections[0].title, "");
    EXPECT_EQ(fromSections[0].durationSeconds, 40);
    EXPECT_EQ(fromSections[0].linkedSlideNumber, 3);
    EXPECT_NE(fromSections[0].id, fromSections[1].id);

    const auto fromLines = ScriptText::bulletItems({}, "Line one\n\n   Line two   ");
    ASSERT_EQ(fromLines.size(), 2);
    EXPECT_EQ(fromLines[1].content, "Line two");
    EXPECT_FALSE(fromLines[1].durationSeconds);
}

}  // namespace
