// The library's derived lists: folder scope, search, filters and stable sorts; and how a
// republished list reaches the views.
#include "LibraryTestSupport.h"
#include "Platform/UserDefaults.h"
#include "TamveloData/UUIDString.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::deck;
using test::folder;
using test::namesOf;
using test::script;

namespace {

QDateTime at(int minutes) { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + minutes * 60, Qt::UTC); }

// One library: two folders (Work, and Sub inside it), decks at the top, in Work, in a folder
// that does not exist, and web decks; scripts at the top, in a speech folder and elsewhere.
struct Library {
    FolderDTO work = folder("Work");
    FolderDTO sub = folder("Sub", work.id);
    FolderDTO talks = folder("Talks");
    QUuid missing = QUuid::createUuid();
    QList<PresentationDTO> presentations;
    QList<ScriptDTO> scripts;

    Library() {
        auto add = [&](QString name, std::optional<QUuid> where, SourceFormatDTO format, int accessed, bool starred,
                       std::optional<QString> description = std::nullopt, std::optional<QString> url = std::nullopt) {
            PresentationDTO p = deck(name, format);
            p.folderId = where;
            p.lastAccessedAt = at(accessed);
            p.createdAt = at(-accessed);
            p.slideCount = name.size();
            p.isStarred = starred;
            p.description = description;
            p.externalUrl = url;
            presentations << p;
        };
        add("Quarterly review", std::nullopt, SourceFormatDTO::pdf, 5, true, "Numbers for the board");
        add("café pitch", std::nullopt, SourceFormatDTO::keynote, 9, false);
        add("Roadmap", work.id, SourceFormatDTO::pptx, 7, false, "Plans");
        add("Retro", work.id, SourceFormatDTO::presentNative, 1, true);
        add("Lost deck", missing, SourceFormatDTO::pdf, 3, false);
        add("Slides online", std::nullopt, SourceFormatDTO::googleSlides, 4, true, std::nullopt, "https://docs.example.com/d/1");
        add("Figma board", work.id, SourceFormatDTO::figma, 6, false, std::nullopt, "https://figma.example.com/f");
        add("Bare link", std::nullopt, SourceFormatDTO::url, 2, false);

        auto addScript = [&](QString name, std::optional<QUuid> where, bool linked, bool starred, int updated, qint64 seconds,
                             QString content = {}) {
            ScriptDTO s = script(name);
            s.folderId = where;
            if (linked) s.presentationId = presentations.first().id;
            s.isStarred = starred;
            s.updatedAt = at(updated);
            s.estimatedDurationSeconds = seconds;
            s.content = content;
            scripts << s;
        };
        addScript("Opening", std::nullopt, true, true, 3, 60, "Good morning everyone");
        addScript("closing", std::nullopt, false, false, 8, 30);
        addScript("Keynote talk", talks.id, false, true, 5, 600, "morning");
        addScript("Orphan", missing, false, false, 1, 10);
        addScript("Aside", std::nullopt, false, true, 2, 90);
    }
};

struct ListCase {
    const char* name;
    std::function<void(LibraryViewModel&, Library&)> arrange;
    std::function<QStringList(const LibraryViewModel&)> list;
    QStringList expected;
};

auto presentationsList = [](const LibraryViewModel& vm) { return namesOf(vm.lists().filteredPresentations()); };
auto webLinksList = [](const LibraryViewModel& vm) { return namesOf(vm.webDecks().filteredWebLinks()); };
auto scriptsList = [](const LibraryViewModel& vm) { return namesOf(vm.lists().filteredScripts()); };
auto none = [](LibraryViewModel&, Library&) {};

