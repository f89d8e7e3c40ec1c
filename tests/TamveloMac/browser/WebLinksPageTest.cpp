// The browser's web-links page over the library view model: which folders, sections and
// messages it shows, its breadcrumb, the web-link context menu, drops into folders and onto
// the top level (moved for real through the stand-in), and the texts of cards and rows.
#include "LibraryTestSupport.h"

#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/browser/WebLinkContextMenu.h"
#include "TamveloMac/browser/WebLinksPageModel.h"
#include "TamveloMac/library/content/PresentationDragItem.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaEnum>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::awaitTask;

namespace {

QString text(const QUuid& id) { return upperUUIDString(id); }

// A library of folders Work > Clients > Archive and Home, web links at each place and one PDF.
struct LinksLibrary {
    test::TestCache cache{false};
    LibraryViewModel vm{{}, cache};
    WebLinksPageModel page;
    FolderDTO work = test::folder("Work");
    FolderDTO clients = test::folder("Clients", work.id);
    FolderDTO archive = test::folder("Archive", clients.id);
    FolderDTO home = test::folder("Home");
    PresentationDTO top = test::deck("Top deck", SourceFormatDTO::googleSlides);
    PresentationDTO inWork = test::deck("Pitch", SourceFormatDTO::canva);
    PresentationDTO inClients = test::deck("Client deck", SourceFormatDTO::url);
    PresentationDTO pdfInWork = test::deck("Handout");

