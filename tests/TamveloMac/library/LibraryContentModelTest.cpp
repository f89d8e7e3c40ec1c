// What the library pane decides over the real view model: the panel's state and pieces for
// each place and filter, the header's starred toggle, sort and filter menus, the item and
// folder menus, which drops are taken, and (through the backend stand-in) what the drops and
// menu entries change.
#include "LibraryTestSupport.h"

#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/content/LibraryContentModel.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <gtest/gtest.h>

#include "Platform/ManualClock.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <algorithm>

using namespace tamvelo;
using test::awaitTask;

namespace {

QString contentIdText(const QUuid& id) { return upperUUIDString(id); }

// Folders Work > Clients > Archive and Home; decks at the top level and in Work; a web deck.
struct PaneLibrary {
    test::TestCache cache{false};
    LibraryViewModel vm{{}, cache};
    LibraryContentModel pane;
    FolderDTO work = test::folder("Work");
    FolderDTO clients = test::folder("Clients", work.id);
    FolderDTO archive = test::folder("Archive", clients.id);
    FolderDTO home = test::folder("Home");
    PresentationDTO top = test::deck("Top");
    PresentationDTO starred = test::deck("Starred talk", SourceFormatDTO::keynote);
    PresentationDTO inWork = test::deck("Pitch", SourceFormatDTO::pptx);
    PresentationDTO web = test::deck("Web deck", SourceFormatDTO::googleSlides);
    FolderDTO drafts = test::folder("Drafts");
    ScriptDTO speech = test::script("Opening words");