const ListCase kListCases[] = {
    {"top level file decks, most recently accessed first", none, presentationsList, {"café pitch", "Quarterly review"}},
    {"an open folder shows its decks", [](LibraryViewModel& vm, Library& l) { vm.lists().openPresentationFolder(l.work); },
     presentationsList, {"Roadmap", "Retro"}},
    {"a selected folder scopes the list when none is open",
     [](LibraryViewModel& vm, Library& l) { vm.lists().setSelectedFolderId(l.work.id); }, presentationsList, {"Roadmap", "Retro"}},
    {"a deck in a folder that does not exist shows only while that id is selected",
     [](LibraryViewModel& vm, Library& l) { vm.lists().setSelectedFolderId(l.missing); }, presentationsList, {"Lost deck"}},
    {"search covers every folder and the description",
     [](LibraryViewModel& vm, Library& l) {
         vm.lists().openPresentationFolder(l.sub);
         vm.lists().setSearchQuery("PLAN");
     },
     presentationsList, {"Roadmap"}},
    {"search finds a deck of a missing folder by name", [](LibraryViewModel& vm, Library&) { vm.lists().setSearchQuery("lost"); },
     presentationsList, {"Lost deck"}},
    {"search ignores letter case but not accents",
     [](LibraryViewModel& vm, Library&) { vm.lists().setSearchQuery("CAFÉ"); }, presentationsList, {"café pitch"}},
    {"an unaccented search does not find an accented name",
     [](LibraryViewModel& vm, Library&) { vm.lists().setSearchQuery("cafe"); }, presentationsList, {}},
    {"a search of one space is not trimmed",
     [](LibraryViewModel& vm, Library&) { vm.lists().setSearchQuery(" "); }, presentationsList,
     {"café pitch", "Quarterly review", "Lost deck"}},
    {"search never lists web decks, and reads descriptions", [](LibraryViewModel& vm, Library&) { vm.lists().setSearchQuery("o"); }, presentationsList,
     {"Roadmap", "Quarterly review", "Lost deck", "Retro"}},
    {"starred filter", [](LibraryViewModel& vm, Library&) { vm.lists().setFilter(LibraryFilter::starred); }, presentationsList,
     {"Quarterly review"}},
    {"scripts filter is always empty, also with a search",
     [](LibraryViewModel& vm, Library&) {
         vm.lists().setFilter(LibraryFilter::scripts);
         vm.lists().setSearchQuery("o");
     },
     presentationsList, {}},
    {"name order",
     [](LibraryViewModel& vm, Library&) {
         vm.lists().setSearchQuery("e");
         vm.lists().setSort(LibrarySort::name);
     },
     presentationsList, {"Lost deck", "Quarterly review", "Retro"}},
    {"slides order: more slides first", [](LibraryViewModel& vm, Library&) { vm.lists().setSort(LibrarySort::slides); },
     presentationsList, {"Quarterly review", "café pitch"}},
    {"created order: newest first", [](LibraryViewModel& vm, Library&) { vm.lists().setSort(LibrarySort::created); },
     presentationsList, {"Quarterly review", "café pitch"}},
    {"web links at the top level", none, webLinksList, {"Slides online", "Bare link"}},
    {"web links in an open folder, without the selected folder id",
     [](LibraryViewModel& vm, Library& l) {
         vm.lists().setSelectedFolderId(l.missing);
         vm.webDecks().openWebLinksFolder(l.work);
     },
     webLinksList, {"Figma board"}},
    {"web-link search covers folders and addresses",
     [](LibraryViewModel& vm, Library&) { vm.webDecks().setWebLinksSearchQuery("EXAMPLE.com"); }, webLinksList,
     {"Figma board", "Slides online"}},
    {"web-link starred only", [](LibraryViewModel& vm, Library&) { vm.webDecks().setWebLinksStarredOnly(true); }, webLinksList,
     {"Slides online"}},
    {"web-link slides order is the recent order",
     [](LibraryViewModel& vm, Library&) { vm.webDecks().setWebLinksSort(LibrarySort::slides); }, webLinksList,
     {"Slides online", "Bare link"}},
    {"scripts at the top level, most recently updated first", none, scriptsList, {"closing", "Opening", "Aside"}},
    {"scripts of the open speech folder", [](LibraryViewModel& vm, Library& l) { vm.lists().openSpeechFolder(l.talks); },
     scriptsList, {"Keynote talk"}},
    {"script search stays inside the folder scope",
     [](LibraryViewModel& vm, Library&) { vm.lists().setSearchQuery("MORNING"); }, scriptsList, {"Opening"}},
    {"script of a missing folder only while that id is selected",
     [](LibraryViewModel& vm, Library& l) { vm.lists().setSelectedSpeechFolderId(l.missing); }, scriptsList, {"Orphan"}},
    {"standalone and starred scripts",
     [](LibraryViewModel& vm, Library&) {
         vm.lists().setScriptsFilter(ScriptsFilter::standalone);
         vm.lists().setStarredScriptsOnly(true);
     },
     scriptsList, {"Aside"}},
    {"linked scripts", [](LibraryViewModel& vm, Library&) { vm.lists().setScriptsFilter(ScriptsFilter::linked); }, scriptsList,
     {"Opening"}},
    {"scripts in name order", [](LibraryViewModel& vm, Library&) { vm.lists().setScriptsSort(ScriptsSort::alphabetical); },
     scriptsList, {"Aside", "closing", "Opening"}},
    {"scripts by duration, longest first", [](LibraryViewModel& vm, Library&) { vm.lists().setScriptsSort(ScriptsSort::duration); },
     scriptsList, {"Aside", "Opening", "closing"}},
    {"starred file decks of every folder", none, [](const LibraryViewModel& vm) { return namesOf(vm.lists().starredPresentations()); },
     {"Quarterly review", "Retro"}},
    {"starred web decks", none, [](const LibraryViewModel& vm) { return namesOf(vm.webDecks().starredWebLinks()); }, {"Slides online"}},
    {"subfolders at the root while a folder is only selected",
     [](LibraryViewModel& vm, Library& l) { vm.lists().setSelectedFolderId(l.work.id); },
     [](const LibraryViewModel& vm) { return namesOf(vm.lists().currentPresentationSubfolders()); }, {"Work"}},
    {"subfolders of the open folder", [](LibraryViewModel& vm, Library& l) { vm.lists().openPresentationFolder(l.work); },
     [](const LibraryViewModel& vm) { return namesOf(vm.lists().currentPresentationSubfolders()); }, {"Sub"}},
};

class LibraryListsTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(LibraryListsTest, ShowsWhatTheRulesSay) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    Library library;
    vm.lists().setPresentations(library.presentations);
    vm.lists().setScripts(library.scripts);
    vm.lists().setFolders({library.work, library.sub});
    vm.lists().setSpeechFolders({library.talks});
    GetParam().arrange(vm, library);
    EXPECT_EQ(GetParam().list(vm), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryListsTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LibraryListsTest, RecentFilterTakesTheFirstTenInListOrderBeforeSorting) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    for (const int count : {11, 10, 3}) {
        QList<PresentationDTO> list;
        for (int i = 0; i < count; ++i) list << deck(QString(QChar('a' + (count - i))));  // names in reverse
        vm.lists().setPresentations(list);
        vm.lists().setFilter(LibraryFilter::recent);
        vm.lists().setSort(LibrarySort::name);
        QStringList firstTen = namesOf(list.mid(0, 10));
        std::sort(firstTen.begin(), firstTen.end());
        EXPECT_EQ(namesOf(vm.lists().filteredPresentations()), firstTen) << count;
    }
}

TEST(LibraryListsTest, SortsAreStable) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    const QList<PresentationDTO> list{deck("beta"), deck("Alpha"), deck("alpha"), deck("ALPHA")};
    vm.lists().setPresentations(list);  // every deck accessed at the same moment
    EXPECT_EQ(namesOf(vm.lists().filteredPresentations()), (QStringList{"beta", "Alpha", "alpha", "ALPHA"}));
    vm.lists().setSort(LibrarySort::name);
    EXPECT_EQ(namesOf(vm.lists().filteredPresentations()), (QStringList{"Alpha", "alpha", "ALPHA", "beta"}));
}