    LinksLibrary() {
        inWork.folderId = work.id;
        inWork.isStarred = true;
        inClients.folderId = clients.id;
        pdfInWork.folderId = work.id;
        top.externalUrl = "https://docs.example.com/presentation/d/1";
        vm.lists().setFolders({work, clients, archive, home});
        vm.lists().setPresentations({top, inWork, inClients, pdfInWork});
        page.setViewModel(&vm);
    }
};

QStringList folderNames(const QList<FolderDTO>& folders) { return test::namesOf(folders); }

struct PlaceCase {
    const char* name;
    QStringList openPath;       // folders opened from the top level, by name
    QString query;
    bool starredOnly;
    QStringList subfolders;     // visible subfolders
    bool showsFolders;
    bool showsStarred;
    QString emptyMessage;
    bool offersSubfolder;
};

class WebLinksPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(WebLinksPlaces, ShowTheirFoldersSectionsAndMessages) {
    LinksLibrary library;
    const QHash<QString, FolderDTO> byName{{"Work", library.work}, {"Clients", library.clients},
                                           {"Archive", library.archive}, {"Home", library.home}};
    for (const QString& name : GetParam().openPath) library.page.openFolder(text(byName.value(name).id));
    library.vm.webDecks().setWebLinksSearchQuery(GetParam().query);
    library.vm.webDecks().setWebLinksStarredOnly(GetParam().starredOnly);
    const WebLinksPageModel& page = library.page;
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(folderNames(page.visibleSubfolders()), GetParam().subfolders);
    EXPECT_EQ(page.showsFolders(), GetParam().showsFolders);
    EXPECT_EQ(page.showsStarred(), GetParam().showsStarred);
    EXPECT_EQ(page.emptyMessage(), GetParam().emptyMessage);
    EXPECT_EQ(page.offersSubfolderCreation(), GetParam().offersSubfolder);
    EXPECT_EQ(page.showsBreadcrumb(), !GetParam().openPath.isEmpty());
    EXPECT_EQ(page.webLinkCount(), 3);  // every saved web link, whatever the place or filter
}

INSTANTIATE_TEST_SUITE_P(Places, WebLinksPlaces, testing::Values(
    PlaceCase{"TopLevel", {}, "", false, {"Work", "Home"}, true, true, "", true},
    PlaceCase{"TopLevelFolder", {"Work"}, "", false, {"Clients"}, true, true, "", true},
    // Inside a second-level folder no subfolder can be made from the folder menu.
    PlaceCase{"SecondLevel", {"Work", "Clients"}, "", false, {"Archive"}, true, true, "", false},
    PlaceCase{"EmptyFolder", {"Home"}, "", false, {}, false, true, "emptyFolder", true},
    // Starred-only hides folders and the starred section; an empty result at the top level
    // says nothing, inside a folder it is the empty-folder message.
    PlaceCase{"StarredOnlyAtTop", {}, "", true, {"Work", "Home"}, false, false, "", true},
    PlaceCase{"StarredOnlyInClients", {"Work", "Clients"}, "", true, {"Archive"}, false, false, "emptyFolder", false},
    // A search restricts folders by the trimmed query and hides the starred section.
    PlaceCase{"SearchMatchingAFolder", {}, "  wor ", false, {"Work"}, true, false, "", true},
    PlaceCase{"SearchWithoutMatches", {}, "zzz", false, {}, false, false, "noResults", true},
    PlaceCase{"SpacesOnly", {}, "   ", false, {"Work", "Home"}, true, false, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebLinksPageTest, AnEmptyLibraryShowsTheEmptyPanelAndFoldersAloneDoNot) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    WebLinksPageModel page;
    EXPECT_TRUE(page.isEmpty());  // no library at all
    page.setViewModel(&vm);
    EXPECT_TRUE(page.isEmpty());
    vm.lists().setPresentations({test::deck("Handout")});  // a PDF is no web link
    EXPECT_TRUE(page.isEmpty());
    vm.lists().setFolders({test::folder("Empty")});
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(page.webLinkCount(), 0);
}

TEST(WebLinksPageTest, FolderCountsAreDirectWebLinksOnly) {
    LinksLibrary library;
    EXPECT_EQ(library.page.folderItemCount(text(library.work.id)), 1);  // not the PDF, not Clients' link
    EXPECT_EQ(library.page.folderItemCount(text(library.clients.id)), 1);
    EXPECT_EQ(library.page.folderItemCount(text(library.archive.id)), 0);
}

TEST(WebLinksPageTest, TheBreadcrumbClimbsToTheChosenFolder) {
    LinksLibrary library;
    WebLinksPageModel& page = library.page;
    using Kind = WebLinksPageModel::Crumb::Kind;
    page.openFolder(text(library.work.id));
    page.openFolder(text(library.clients.id));
    page.openFolder(text(library.archive.id));
    const QList<WebLinksPageModel::Crumb> expected{{Kind::home, std::nullopt}, {Kind::folder, library.work},
                                                   {Kind::folder, library.clients}, {Kind::current, library.archive}};
    EXPECT_EQ(WebLinksPageModel::breadcrumbOf(library.vm.webDecks().currentWebLinksFolderPath(), library.vm.webDecks().currentWebLinksFolder()),
              expected);
    page.climbTo(text(library.work.id));  // two levels up
    EXPECT_EQ(library.vm.webDecks().currentWebLinksFolder()->id, library.work.id);
    EXPECT_TRUE(library.vm.webDecks().currentWebLinksFolderPath().isEmpty());
    page.climbTo(text(library.archive.id));  // not above: climbs to the top and stops
    EXPECT_FALSE(library.vm.webDecks().currentWebLinksFolder());
    EXPECT_EQ(WebLinksPageModel::breadcrumbOf({}, std::nullopt).size(), 1);  // the home crumb only
    page.openFolder(text(library.home.id));
    page.goHome();
    EXPECT_FALSE(page.showsBreadcrumb());
}

TEST(WebLinksPageTest, FolderMenusAndToolbarAskTheMainWindowForItsSheets) {
    LinksLibrary library;
    WebLinksPageModel& page = library.page;
    page.createSubfolder(text(library.work.id));
    EXPECT_TRUE(library.vm.folderManagement().isShowingNewFolder());
    EXPECT_EQ(library.vm.folderManagement().newFolderParentId(), library.work.id);
    library.vm.folderManagement().setIsShowingNewFolder(false);
    library.vm.folderManagement().setNewFolderParentId(std::nullopt);
    page.createFolder();
    EXPECT_TRUE(library.vm.folderManagement().isShowingNewFolder());
    EXPECT_FALSE(library.vm.folderManagement().newFolderParentId());  // the sheet files it under the current folder
    page.renameFolder(text(library.home.id));
    page.deleteFolder(text(library.clients.id));
    EXPECT_EQ(library.vm.folderManagement().folderToRename()->id, library.home.id);
    EXPECT_EQ(library.vm.folderManagement().folderToDelete()->id, library.clients.id);
    EXPECT_TRUE(page.isGridView());
    page.toggleViewMode();
    EXPECT_EQ(page.viewMode(), "list");
}

TEST(WebLinksPageTest, ALateLeavingReportKeepsTheNewFoldersHighlight) {
    LinksLibrary library;
    WebLinksPageModel& page = library.page;
    page.updateFolderDropTarget(true, text(library.work.id));
    page.updateFolderDropTarget(true, text(library.home.id));   // moved on to the neighbour
    page.updateFolderDropTarget(false, text(library.work.id));  // the first card's late report
    EXPECT_EQ(page.folderDropTargetId(), text(library.home.id));
    page.updateFolderDropTarget(false, text(library.home.id));
    EXPECT_TRUE(page.folderDropTargetId().isEmpty());
}

// The action as the cases below write it: "toggleStar" for ToggleStar.
QString linkMenuActionName(LibraryMenu::Action action) {
    const QString key = QString::fromLatin1(QMetaEnum::fromType<LibraryMenu::Action>().valueToKey(int(action)));
    return key.left(1).toLower() + key.mid(1);
}

// The menu as (action or "-" for a divider, title key or title, enabled, checked) per entry.
QStringList describeMenu(const QList<LibraryMenuEntry>& menu) {
    QStringList lines;
    for (const LibraryMenuEntry& entry : menu) {
        if (entry.kind == LibraryMenuEntry::Kind::divider) {
            lines << (entry.inSubmenu ? "  -" : "-");
            continue;
        }
        QString line = (entry.inSubmenu ? "  " : "") + linkMenuActionName(entry.action) + " " +
                       (entry.titleKey.isEmpty() ? "'" + entry.title + "'" : entry.titleKey) + " " + entry.symbol;
        if (!entry.enabled) line += " disabled";
        if (entry.checked) line += " checked";
        if (entry.destructive) line += " destructive";
        lines << line;
    }
    return lines;
}

struct LinkMenuCase {
    const char* name;
    bool starred;
    const char* folder;  // "", or the folder's name
    bool hasAddress;
    bool hasFolders;
    QStringList expected;
};

class WebLinkMenus : public testing::TestWithParam<LinkMenuCase> {};

TEST_P(WebLinkMenus, ListTheirEntriesForTheLink) {
    const FolderDTO work = test::folder("Work");
    FolderDTO clients = test::folder("Clients", work.id);
    clients.icon = "briefcase";
    const FolderDTO archive = test::folder("Archive", clients.id);
    const FolderDTO home = test::folder("Home");
    const QHash<QString, QUuid> ids{{"Work", work.id}, {"Clients", clients.id}, {"Archive", archive.id}};
    PresentationDTO link = test::deck("Link", SourceFormatDTO::url);
    link.isStarred = GetParam().starred;
    if (QString(GetParam().folder).size() > 0) link.folderId = ids.value(GetParam().folder);
    if (GetParam().hasAddress) link.externalUrl = "https://example.com/deck";
    const QList<FolderDTO> folders = GetParam().hasFolders ? QList<FolderDTO>{work, clients, archive, home} : QList<FolderDTO>{};
    EXPECT_EQ(describeMenu(WebLinkContextMenu::entries(link, folders)), GetParam().expected);
}

const QStringList moveHeadEnabled{"  moveToRoot browser.links.title tray.fill", "  -"};
INSTANTIATE_TEST_SUITE_P(Menus, WebLinkMenus, testing::Values(
    LinkMenuCase{"TopLevelLink", false, "", true, true,
             {"open library.openInBrowser macwindow", "-", "toggleStar library.action.addStar star",
              "  moveToRoot browser.links.title tray.fill disabled checked", "  -",
              "  moveToFolder 'Work' folder", "  moveToFolder '  Clients' briefcase", "  moveToFolder 'Home' folder",
              "copyURL common.copyURL doc.on.doc", "-", "delete library.action.delete trash destructive"}},
    LinkMenuCase{"StarredLinkInAChildFolder", true, "Clients", true, true,
             {"open library.openInBrowser macwindow", "-", "toggleStar library.action.removeStar star.slash",
              "  moveToRoot browser.links.title tray.fill", "  -",
              "  moveToFolder 'Work' folder", "  moveToFolder '  Clients' briefcase disabled checked",
              "  moveToFolder 'Home' folder", "copyURL common.copyURL doc.on.doc", "-",
              "delete library.action.delete trash destructive"}},
    // A third-level folder is not offered, so nothing is ticked.
    LinkMenuCase{"LinkInAThirdLevelFolder", false, "Archive", false, true,
             {"open library.openInBrowser macwindow", "-", "toggleStar library.action.addStar star",
              "  moveToRoot browser.links.title tray.fill", "  -",
              "  moveToFolder 'Work' folder", "  moveToFolder '  Clients' briefcase", "  moveToFolder 'Home' folder",
              "-", "delete library.action.delete trash destructive"}},
    LinkMenuCase{"NoFoldersNoAddress", false, "", false, false,
             {"open library.openInBrowser macwindow", "-", "toggleStar library.action.addStar star", "-",
              "delete library.action.delete trash destructive"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebLinksPageTest, CopyingAnAddressReplacesThePasteboardText) {
    LinksLibrary library;
    QGuiApplication::clipboard()->setText("something else");
    library.page.runMenuAction(text(library.top.id), LibraryMenu::Action::CopyURL, {});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://docs.example.com/presentation/d/1");
    EXPECT_EQ(library.page.openAddress(text(library.top.id)), "https://docs.example.com/presentation/d/1");
    EXPECT_TRUE(library.page.openAddress(text(library.inWork.id)).isEmpty());  // no address: nothing opens
}

struct HostCase {
    const char* name;
    std::optional<QString> url;
    QString host;
};

class CardHosts : public testing::TestWithParam<HostCase> {};

TEST_P(CardHosts, AreTheHostOrNothing) { EXPECT_EQ(WebLinksPageModel::hostText(GetParam().url), GetParam().host); }

INSTANTIATE_TEST_SUITE_P(Hosts, CardHosts, testing::Values(
    HostCase{"FullAddress", "https://slides.example.com/p/42?x=1", "slides.example.com"},
    HostCase{"NoAddress", std::nullopt, ""},
    HostCase{"NotAnAddress", "https://exa mple.com/%zz", ""},
    HostCase{"NoHost", "mailto:someone", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebLinksPageTest, CardsShowTheFormatsNameAndTheDragPayloadRoundTrips) {
    LinksLibrary library;
    const QVariantMap texts = library.page.cardTexts(text(library.top.id));
    EXPECT_EQ(texts.value("host").toString(), "docs.example.com");
    EXPECT_FALSE(texts.value("format").toString().isEmpty());
    EXPECT_FALSE(texts.value("date").toString().isEmpty());
    const QString payload = library.page.dragPayload(text(library.top.id));
    EXPECT_EQ(payload, "{\"presentationId\":\"" + text(library.top.id) + "\"}");
    EXPECT_EQ(PresentationDragItem::decodeAll({payload, "not json", "{\"other\":1}"}).size(), 1);
}

// Drops against the stand-in: refused ones change nothing, a taken one moves the link after
// the backend confirmed.
TEST(WebLinksPageTest, DropsMoveOnlyTheFirstItemAndRefuseWhatCannotMove) {
    test::TestUser user = test::makeSignedInUser("Web links");
    Repositories bundle{*user.client};
    test::TestCache cache(false);
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    LibraryViewModel vm(repos, cache);
    const FolderDTO work = awaitTask(repos.folders->createFolder("Work", std::nullopt, "folder"));
    const auto makeLink = [&](const QString& name) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = name;
        insert.sourceFormat = SourceFormatDTO::url;
        insert.externalUrl = "https://example.com/" + name;
        return awaitTask(repos.presentations->create(insert));
    };
    const PresentationDTO first = makeLink("first");
    const PresentationDTO second = makeLink("second");
    awaitTask(vm.lists().loadLibrary());
    WebLinksPageModel page;
    page.setViewModel(&vm);
    const auto payload = [&](const PresentationDTO& p) { return page.dragPayload(text(p.id)); };
    const auto folderOf = [&](const PresentationDTO& p) {
        for (const PresentationDTO& known : vm.lists().presentations())
            if (known.id == p.id) return known.folderId;
        return std::optional<QUuid>();
    };

    EXPECT_FALSE(page.dropOnFolder({}, text(work.id)));
    EXPECT_FALSE(page.dropOnFolder({page.dragPayload(text(QUuid::createUuid()))}, text(work.id)));
    EXPECT_FALSE(page.dropOnRoot({payload(first)}));  // already at the top level
    EXPECT_TRUE(page.dropOnFolder({payload(first), payload(second)}, text(work.id)));
    EXPECT_FALSE(folderOf(first));  // only once the backend confirmed
    ASSERT_TRUE(test::runUntil([&] { return folderOf(first) == work.id; }));
    EXPECT_FALSE(folderOf(second));  // a drop moves its first item only
    EXPECT_FALSE(page.dropOnFolder({payload(first)}, text(work.id)));  // already there
    EXPECT_TRUE(page.dropOnRoot({payload(first)}));
    ASSERT_TRUE(test::runUntil([&] { return !folderOf(first); }));
    EXPECT_FALSE(vm.lists().hasError());
}

}  // namespace
