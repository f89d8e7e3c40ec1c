// The library's derived lists: folder scope, search, filters and stable sorts.
#include "LibraryTestSupport.h"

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

auto presentationsList = [](const LibraryViewModel& vm) { return namesOf(vm.filteredPresentations()); };
auto webLinksList = [](const LibraryViewModel& vm) { return namesOf(vm.filteredWebLinks()); };
auto scriptsList = [](const LibraryViewModel& vm) { return namesOf(vm.filteredScripts()); };
auto none = [](LibraryViewModel&, Library&) {};

const ListCase kListCases[] = {
    {"top level file decks, most recently accessed first", none, presentationsList, {"café pitch", "Quarterly review"}},
    {"an open folder shows its decks", [](LibraryViewModel& vm, Library& l) { vm.openPresentationFolder(l.work); },
     presentationsList, {"Roadmap", "Retro"}},
    {"a selected folder scopes the list when none is open",
     [](LibraryViewModel& vm, Library& l) { vm.setSelectedFolderId(l.work.id); }, presentationsList, {"Roadmap", "Retro"}},
    {"a deck in a folder that does not exist shows only while that id is selected",
     [](LibraryViewModel& vm, Library& l) { vm.setSelectedFolderId(l.missing); }, presentationsList, {"Lost deck"}},
    {"search covers every folder and the description",
     [](LibraryViewModel& vm, Library& l) {
         vm.openPresentationFolder(l.sub);
         vm.setSearchQuery("PLAN");
     },
     presentationsList, {"Roadmap"}},
    {"search finds a deck of a missing folder by name", [](LibraryViewModel& vm, Library&) { vm.setSearchQuery("lost"); },
     presentationsList, {"Lost deck"}},
    {"search ignores letter case but not accents",
     [](LibraryViewModel& vm, Library&) { vm.setSearchQuery("CAFÉ"); }, presentationsList, {"café pitch"}},
    {"an unaccented search does not find an accented name",
     [](LibraryViewModel& vm, Library&) { vm.setSearchQuery("cafe"); }, presentationsList, {}},
    {"a search of one space is not trimmed",
     [](LibraryViewModel& vm, Library&) { vm.setSearchQuery(" "); }, presentationsList,
     {"café pitch", "Quarterly review", "Lost deck"}},
    {"search never lists web decks, and reads descriptions", [](LibraryViewModel& vm, Library&) { vm.setSearchQuery("o"); }, presentationsList,
     {"Roadmap", "Quarterly review", "Lost deck", "Retro"}},
    {"starred filter", [](LibraryViewModel& vm, Library&) { vm.setFilter(LibraryFilter::starred); }, presentationsList,
     {"Quarterly review"}},
    {"scripts filter is always empty, also with a search",
     [](LibraryViewModel& vm, Library&) {
         vm.setFilter(LibraryFilter::scripts);
         vm.setSearchQuery("o");
     },
     presentationsList, {}},
    {"name order",
     [](LibraryViewModel& vm, Library&) {
         vm.setSearchQuery("e");
         vm.setSort(LibrarySort::name);
     },
     presentationsList, {"Lost deck", "Quarterly review", "Retro"}},
    {"slides order: more slides first", [](LibraryViewModel& vm, Library&) { vm.setSort(LibrarySort::slides); },
     presentationsList, {"Quarterly review", "café pitch"}},
    {"created order: newest first", [](LibraryViewModel& vm, Library&) { vm.setSort(LibrarySort::created); },
     presentationsList, {"Quarterly review", "café pitch"}},
    {"web links at the top level", none, webLinksList, {"Slides online", "Bare link"}},
    {"web links in an open folder, without the selected folder id",
     [](LibraryViewModel& vm, Library& l) {
         vm.setSelectedFolderId(l.missing);
         vm.openWebLinksFolder(l.work);
     },
     webLinksList, {"Figma board"}},
    {"web-link search covers folders and addresses",
     [](LibraryViewModel& vm, Library&) { vm.setWebLinksSearchQuery("EXAMPLE.com"); }, webLinksList,
     {"Figma board", "Slides online"}},
    {"web-link starred only", [](LibraryViewModel& vm, Library&) { vm.setWebLinksStarredOnly(true); }, webLinksList,
     {"Slides online"}},
    {"web-link slides order is the recent order",
     [](LibraryViewModel& vm, Library&) { vm.setWebLinksSort(LibrarySort::slides); }, webLinksList,
     {"Slides online", "Bare link"}},
    {"scripts at the top level, most recently updated first", none, scriptsList, {"closing", "Opening", "Aside"}},
    {"scripts of the open speech folder", [](LibraryViewModel& vm, Library& l) { vm.openSpeechFolder(l.talks); },
     scriptsList, {"Keynote talk"}},
    {"script search stays inside the folder scope",
     [](LibraryViewModel& vm, Library&) { vm.setSearchQuery("MORNING"); }, scriptsList, {"Opening"}},
    {"script of a missing folder only while that id is selected",
     [](LibraryViewModel& vm, Library& l) { vm.setSelectedSpeechFolderId(l.missing); }, scriptsList, {"Orphan"}},
    {"standalone and starred scripts",
     [](LibraryViewModel& vm, Library&) {
         vm.setScriptsFilter(ScriptsFilter::standalone);
         vm.setStarredScriptsOnly(true);
     },
     scriptsList, {"Aside"}},
    {"linked scripts", [](LibraryViewModel& vm, Library&) { vm.setScriptsFilter(ScriptsFilter::linked); }, scriptsList,
     {"Opening"}},
    {"scripts in name order", [](LibraryViewModel& vm, Library&) { vm.setScriptsSort(ScriptsSort::alphabetical); },
     scriptsList, {"Aside", "closing", "Opening"}},
    {"scripts by duration, longest first", [](LibraryViewModel& vm, Library&) { vm.setScriptsSort(ScriptsSort::duration); },
     scriptsList, {"Aside", "Opening", "closing"}},
    {"starred file decks of every folder", none, [](const LibraryViewModel& vm) { return namesOf(vm.starredPresentations()); },
     {"Quarterly review", "Retro"}},
    {"starred web decks", none, [](const LibraryViewModel& vm) { return namesOf(vm.starredWebLinks()); }, {"Slides online"}},
    {"subfolders at the root while a folder is only selected",
     [](LibraryViewModel& vm, Library& l) { vm.setSelectedFolderId(l.work.id); },
     [](const LibraryViewModel& vm) { return namesOf(vm.currentPresentationSubfolders()); }, {"Work"}},
    {"subfolders of the open folder", [](LibraryViewModel& vm, Library& l) { vm.openPresentationFolder(l.work); },
     [](const LibraryViewModel& vm) { return namesOf(vm.currentPresentationSubfolders()); }, {"Sub"}},
};

class LibraryListsTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(LibraryListsTest, ShowsWhatTheRulesSay) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    Library library;
    vm.setPresentations(library.presentations);
    vm.setScripts(library.scripts);
    vm.setFolders({library.work, library.sub});
    vm.setSpeechFolders({library.talks});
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
        vm.setPresentations(list);
        vm.setFilter(LibraryFilter::recent);
        vm.setSort(LibrarySort::name);
        QStringList firstTen = namesOf(list.mid(0, 10));
        std::sort(firstTen.begin(), firstTen.end());
        EXPECT_EQ(namesOf(vm.filteredPresentations()), firstTen) << count;
    }
}

TEST(LibraryListsTest, SortsAreStable) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    const QList<PresentationDTO> list{deck("beta"), deck("Alpha"), deck("alpha"), deck("ALPHA")};
    vm.setPresentations(list);  // every deck accessed at the same moment
    EXPECT_EQ(namesOf(vm.filteredPresentations()), (QStringList{"beta", "Alpha", "alpha", "ALPHA"}));
    vm.setSort(LibrarySort::name);
    EXPECT_EQ(namesOf(vm.filteredPresentations()), (QStringList{"Alpha", "alpha", "ALPHA", "beta"}));
}

TEST(LibraryListsTest, CountsPerFolder) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    Library library;
    vm.setPresentations(library.presentations);
    vm.setScripts(library.scripts);
    vm.setFolders({library.work, library.sub});
    vm.setSpeechFolders({library.talks});
    EXPECT_EQ(vm.subfolderCount(library.work.id), 1);
    EXPECT_EQ(vm.presentationCount(library.work.id), 3);
    EXPECT_EQ(vm.filePresentationCount(library.work.id), 2);
    EXPECT_EQ(vm.webLinkCount(library.work.id), 1);
    EXPECT_EQ(vm.scriptCount(library.talks.id), 1);
    EXPECT_EQ(vm.speechSubfolderCount(library.talks.id), 0);
    EXPECT_EQ(namesOf(vm.rootFolders()), QStringList{"Work"});
    EXPECT_EQ(vm.presentationCount(QStringLiteral("not an id")), 0);
}

TEST(LibraryListsTest, SortAndFilterAcceptExactlyTheirRawValues) {
    EXPECT_EQ(json::fromRawValue<LibrarySort>(u"created"), LibrarySort::created);
    EXPECT_FALSE(json::fromRawValue<LibrarySort>(u"Created"));
    EXPECT_FALSE(json::fromRawValue<LibrarySort>(u""));
    EXPECT_EQ(json::fromRawValue<LibraryFilter>(u"scripts"), LibraryFilter::scripts);
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    vm.setProperty("sort", "NAME");
    EXPECT_EQ(vm.sort(), LibrarySort::recent);
    vm.setProperty("sort", "name");
    EXPECT_EQ(vm.sort(), LibrarySort::name);
}

}  // namespace