TEST(LibraryListsTest, CountsPerFolder) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    Library library;
    vm.lists().setPresentations(library.presentations);
    vm.lists().setScripts(library.scripts);
    vm.lists().setFolders({library.work, library.sub});
    vm.lists().setSpeechFolders({library.talks});
    EXPECT_EQ(vm.lists().subfolderCount(library.work.id), 1);
    EXPECT_EQ(vm.lists().presentationCount(library.work.id), 3);
    EXPECT_EQ(vm.lists().filePresentationCount(library.work.id), 2);
    EXPECT_EQ(vm.lists().webLinkCount(library.work.id), 1);
    EXPECT_EQ(vm.lists().scriptCount(library.talks.id), 1);
    EXPECT_EQ(vm.lists().speechSubfolderCount(library.talks.id), 0);
    EXPECT_EQ(namesOf(vm.lists().rootFolders()), QStringList{"Work"});
    EXPECT_EQ(vm.lists().presentationCount(QStringLiteral("not an id")), 0);
}

TEST(LibraryListsTest, SortAndFilterAcceptExactlyTheirRawValues) {
    EXPECT_EQ(json::fromRawValue<LibrarySort>(u"created"), LibrarySort::created);
    EXPECT_FALSE(json::fromRawValue<LibrarySort>(u"Created"));
    EXPECT_FALSE(json::fromRawValue<LibrarySort>(u""));
    EXPECT_EQ(json::fromRawValue<LibraryFilter>(u"scripts"), LibraryFilter::scripts);
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    vm.lists().setProperty("sort", "NAME");
    EXPECT_EQ(vm.lists().sort(), LibrarySort::recent);
    vm.lists().setProperty("sort", "name");
    EXPECT_EQ(vm.lists().sort(), LibrarySort::name);
}

// The sorts outlive the view model: a later one (after a restart, another sign-in) starts with
// the sorts last chosen; values that are no sort leave the defaults.
TEST(LibraryListsTest, TheSortsAreKeptInThePreferences) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("Tamvelo.conf"));
    test::TestCache cache(false);
    {
        LibraryViewModel fresh({}, cache);
        fresh.lists().keepSortsIn(defaults);
        EXPECT_EQ(fresh.lists().sort(), LibrarySort::recent);
        EXPECT_EQ(fresh.lists().scriptsSort(), ScriptsSort::recent);
        fresh.lists().setSortText("created");
        fresh.lists().setScriptsSortText("duration");
    }
    UserDefaults reopened(dir.filePath("Tamvelo.conf"));
    EXPECT_EQ(reopened.stringValue("presentationsSort"), "created");
    EXPECT_EQ(reopened.stringValue("scriptsSort"), "duration");
    LibraryViewModel later({}, cache);
    later.lists().keepSortsIn(reopened);
    EXPECT_EQ(later.lists().sort(), LibrarySort::created);
    EXPECT_EQ(later.lists().scriptsSort(), ScriptsSort::duration);

    reopened.set("presentationsSort", "Created");
    reopened.set("scriptsSort", "");
    LibraryViewModel unknown({}, cache);
    unknown.lists().keepSortsIn(reopened);
    EXPECT_EQ(unknown.lists().sort(), LibrarySort::recent);
    EXPECT_EQ(unknown.lists().scriptsSort(), ScriptsSort::recent);
}

