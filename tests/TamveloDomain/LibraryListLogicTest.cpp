#include "TamveloDomain/LibraryListLogic.h"

#include <gtest/gtest.h>

using namespace tamvelo;
using namespace tamvelo::LibraryListLogic;

namespace {

struct Item {
    QString title;
    std::optional<QString> subtitle;
    bool starred = false;
    int age = 0;  // days before a fixed day; smaller is newer
    std::optional<QUuid> folder;
    qint64 key = 0;

    QString listTitle() const { return title; }
    std::optional<QString> listSubtitle() const { return subtitle; }
    bool isStarred() const { return starred; }
    QDateTime recencyDate() const { return QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC).addDays(-age); }
    std::optional<QUuid> folderId() const { return folder; }
};

QStringList titles(const std::vector<Item>& items) {
    QStringList out;
    for (const auto& i : items) out << i.title;
    return out;
}

const auto byKey = std::function<qint64(const Item&)>([](const Item& i) { return i.key; });

std::vector<Item> numbered(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) items.push_back({QStringLiteral("t%1").arg(i), {}, false, (i * 7) % count, {}, 0});
    return items;
}

TEST(LibraryListLogic, RecentFilterKeepsTenNewest) {
    const auto recent = applyFilter(numbered(25), LibraryListFilter::recent);
    ASSERT_EQ(recent.size(), 10u);
    for (std::size_t i = 0; i < recent.size(); ++i) EXPECT_EQ(recent[i].age, int(i));
    EXPECT_EQ(applyFilter(numbered(4), LibraryListFilter::recent).size(), 4u);
}

TEST(LibraryListLogic, RecentFilterOrderWinsInApplyQueryButNotSearchFirst) {
    std::vector<Item> items{{"b", {}, false, 1, {}, 0}, {"c", {}, false, 0, {}, 0}, {"a", {}, false, 2, {}, 0}};
    const LibraryListQuery query{QString(), LibraryListFilter::recent, LibraryListSort::alphabetical, {}, false};
    EXPECT_EQ(titles(applyQuery(items, query, byKey)), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(titles(applyQuerySearchFirst(items, query, byKey)), (QStringList{"a", "b", "c"}));
}

TEST(LibraryListLogic, SearchMatchesTitleOrSubtitleCaselessly) {
    std::vector<Item> items{{"Quarterly DECK", {}, false, 0, {}, 0},
                            {"Plan", QStringLiteral("Deck for board"), false, 0, {}, 0},
                            {"Other", {}, false, 0, {}, 0},
                            {"Two words", {}, false, 0, {}, 0}};
    EXPECT_EQ(titles(applySearch(items, QStringLiteral("deck"))), (QStringList{"Quarterly DECK", "Plan"}));
    EXPECT_EQ(titles(applySearch(items, QStringLiteral(" "))), (QStringList{"Quarterly DECK", "Plan", "Two words"}));
    EXPECT_EQ(applySearch(items, QString()).size(), 4u);
}

TEST(LibraryListLogic, FolderScopeOnlyForPlainListing) {
    const QUuid a = QUuid::createUuid();
    std::vector<Item> items{{"in", {}, true, 0, a, 0}, {"out", {}, false, 1, {}, 0}};
    LibraryListQuery top{QString(), LibraryListFilter::all, LibraryListSort::recent, {}, true};
    EXPECT_EQ(titles(applyQuery(items, top, byKey)), QStringList{"out"});
    top.searchQuery = QStringLiteral("in");
    EXPECT_EQ(titles(applyQuery(items, top, byKey)), QStringList{"in"});
    top.searchQuery.clear();
    top.filter = LibraryListFilter::starred;
    EXPECT_EQ(titles(applyQuery(items, top, byKey)), QStringList{"in"});
    const LibraryListQuery open{QString(), LibraryListFilter::all, LibraryListSort::recent, a, true};
    EXPECT_EQ(titles(applyQuery(items, open, byKey)), QStringList{"in"});
    const LibraryListQuery flat{QString(), LibraryListFilter::all, LibraryListSort::recent, {}, false};
    EXPECT_EQ(applyQuery(items, flat, byKey).size(), 2u);
    EXPECT_FALSE(usesFolderScope(false, LibraryListFilter::all, false, false));
}

TEST(LibraryListLogic, SecondarySortIsStableAndFallsBackToRecent) {
    std::vector<Item> items{{"k3", {}, false, 3, {}, 3}, {"k9a", {}, false, 2, {}, 9}, {"k9b", {}, false, 0, {}, 9},
                            {"k1", {}, false, 1, {}, 1}};
    EXPECT_EQ(titles(applySort(items, LibraryListSort::secondary, byKey)), (QStringList{"k9a", "k9b", "k3", "k1"}));
    const LibraryListQuery query{QString(), LibraryListFilter::all, LibraryListSort::secondary, {}, false};
    EXPECT_EQ(titles(applyQueryWithoutFolders(items, query)), (QStringList{"k9b", "k1", "k9a", "k3"}));
}

TEST(LibraryListLogic, GroupsInFirstSeenOrder) {
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    std::vector<Item> items{{"1", {}, false, 0, a, 0}, {"2", {}, false, 0, {}, 0}, {"3", {}, false, 0, a, 0},
                            {"4", {}, false, 0, b, 0}};
    const auto groups = groupByFolder(items);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].folderId, a);
    EXPECT_EQ(titles(groups[0].items), (QStringList{"1", "3"}));
    EXPECT_EQ(groups[1].folderId, std::nullopt);
    EXPECT_EQ(groups[2].folderId, b);
}

TEST(LibraryListLogic, FormatDuration) {
    EXPECT_EQ(formatDuration(125), QStringLiteral("2:05"));
    EXPECT_EQ(formatDuration(-4), QStringLiteral("0:00"));
    EXPECT_EQ(formatDuration(3600), QStringLiteral("60:00"));
}

}  // namespace
