#pragma once
// The rules of a library list: search, filter, sort and folder scope, as pure functions over
// any item type that offers listTitle, listSubtitle, isStarred, recencyDate and folderId.
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tamvelo {

enum class LibraryListFilter { all, starred, recent };
enum class LibraryListSort { recent, alphabetical, secondary };

struct LibraryListQuery {
    QString searchQuery;
    LibraryListFilter filter = LibraryListFilter::all;
    LibraryListSort sort = LibraryListSort::recent;
    std::optional<QUuid> currentFolderId;
    bool hasAnyFolders = false;
    friend bool operator==(const LibraryListQuery&, const LibraryListQuery&) = default;
};

template <typename T>
concept LibraryListItem = requires(const T& item) {
    { item.listTitle() } -> std::convertible_to<QString>;
    { item.listSubtitle() } -> std::convertible_to<std::optional<QString>>;
    { item.isStarred() } -> std::convertible_to<bool>;
    { item.recencyDate() } -> std::convertible_to<QDateTime>;
    { item.folderId() } -> std::convertible_to<std::optional<QUuid>>;
};

template <typename T>
concept LibraryFolderNode = requires(const T& folder) {
    { folder.parentFolderId() } -> std::convertible_to<std::optional<QUuid>>;
};

template <typename Item>
struct LibraryFolderGroup {
    std::optional<QUuid> folderId;
    std::vector<Item> items;
};

namespace LibraryListLogic {

inline constexpr std::size_t recentLimit = 10;

// Case-insensitive, locale-aware containment and ordering.
bool containsLocalized(const QString& text, const QString& search);
int compareLocalized(const QString& a, const QString& b);
QString formatDuration(qint64 seconds);

template <LibraryListItem Item>
std::vector<Item> applySearch(const std::vector<Item>& items, const QString& text) {
    if (text.isEmpty()) return items;
    std::vector<Item> out;
    for (const auto& item : items) {
        const auto subtitle = item.listSubtitle();
        if (containsLocalized(item.listTitle(), text) || (subtitle && containsLocalized(*subtitle, text)))
            out.push_back(item);
    }
    return out;
}

template <LibraryListItem Item>
std::vector<Item> sortedByRecency(std::vector<Item> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.recencyDate() > b.recencyDate(); });
    return items;
}

template <LibraryListItem Item>
std::vector<Item> applyFilter(const std::vector<Item>& items, LibraryListFilter filter) {
    switch (filter) {
    case LibraryListFilter::all: return items;
    case LibraryListFilter::starred: {
        std::vector<Item> out;
        std::copy_if(items.begin(), items.end(), std::back_inserter(out), [](const Item& i) { return i.isStarred(); });
        return out;
    }
    case LibraryListFilter::recent: {
        auto out = sortedByRecency(items);
        if (out.size() > recentLimit) out.resize(recentLimit);
        return out;
    }
    }
    return items;
}

template <LibraryListItem Item>
std::vector<Item> applySort(const std::vector<Item>& items, LibraryListSort sort,
                            const std::function<qint64(const Item&)>& key) {
    std::vector<Item> out = items;
    switch (sort) {
    case LibraryListSort::recent: return sortedByRecency(std::move(out));
    case LibraryListSort::alphabetical:
        std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
            return compareLocalized(a.listTitle(), b.listTitle()) < 0;
        });
        return out;
    case LibraryListSort::secondary:
        std::stable_sort(out.begin(), out.end(), [&](const Item& a, const Item& b) { return key(a) > key(b); });
        return out;
    }
    return out;
}

template <LibraryListItem Item>
std::vector<Item> itemsInFolder(const std::vector<Item>& items, const std::optional<QUuid>& folderId) {
    std::vector<Item> out;
    std::copy_if(items.begin(), items.end(), std::back_inserter(out),
                 [&](const Item& i) { return i.folderId() == folderId; });
    return out;
}

template <LibraryFolderNode Folder>
std::vector<Folder> foldersInFolder(const std::vector<Folder>& folders, const std::optional<QUuid>& folderId) {
    std::vector<Folder> out;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(out),
                 [&](const Folder& f) { return f.parentFolderId() == folderId; });
    return out;
}

inline bool usesFolderScope(bool searchActive, LibraryListFilter filter, bool folderOpen, bool hasFolders) {
    return !searchActive && filter == LibraryListFilter::all && (folderOpen || hasFolders);
}

template <LibraryListItem Item>
std::vector<Item> scoped(const std::vector<Item>& items, const LibraryListQuery& query) {
    if (usesFolderScope(!query.searchQuery.isEmpty(), query.filter, query.currentFolderId.has_value(),
                        query.hasAnyFolders))
        return itemsInFolder(items, query.currentFolderId);
    return items;
}

template <LibraryListItem Item>
std::vector<Item> applyQuery(const std::vector<Item>& items, const LibraryListQuery& query,
                             const std::function<qint64(const Item&)>& key) {
    auto out = applySearch(applyFilter(scoped(items, query), query.filter), query.searchQuery);
    if (query.filter == LibraryListFilter::recent) return out;
    return applySort(out, query.sort, key);
}

template <LibraryListItem Item>
std::vector<Item> applyQuerySearchFirst(const std::vector<Item>& items, const LibraryListQuery& query,
                                        const std::function<qint64(const Item&)>& key) {
    return applySort(applyFilter(applySearch(scoped(items, query), query.searchQuery), query.filter), query.sort,
                     key);
}

template <LibraryListItem Item>
std::vector<Item> applyQueryWithoutFolders(const std::vector<Item>& items, const LibraryListQuery& query) {
    auto out = applySearch(applyFilter(items, query.filter), query.searchQuery);
    if (query.filter == LibraryListFilter::recent) return out;
    const auto sort = query.sort == LibraryListSort::secondary ? LibraryListSort::recent : query.sort;
    return applySort<Item>(out, sort, [](const Item&) { return qint64(0); });
}

template <LibraryListItem Item>
std::vector<LibraryFolderGroup<Item>> groupByFolder(const std::vector<Item>& items) {
    std::vector<LibraryFolderGroup<Item>> groups;
    for (const auto& item : items) {
        const auto id = item.folderId();
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.folderId == id; });
        if (it == groups.end()) it = groups.insert(groups.end(), LibraryFolderGroup<Item>{id, {}});
        it->items.push_back(item);
    }
    return groups;
}

}  // namespace LibraryListLogic

}  // namespace tamvelo