    PaneLibrary() {
        starred.isStarred = true;
        inWork.folderId = work.id;
        web.folderId = work.id;
        vm.lists().setFolders({work, clients, archive, home});
        vm.lists().setPresentations({top, starred, inWork, web});
        vm.lists().setSpeechFolders({drafts});
        vm.lists().setScripts({speech});
        pane.setViewModel(&vm);
    }
    void open(const QStringList& names) {
        const QHash<QString, FolderDTO> byName{{"Work", work}, {"Clients", clients}, {"Archive", archive}, {"Home", home},
                                               {"Drafts", drafts}};
        for (const QString& name : names) pane.openFolder(contentIdText(byName.value(name).id));
    }
};

struct PanelCase {
    const char* name;
    QString section;
    QStringList openPath;
    QString query;
    bool starredFilter;
    QString state;
    bool breadcrumb, starredStrip, folders, folderEmpty;
};

class PanelPieces : public testing::TestWithParam<PanelCase> {};

TEST_P(PanelPieces, FollowThePlaceFilterAndSearch) {
    const PanelCase& c = GetParam();
    PaneLibrary library;
    library.pane.setSection(c.section);
    library.open(c.openPath);
    library.vm.lists().setSearchQuery(c.query);
    if (c.starredFilter) library.pane.toggleStarred();
    EXPECT_EQ(library.pane.panelState(), c.state);
    EXPECT_EQ(library.pane.showsBreadcrumb(), c.breadcrumb);
    EXPECT_EQ(library.pane.showsStarred(), c.starredStrip);
    EXPECT_EQ(library.pane.showsFolders(), c.folders);
    EXPECT_EQ(library.pane.showsFolderEmptyState(), c.folderEmpty);
}

INSTANTIATE_TEST_SUITE_P(
    LibraryContentModelTest, PanelPieces,
    testing::Values(
        PanelCase{"top", "all", {}, "", false, "content", false, true, true, false},
        PanelCase{"searching hides strip and folders", "all", {}, "pitch", false, "content", false, false, false, false},
        PanelCase{"starred filter hides strip and folders", "all", {}, "", true, "content", false, false, false, false},
        PanelCase{"work holds a file deck and a subfolder", "all", {"Work"}, "", false, "content", true, true, true, false},
        // Empty, yet starred decks elsewhere keep the panel's content: the empty-folder note shows.
        PanelCase{"empty folder", "all", {"Home"}, "", false, "content", true, true, false, true},
        // A search that finds nothing says so, instead of the empty library or folder.
        PanelCase{"no result in an open folder with subfolders", "all", {"Work"}, "nothing", false, "noResults", true, false, false, false},
        PanelCase{"no result at the top", "all", {}, "nothing", false, "noResults", false, false, false, false},
        PanelCase{"no result in an empty folder", "all", {"Home"}, "nothing", false, "noResults", true, false, false, false},
        PanelCase{"recent section", "recent", {}, "", false, "content", false, false, false, false},
        PanelCase{"speeches", "scripts", {}, "", false, "content", false, false, true, false},
        PanelCase{"empty speech folder without starred speeches", "scripts", {"Drafts"}, "", false, "empty", true, false, false, true},
        PanelCase{"speeches search without result", "scripts", {}, "zzz", false, "noResults", false, false, false, false},
        PanelCase{"speeches search with a result", "scripts", {}, "opening", false, "content", false, false, false, false}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(LibraryContentModelTest, AnEmptyLibraryShowsTheEmptyPanelInBothSections) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    LibraryContentModel pane;
    pane.setViewModel(&vm);
    EXPECT_EQ(pane.panelState(), "empty");
    pane.setSection("scripts");
    EXPECT_EQ(pane.panelState(), "empty");
    // A speech folder alone is something to show.
    vm.lists().setSpeechFolders({test::folder("Drafts")});
    EXPECT_EQ(pane.panelState(), "content");
}

// The starred filter takes away the page of a deck it hides: that selection goes, a starred
// deck's stays.
TEST(LibraryContentModelTest, TheStarredFilterDropsTheSelectionItHides) {
    PaneLibrary library;
    for (const auto& [selected, kept] : {std::pair{library.top, false}, std::pair{library.starred, true}}) {
        library.vm.lists().setSelectedPresentationId(selected.id);
        library.pane.toggleStarred();
        EXPECT_EQ(library.vm.lists().selectedPresentationId().has_value(), kept) << selected.name.toStdString();
        library.pane.toggleStarred();
    }
}

// Relative dates are read again as time passes, on the pane's clock: a row's "8 sec. ago" does
// not stay so 50 seconds later.
TEST(LibraryContentModelTest, RelativeDatesFollowTheClock) {
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'008, Qt::UTC));
    PaneLibrary library;
    library.pane.setClock(clock);
    const QString id = contentIdText(library.top.id);
    const QString before = library.pane.dateText(id);
    QSignalSpy ticks(&library.pane, &LibraryContentModel::clockRevisionChanged);
    clock.advance(std::chrono::seconds(50));
    EXPECT_GE(ticks.count(), 1);
    EXPECT_NE(library.pane.dateText(id), before);
}

TEST(LibraryContentModelTest, SectionsSetTheFilterAndLeaveTheGridDetail) {
    PaneLibrary library;
    library.pane.setShowingGridDetail(true);
    library.pane.setSection("recent");
    EXPECT_EQ(library.vm.lists().filter(), LibraryFilter::recent);
    EXPECT_FALSE(library.pane.showingGridDetail());
    library.pane.setSection("home");  // leaves the filter as it is
    EXPECT_EQ(library.vm.lists().filter(), LibraryFilter::recent);
    library.pane.setSection("starred");
    EXPECT_EQ(library.vm.lists().filter(), LibraryFilter::all);
}

TEST(LibraryContentModelTest, HeaderTogglesSortsAndFilters) {
    PaneLibrary library;
    LibraryContentModel& pane = library.pane;
    // From recent the toggle stars; a second press shows all, not recent.
    pane.setSection("recent");
    EXPECT_FALSE(pane.starredActive());
    pane.toggleStarred();
    EXPECT_EQ(library.vm.lists().filter(), LibraryFilter::starred);
    EXPECT_TRUE(pane.starredActive());
    EXPECT_EQ(test::namesOf(library.vm.lists().filteredPresentations()), QStringList({"Starred talk"}));
    pane.toggleStarred();
    EXPECT_EQ(library.vm.lists().filter(), LibraryFilter::all);

    pane.setSortValue("name");
    EXPECT_EQ(library.vm.lists().sort(), LibrarySort::name);
    EXPECT_EQ(test::namesOf(library.vm.lists().filteredPresentations()), QStringList({"Starred talk", "Top"}));
    EXPECT_EQ(pane.sortOptions().size(), 4);
    EXPECT_TRUE(pane.filterOptions().isEmpty());

    pane.setSection("scripts");
    EXPECT_EQ(pane.sortOptions().size(), 3);
    EXPECT_EQ(pane.filterOptions().size(), 3);
    pane.setSortValue("duration");
    EXPECT_EQ(library.vm.lists().scriptsSort(), ScriptsSort::duration);
    EXPECT_EQ(library.vm.lists().sort(), LibrarySort::name);  // the presentations' sort stays
    pane.setFilterValue("linked");
    EXPECT_EQ(library.vm.lists().scriptsFilter(), ScriptsFilter::linked);
    EXPECT_TRUE(library.vm.lists().filteredScripts().isEmpty());
    pane.toggleStarred();
    EXPECT_TRUE(library.vm.lists().starredScriptsOnly());
    EXPECT_TRUE(pane.starredActive());
}

// The action as the menus' shapes below write it: "toggleStar" for ToggleStar.
QString menuActionName(LibraryMenu::Action action) {
    const QString key = QString::fromLatin1(QMetaEnum::fromType<LibraryMenu::Action>().valueToKey(int(action)));
    return key.left(1).toLower() + key.mid(1);
}

// One menu as "action:title[*ticked][-disabled]" per entry, "|" for a divider, ">" before a
// submenu entry.
QStringList shape(const QList<LibraryMenuEntry>& menu) {
    QStringList out;
    for (const LibraryMenuEntry& entry : menu) {
        if (entry.kind == LibraryMenuEntry::Kind::divider) {
            out << (entry.inSubmenu ? ">|" : "|");
            continue;
        }
        QString line = (entry.inSubmenu ? ">" : "") + menuActionName(entry.action) + ":" + (entry.titleKey.isEmpty() ? entry.title : entry.titleKey);
        if (!entry.titleArgumentKey.isEmpty()) line += "(" + entry.titleArgumentKey + ")";
        if (entry.checked) line += "*";
        if (!entry.enabled) line += "-";
        out << line;
    }
    return out;
}

struct MenuCase {
    const char* name;
    SourceFormatDTO format;
    bool starred;
    QString folder;  // the deck's folder by name, empty for the top level
    bool withFolders;
    QStringList expected;
};

class PresentationMenus : public testing::TestWithParam<MenuCase> {};

TEST_P(PresentationMenus, ListTheirEntriesForTheDeckAndItsPlace) {
    const MenuCase& c = GetParam();
    const FolderDTO work = test::folder("Work");
    const FolderDTO clients = test::folder("Clients", work.id);
    const FolderDTO archive = test::folder("Archive", clients.id);
    const FolderDTO orphan = test::folder("Orphan", QUuid::createUuid());
    PresentationDTO deck = test::deck("Deck", c.format);
    deck.isStarred = c.starred;
    const QHash<QString, FolderDTO> byName{{"Work", work}, {"Clients", clients}, {"Archive", archive}};
    if (!c.folder.isEmpty()) deck.folderId = byName.value(c.folder).id;
    const QList<FolderDTO> folders = c.withFolders ? QList<FolderDTO>{work, clients, archive, orphan} : QList<FolderDTO>{};
    EXPECT_EQ(shape(LibraryItemMenus::presentationMenu(deck, folders)), c.expected);
}

const QStringList kMoveFromTop{">moveToRoot:library.folder.allPresentations*-", ">|", ">moveToFolder:Work", ">moveToFolder:  Clients"};
QStringList deckMenu(const QString& open, const QString& star, const QStringList& moves) {
    return QStringList{open, "|", star, "duplicate:library.action.duplicate", "share:share.title"} + moves
           + QStringList{"|", "delete:library.action.delete"};
}

INSTANTIATE_TEST_SUITE_P(
    LibraryContentModelTest, PresentationMenus,
    testing::Values(
        MenuCase{"pdf_at_top_without_folders", SourceFormatDTO::pdf, false, "", false,
                 deckMenu("open:library.openInViewer", "toggleStar:library.action.addStar", {})},
        MenuCase{"keynote_starred_at_top", SourceFormatDTO::keynote, true, "", true,
                 deckMenu("open:library.openIn(format.keynote)", "toggleStar:library.action.removeStar", kMoveFromTop)},
        MenuCase{"pptx_in_work", SourceFormatDTO::pptx, false, "Work", true,
                 deckMenu("open:library.openIn(format.powerPoint)", "toggleStar:library.action.addStar",
                          {">moveToRoot:library.folder.allPresentations", ">|", ">moveToFolder:Work*-", ">moveToFolder:  Clients"})},
        MenuCase{"web_in_second_level", SourceFormatDTO::googleSlides, false, "Clients", true,
                 deckMenu("open:library.openInBrowser", "toggleStar:library.action.addStar",
                          {">moveToRoot:library.folder.allPresentations", ">|", ">moveToFolder:Work", ">moveToFolder:  Clients*-"})},
        // A third-level folder is not listed, so nothing is ticked.
        MenuCase{"present_native_in_third_level", SourceFormatDTO::presentNative, false, "Archive", true,
                 deckMenu("open:library.openInViewer", "toggleStar:library.action.addStar",
                          {">moveToRoot:library.folder.allPresentations", ">|", ">moveToFolder:Work", ">moveToFolder:  Clients"})}),
    [](const auto& info) { return std::string(info.param.name); });

// The share entry stands right after Duplicate with its own symbol, for every format.
TEST(LibraryContentModelTest, PresentationMenuSharesAfterDuplicate) {
    for (const SourceFormatDTO format : {SourceFormatDTO::pdf, SourceFormatDTO::keynote, SourceFormatDTO::url}) {
        const QList<LibraryMenuEntry> menu = LibraryItemMenus::presentationMenu(test::deck("Deck", format), {});
        const auto share = std::find_if(menu.cbegin(), menu.cend(), [](const LibraryMenuEntry& e) { return e.action == LibraryMenu::Action::Share; });
        ASSERT_NE(share, menu.cend());
        EXPECT_EQ(share->titleKey, "share.title");
        EXPECT_EQ(share->symbol, "person.badge.plus");
        EXPECT_EQ(std::prev(share)->action, LibraryMenu::Action::Duplicate);
    }
}

TEST(LibraryContentModelTest, ScriptAndFolderMenus) {
    ScriptDTO speech = test::script("Speech");
    speech.isStarred = true;
    const FolderDTO drafts = test::folder("Drafts");
    speech.folderId = drafts.id;
    EXPECT_EQ(shape(LibraryItemMenus::scriptMenu(speech, {})),
              QStringList({"edit:common.button.edit", "|", "toggleStar:library.action.removeStar", "duplicate:library.action.duplicate",
                           "|", "delete:library.action.delete"}));
    EXPECT_EQ(shape(LibraryItemMenus::scriptMenu(speech, {drafts})),
              QStringList({"edit:common.button.edit", "|", "toggleStar:library.action.removeStar", "duplicate:library.action.duplicate",
                           ">moveToRoot:nav.scripts", ">|", ">moveToFolder:Drafts*-", "|", "delete:library.action.delete"}));

    // New subfolders are offered at the top level and in a top-level folder only.
    PaneLibrary library;
    const auto folderActions = [&] {
        QStringList actions;
        for (const QVariant& item : library.pane.folderMenu(contentIdText(library.work.id))) {
            const QVariantMap entry = item.toMap();
            const auto action = LibraryMenu::Action(entry.value("action").toInt());
            actions << (entry.value("divider").toBool() ? QString() : menuActionName(action));
        }
        return actions;
    };
    const QStringList full{"createSubfolder", "rename", "", "deleteFolder"};
    EXPECT_EQ(folderActions(), full);
    library.open({"Work"});
    EXPECT_EQ(folderActions(), full);
    library.open({"Clients"});
    EXPECT_EQ(folderActions(), QStringList({"rename", "", "deleteFolder"}));
}

TEST(LibraryContentModelTest, FolderEntriesAskTheMainWindowForItsSheets) {
    PaneLibrary library;
    library.pane.runFolderAction(contentIdText(library.work.id), LibraryMenu::Action::CreateSubfolder);
    EXPECT_TRUE(library.vm.folderManagement().isShowingNewFolder());
    EXPECT_EQ(library.vm.folderManagement().newFolderParentId(), library.work.id);
    library.pane.runFolderAction(contentIdText(library.home.id), LibraryMenu::Action::Rename);
    ASSERT_TRUE(library.vm.folderManagement().folderToRename());
    EXPECT_EQ(library.vm.folderManagement().folderToRename()->id, library.home.id);
    library.pane.runFolderAction(contentIdText(library.home.id), LibraryMenu::Action::DeleteFolder);
    ASSERT_TRUE(library.vm.folderManagement().folderToDelete());
    library.pane.setSection("scripts");
    library.pane.runFolderAction(contentIdText(library.drafts.id), LibraryMenu::Action::CreateSubfolder);
    EXPECT_TRUE(library.vm.folderManagement().isShowingNewSpeechFolder());
    library.pane.runFolderAction(contentIdText(library.drafts.id), LibraryMenu::Action::Rename);
    ASSERT_TRUE(library.vm.folderManagement().speechFolderToRename());
    library.pane.runItemAction(contentIdText(library.speech.id), LibraryMenu::Action::Edit, {});
    ASSERT_TRUE(library.vm.scriptManagement().editingScript());
    EXPECT_EQ(library.vm.scriptManagement().editingScript()->id, library.speech.id);
}

TEST(LibraryContentModelTest, ClicksSelectOrHighlightAndTheBreadcrumbClimbs) {
    PaneLibrary library;
    LibraryContentModel& pane = library.pane;
    pane.selectItem(contentIdText(library.top.id));
    pane.highlightFolder(contentIdText(library.home.id));
    EXPECT_EQ(pane.highlightedFolderId(), contentIdText(library.home.id));
    EXPECT_FALSE(library.vm.lists().selectedPresentationId());
    pane.selectItem(contentIdText(library.top.id));
    EXPECT_EQ(library.vm.lists().selectedPresentationId(), library.top.id);
    EXPECT_TRUE(pane.highlightedFolderId().isEmpty());

    library.open({"Work", "Clients", "Archive"});
    EXPECT_EQ(pane.breadcrumbPath().size(), 2);
    pane.climbTo(contentIdText(library.work.id));
    EXPECT_EQ(library.vm.lists().currentPresentationFolder()->id, library.work.id);
    pane.goHome();
    EXPECT_FALSE(library.vm.lists().currentPresentationFolder());
    EXPECT_EQ(pane.folderItemCount(contentIdText(library.work.id)), 2);  // the web deck counts too
}

TEST(LibraryContentModelTest, ALateLeavingReportKeepsTheNewFoldersHighlight) {
    PaneLibrary library;
    LibraryContentModel& pane = library.pane;
    pane.updateFolderDropTarget(true, contentIdText(library.work.id));
    pane.updateFolderDropTarget(true, contentIdText(library.home.id));
    pane.updateFolderDropTarget(false, contentIdText(library.work.id));
    EXPECT_EQ(pane.folderDropTargetId(), contentIdText(library.home.id));
    pane.updateFolderDropTarget(false, contentIdText(library.home.id));
    EXPECT_TRUE(pane.folderDropTargetId().isEmpty());
}

struct RefusedDrop {
    const char* name;
    std::function<bool(PaneLibrary&)> drop;
};

class RefusedDrops : public testing::TestWithParam<RefusedDrop> {};

TEST_P(RefusedDrops, ChangeNothing) {
    PaneLibrary library;
    EXPECT_FALSE(GetParam().drop(library));
    EXPECT_EQ(library.vm.lists().presentations()[0].folderId, std::nullopt);
    EXPECT_FALSE(library.vm.lists().hasError());
}

QString payload(const PresentationDTO& deck) { return QString::fromUtf8(PresentationDragItem{deck.id}.encoded()); }
QString payload(const FolderDTO& folder) { return QString::fromUtf8(FolderDragItem{folder.id}.encoded()); }

INSTANTIATE_TEST_SUITE_P(
    LibraryContentModelTest, RefusedDrops,
    testing::Values(
        RefusedDrop{"nothing", [](PaneLibrary& l) { return l.pane.dropItemsOnFolder({}, contentIdText(l.work.id)); }},
        RefusedDrop{"not_ours", [](PaneLibrary& l) { return l.pane.dropItemsOnFolder({"{\"other\":1}", "x"}, contentIdText(l.work.id)); }},
        RefusedDrop{"unknown_deck", [](PaneLibrary& l) {
            return l.pane.dropItemsOnFolder({payload(test::deck("gone"))}, contentIdText(l.work.id));
        }},
        RefusedDrop{"already_there", [](PaneLibrary& l) { return l.pane.dropItemsOnFolder({payload(l.inWork)}, contentIdText(l.work.id)); }},
        RefusedDrop{"root_for_top_deck", [](PaneLibrary& l) { return l.pane.dropItemsOnRoot({payload(l.top)}); }},
        RefusedDrop{"folder_on_itself", [](PaneLibrary& l) { return l.pane.dropFoldersOnFolder({payload(l.work)}, contentIdText(l.work.id)); }},
        RefusedDrop{"folder_into_subfolder", [](PaneLibrary& l) {
            return l.pane.dropFoldersOnFolder({payload(l.home)}, contentIdText(l.clients.id));
        }},
        RefusedDrop{"folder_on_root_crumb", [](PaneLibrary& l) { return l.pane.dropItemsOnRoot({payload(l.work)}); }},
        // A script payload means nothing to the presentations panel.
        RefusedDrop{"speech_on_presentation_folder", [](PaneLibrary& l) {
            return l.pane.dropItemsOnFolder({QString::fromUtf8(SpeechDragItem{l.speech.id}.encoded())}, contentIdText(l.home.id));
        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryContentModelTest, DragPayloadsRoundTripWithTheirOneKey) {
    PaneLibrary library;
    const QString deck = library.pane.itemDragPayload(contentIdText(library.top.id));
    EXPECT_EQ(deck, "{\"presentationId\":\"" + contentIdText(library.top.id) + "\"}");
    EXPECT_EQ(library.pane.itemDragType(), "com.tamvelo.presentation-drag-item");
    const auto lower = FolderDragItem::decode(("{\"folderId\":\"" + contentIdText(library.work.id).toLower() + "\",\"x\":1}").toUtf8());
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->folderId, library.work.id);
    library.pane.setSection("scripts");
    EXPECT_EQ(library.pane.itemDragType(), "com.tamvelo.speech-drag-item");
    EXPECT_EQ(library.pane.itemDragPayload(contentIdText(library.speech.id)), "{\"speechId\":\"" + contentIdText(library.speech.id) + "\"}");
    EXPECT_FALSE(SpeechDragItem::decode("{\"speechId\":\"not a uuid\"}"));
}

// Rows ask for their texts by id on every keystroke: the answer follows the list as it changes
// (reordered, shortened, a record replaced) and an id no longer listed has none.
TEST(LibraryContentModelTest, ItemTextsFollowTheListAsItChanges) {
    PaneLibrary library;
    const auto subtitle = [&](const QUuid& id) { return library.pane.subtitleText(contentIdText(id)); };
    EXPECT_TRUE(subtitle(library.web.id).startsWith("Google Slides"));
    EXPECT_TRUE(subtitle(library.inWork.id).endsWith("PowerPoint"));
    PresentationDTO renamedFormat = library.inWork;
    renamedFormat.sourceFormat = SourceFormatDTO::keynote;
    library.vm.lists().setPresentations({library.web, renamedFormat, library.top});
    EXPECT_TRUE(subtitle(library.inWork.id).endsWith("Keynote")) << subtitle(library.inWork.id).toStdString();
    EXPECT_TRUE(subtitle(library.web.id).startsWith("Google Slides"));
    EXPECT_TRUE(library.pane.subtitleText(contentIdText(library.starred.id)).isEmpty());
    library.pane.setSection("scripts");
    EXPECT_FALSE(subtitle(library.speech.id).isEmpty());
    library.vm.lists().setScripts({});
    EXPECT_TRUE(library.pane.subtitleText(contentIdText(library.speech.id)).isEmpty());
}

// Against the stand-in: drops and menu entries change the library once the backend confirmed.
TEST(LibraryContentModelTest, DropsAndMenuEntriesChangeTheLibraryThroughTheBackend) {
    test::TestUser user = test::makeSignedInUser("Library pane");
    Repositories bundle{*user.client};
    test::TestCache cache(false);
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    LibraryViewModel vm(repos, cache);
    const FolderDTO work = awaitTask(repos.folders->createFolder("Work", std::nullopt, "folder"));
    const FolderDTO home = awaitTask(repos.folders->createFolder("Home", std::nullopt, "folder"));
    PresentationDTO::Insert insert;
    insert.userId = user.id();
    insert.name = "Deck";
    insert.sourceFormat = SourceFormatDTO::pdf;
    const PresentationDTO deck = awaitTask(repos.presentations->create(insert));
    insert.name = "Other";
    const PresentationDTO other = awaitTask(repos.presentations->create(insert));
    LibraryContentModel pane;
    pane.setViewModel(&vm);
    // The placeholder shows only while an empty list loads.
    vm.lists().startLoadLibrary();
    ASSERT_TRUE(vm.lists().isLoading());
    EXPECT_EQ(pane.panelState(), "loading");
    ASSERT_TRUE(test::runUntil([&] { return !vm.lists().isLoading(); }));
    EXPECT_EQ(pane.panelState(), "content");
    vm.lists().startLoadLibrary();
    EXPECT_EQ(pane.panelState(), "content");
    ASSERT_TRUE(test::runUntil([&] { return !vm.lists().isLoading(); }));
    const auto find = [&](const QUuid& id) {
        for (const PresentationDTO& p : vm.lists().presentations())
            if (p.id == id) return std::optional<PresentationDTO>(p);
        return std::optional<PresentationDTO>();
    };

    // Only the first payload of a drop moves.
    EXPECT_TRUE(pane.dropItemsOnFolder({payload(deck), payload(other)}, contentIdText(work.id)));
    ASSERT_TRUE(test::runUntil([&] { return find(deck.id)->folderId == work.id; }));
    EXPECT_FALSE(find(other.id)->folderId);
    EXPECT_TRUE(pane.dropItemsOnRoot({payload(deck)}));
    ASSERT_TRUE(test::runUntil([&] { return !find(deck.id)->folderId; }));
    // A top-level folder dropped on another becomes its subfolder.
    EXPECT_TRUE(pane.dropFoldersOnFolder({payload(home)}, contentIdText(work.id)));
    ASSERT_TRUE(test::runUntil([&] { return vm.lists().currentPresentationSubfolders().size() == 1; }));

    pane.runItemAction(contentIdText(deck.id), LibraryMenu::Action::MoveToFolder, contentIdText(home.id));
    ASSERT_TRUE(test::runUntil([&] { return find(deck.id)->folderId == home.id; }));
    pane.runItemAction(contentIdText(deck.id), LibraryMenu::Action::MoveToRoot, {});
    ASSERT_TRUE(test::runUntil([&] { return !find(deck.id)->folderId; }));
    pane.runItemAction(contentIdText(deck.id), LibraryMenu::Action::ToggleStar, {});
    ASSERT_TRUE(test::runUntil([&] { return find(deck.id)->isStarred; }));
    EXPECT_TRUE(pane.showsStarred());
    pane.runItemAction(contentIdText(deck.id), LibraryMenu::Action::Duplicate, {});
    ASSERT_TRUE(test::runUntil([&] { return vm.lists().presentations().size() == 3; }));
    pane.runItemAction(contentIdText(other.id), LibraryMenu::Action::Delete, {});
    ASSERT_TRUE(test::runUntil([&] { return !find(other.id); }));
    EXPECT_FALSE(vm.lists().hasError()) << vm.lists().errorText().toStdString();

    // Speeches move by drop and by menu the same way.
    const ScriptDTO speech = awaitTask(repos.scripts->createScript("Speech", "Hello", std::nullopt, {}));
    const FolderDTO drafts = awaitTask(repos.speechFolders->createFolder("Drafts", std::nullopt, "folder"));
    awaitTask(vm.lists().loadLibrary());
    pane.setSection("scripts");
    const auto speechFolder = [&] {
        for (const ScriptDTO& s : vm.lists().scripts())
            if (s.id == speech.id) return s.folderId;
        return std::optional<QUuid>(QUuid());
    };
    EXPECT_TRUE(pane.dropItemsOnFolder({QString::fromUtf8(SpeechDragItem{speech.id}.encoded())}, contentIdText(drafts.id)));
    ASSERT_TRUE(test::runUntil([&] { return speechFolder() == drafts.id; }));
    pane.runItemAction(contentIdText(speech.id), LibraryMenu::Action::MoveToRoot, {});
    ASSERT_TRUE(test::runUntil([&] { return !speechFolder(); }));
    pane.runItemAction(contentIdText(speech.id), LibraryMenu::Action::ToggleStar, {});
    ASSERT_TRUE(test::runUntil([&] { return vm.lists().starredScripts().size() == 1; }));
    EXPECT_FALSE(vm.lists().hasError()) << vm.lists().errorText().toStdString();
}

}  // namespace
