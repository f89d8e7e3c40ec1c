// The symbol picker's vocabulary, search rule and selection.
#include "TamveloMac/kit/SFSymbolPicker.h"
#include "support/TestSupport.h"

#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// Titles chosen so that the rules can be told apart; "Folders" does not contain "fill".
QList<SymbolCategory> titled() {
    QList<SymbolCategory> categories = SFSymbolPicker::categoryTable();
    const QStringList titles = {"Folders", "General", "Work", "People", "Media", "Communication",
                                "Education", "Nature", "Tech", "Travel", "Shapes"};
    for (qsizetype i = 0; i < categories.size(); ++i) categories[i].name = titles[i];
    return categories;
}

struct FilterCase {
    const char* name;
    QString search;
    // category id → expected symbols; a category not listed must be absent
    QList<QPair<QString, QStringList>> expected;
    int expectedCategoryCount;  // -1: do not check the count
};
TAMVELO_PRINT_CASE_BY_NAME(FilterCase)

class SymbolFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(SymbolFilterTest, Filters) {
    const FilterCase& c = GetParam();
    const QList<SymbolCategory> result = SFSymbolPicker::filter(titled(), c.search);
    if (c.expectedCategoryCount >= 0) {
        EXPECT_EQ(result.size(), c.expectedCategoryCount);
    }
    for (const auto& [id, symbols] : c.expected) {
        auto it = std::find_if(result.begin(), result.end(), [&](const SymbolCategory& s) { return s.id == id; });
        ASSERT_NE(it, result.end()) << id.toStdString();
        EXPECT_EQ(it->symbols, symbols) << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SymbolFilterTest,
    testing::Values(
        FilterCase{"fillKeepsMatchingSymbolsInOrder", "fill",
                   {{"folders", {"folder.fill", "archivebox.fill", "tray.full.fill", "tray.fill"}}}, 11},
        FilterCase{"caseDoesNotMatter", "CIRCLE",
                   {{"people", {"person.crop.circle.fill"}}, {"shapes", {"circle.fill"}}}, 2},
        FilterCase{"titleMatchKeepsWholeCategory", "nat",
                   {{"nature", {"leaf.fill", "sun.max.fill", "moon.fill", "drop.fill", "flame.fill", "snowflake",
                                "wind", "cloud.fill"}}},
                   1},
        FilterCase{"titleMatchesCaseInsensitively", "TRAVEL",
                   {{"travel", {"airplane", "car.fill", "building.2.fill", "house.fill", "map.fill", "globe",
                                "location.fill", "binoculars.fill"}}},
                   1},
        FilterCase{"titleEqualToId", "tech",
                   {{"tech", {"desktopcomputer", "laptopcomputer", "keyboard", "wifi", "gear", "wrench.fill",
                              "terminal.fill", "cpu.fill"}}},
                   1},
        FilterCase{"leadingSpaceIsKept", " star", {}, 0},
        FilterCase{"nothingMatches", "zzz", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SFSymbolPickerTest, VocabularyIsEightyDistinctNamesInElevenCategories) {
    const QList<SymbolCategory>& table = SFSymbolPicker::categoryTable();
    ASSERT_EQ(table.size(), 11);
    EXPECT_EQ(table.front().id, "folders");
    EXPECT_EQ(table.back().id, "shapes");
    QSet<QString> names;
    int count = 0;
    for (const SymbolCategory& category : table) {
        count += category.symbols.size();
        for (const QString& symbol : category.symbols) names.insert(symbol);
    }
    EXPECT_EQ(count, 80);
    EXPECT_EQ(names.size(), 80);  // no name in two categories
    EXPECT_EQ(SFSymbolPicker::filter(table, QString()), table);
}

TEST(SFSymbolPickerTest, IdOnlyMatchesThroughTheTitle) {
    QList<SymbolCategory> categories = titled();
    categories[0].name = "Ablage";  // a title without the id's letters
    const auto result = SFSymbolPicker::filter(categories, "folders");
    EXPECT_TRUE(result.isEmpty());
}

TEST(SFSymbolPickerTest, ChoosingReplacesTheSelectionAndKeepsTheSearch) {
    SFSymbolPicker picker;
    picker.setSelectedIcon("not.in.any.category");
    picker.setSearchText("star");
    QSignalSpy spy(&picker, &SFSymbolPicker::selectedIconChanged);
    picker.choose("star.fill");
    EXPECT_EQ(picker.selectedIcon(), "star.fill");
    EXPECT_EQ(picker.searchText(), "star");
    EXPECT_EQ(spy.count(), 1);
    const QVariantList shown = picker.filteredCategoryList();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front().toMap().value("symbols").toStringList(), QStringList{"star.fill"});
}

}  // namespace
}  // namespace tamvelo
