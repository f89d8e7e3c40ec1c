// A script's talking points as sent (sections) and as its composed text.
#include "TamveloMac/library/LibraryViewModel.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

BulletItem point(QString title, QString content, std::optional<qint64> seconds = {}, std::optional<qint64> slide = {}) {
    return {QUuid::createUuid(), std::move(title), std::move(content), seconds, slide};
}

struct ContentCase {
    const char* name;
    QList<BulletItem> points;
    QString content;
};

const ContentCase kContentCases[] = {
    {"title and content, then content alone", {point("Intro", "Hello"), point("", "Thanks")}, "Intro\nHello\n\nThanks"},
    {"a title of spaces counts as empty", {point("   ", "Body")}, "Body"},
    {"a title alone", {point("Title", " \t ")}, "Title"},
    {"an empty point still takes its place", {point("A", ""), point("", ""), point("B", "")}, "A\n\n\n\nB"},
    {"line breaks are kept, spaces and tabs trimmed", {point("\u00a0T\t", "\nC\n ")}, "T\n\nC\n"},
    {"no points", {}, ""},
};

class ScriptContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ScriptContentTest, ComposesThePieces) {
    EXPECT_EQ(LibraryScripts::composeScriptContent(GetParam().points), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptContentTest, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ScriptContentTest, SectionsCarryThePointsInOrder) {
    const QUuid scriptId = QUuid::createUuid();
    const auto sections =
        LibraryScripts::sectionsFromBullets(scriptId, {point("Intro", "Hello", 30, 2), point("", "Thanks"), point("   ", "x")});
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].scriptId, scriptId);
    EXPECT_EQ(sections[0].sectionOrder, 1);
    EXPECT_EQ(sections[0].title, "Intro");
    EXPECT_EQ(sections[0].estimatedDurationSeconds, 30);
    EXPECT_EQ(sections[0].linkedSlideNumber, 2);
    EXPECT_EQ(sections[1].sectionOrder, 2);
    EXPECT_FALSE(sections[1].title);
    EXPECT_FALSE(sections[1].estimatedDurationSeconds);
    EXPECT_EQ(sections[2].title, "   ");  // sent unchanged
    for (const auto& section : sections) EXPECT_TRUE(section.cueWords.isEmpty());
}

}  // namespace