// What a view sees of a list model: its rows as the model's signals announced them, each row's
// "id" and "lastAccessedAt" read when it was announced.
struct ViewMirror {
    explicit ViewMirror(LibraryListModel& model) : model(model) {
        const int id = model.roleNames().key("id"), accessed = model.roleNames().key("lastAccessedAt");
        const auto row = [&model, id, accessed](int i) {
            const QModelIndex at = model.index(i);
            return model.data(at, id).toString() + " " + model.data(at, accessed).toDateTime().toString(Qt::ISODate);
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this, row](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i) rows.insert(i, row(i));
            ++announced;
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            rows.remove(first, last - first + 1);
            ++announced;
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             rows.move(first, to > first ? to - 1 : to);
                             ++announced;
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this, row](const QModelIndex& from, const QModelIndex& to) {
            for (int i = from.row(); i <= to.row(); ++i) rows[i] = row(i);
            ++announced;
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    // The rows as the model holds them now.
    QStringList truth() const {
        QStringList all;
        const int id = model.roleNames().key("id"), accessed = model.roleNames().key("lastAccessedAt");
        for (int i = 0; i < model.rowCount(); ++i)
            all << model.data(model.index(i), id).toString() + " " +
                       model.data(model.index(i), accessed).toDateTime().toString(Qt::ISODate);
        return all;
    }
    LibraryListModel& model;
    QStringList rows;
    int announced = 0;
    int resets = 0;
};

struct RepublishCase {
    const char* name;
    QList<int> before;  // indexes into the decks, -1 for the second deck touched again
    QList<int> after;
    int steps;  // the most signals the change may take; -1 for any number
};

const RepublishCase kRepublishCases[] = {
    {"a first fill is one insertion", {}, {0, 1, 2, 3, 4}, 1},
    {"an unchanged list announces nothing", {0, 1, 2}, {0, 1, 2}, 0},
    {"neighbouring removals go at once", {0, 1, 2, 3, 4, 5}, {0, 5}, 1},
    {"neighbouring insertions go at once", {0, 5}, {0, 1, 2, 3, 4, 5}, 1},
    {"a narrowing search", {0, 1, 2, 3, 4, 5, 6, 7}, {1, 4, 5, 7}, 3},
    {"a widening search", {1, 4, 5, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 3},
    {"a new order moves rows", {0, 1, 2, 3}, {3, 0, 2, 1}, -1},
    {"a record opened again changes its row", {0, 1, 2}, {0, -1, 2}, 1},
    {"a duplicate id is listed twice", {0, 1}, {0, 1, 0}, 1},
    {"everything replaced", {0, 1, 2}, {3, 4}, 2},
    {"emptied", {0, 1, 2}, {}, 1},
};

TEST(LibraryListsTest, ARepublishedListReachesTheViewsAsTheModelHoldsIt) {
    QList<PresentationDTO> decks;
    for (int i = 0; i < 8; ++i) {
        decks << test::deck(QStringLiteral("Deck %1").arg(i));
        decks.last().lastAccessedAt = at(i);
    }
    // The same deck as decks[1], only opened again: what the views show of it changed.
    PresentationDTO reopened = decks[1];
    reopened.lastAccessedAt = at(100);
    const auto listOf = [&](const QList<int>& indexes) {
        QList<PresentationDTO> list;
        for (int i : indexes) list << (i < 0 ? reopened : decks[i]);
        return list;
    };
    for (const RepublishCase& c : kRepublishCases) {
        SCOPED_TRACE(c.name);
        RecordListModel<PresentationDTO> model;
        model.setItems(listOf(c.before));
        ViewMirror view(model);
        view.rows = view.truth();
        QSignalSpy counted(&model, &LibraryListModel::countChanged);
        model.setItems(listOf(c.after));
        QStringList expected;
        for (const PresentationDTO& p : listOf(c.after))
            expected << upperUUIDString(p.id) + " " + p.lastAccessedAt.toString(Qt::ISODate);
        EXPECT_EQ(view.truth(), expected);
        EXPECT_EQ(view.rows, expected);
        EXPECT_EQ(view.resets, 0);
        if (c.steps >= 0) {
            EXPECT_LE(view.announced, c.steps);
        }
        EXPECT_EQ(counted.size(), c.before.size() == c.after.size() ? 0 : 1);
        EXPECT_EQ(model.items(), listOf(c.after));
        if (!c.after.isEmpty()) {
            EXPECT_EQ(model.get(0).value("name"), listOf(c.after).first().name);
        }
    }
}

}  // namespace
