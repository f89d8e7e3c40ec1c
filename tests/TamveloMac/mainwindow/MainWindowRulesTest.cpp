// The main window's rules as tables: its mode, which pane a mode and section show, the header
// pill, the software colours, the sections, the sidebar's groups and counts, initials, the
// detection card's status, the layout preferences and the folder rules.
#include "LibraryTestSupport.h"
#include "Platform/JSONFields.h"
#include "TamveloMac/account/SidebarProfileRow.h"
#include "TamveloMac/external/ExternalAppDetectionCard.h"
#include "TamveloMac/library/folders/FolderManagementRules.h"
#include "TamveloMac/mainwindow/modifiers/MacPresentationFolderManagementModifier.h"
#include "TamveloMac/mainwindow/LibrarySidebar.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using Mode = MacMainView::AppMode;
using Pane = MacMainView::ContentPane;
using Section = MainNavigationSection;
using P = PresentationSoftware;

struct ModeCase {
    const char* name;
    MacMainView::ModeInputs inputs;
    Mode expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ModeCase)

class AppModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(AppModeTest, FirstRuleThatHoldsDecides) {
    EXPECT_EQ(MacMainView::appModeFor(GetParam().inputs), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppModeTest,
    testing::Values(
        ModeCase{"nothing", {false, false, false, P::unknown}, Mode::idle},
        ModeCase{"viewerHoldsDeck", {false, true, false, P::presentViewer}, Mode::ready},
        // Presentation mode wins over whatever the control service says.
        ModeCase{"viewerPresenting", {true, true, false, P::unknown}, Mode::presenting},
        ModeCase{"viewerPresentingWhileKeynoteRuns", {true, true, true, P::keynote}, Mode::presenting},
        ModeCase{"keynotePresenting", {false, false, true, P::keynote}, Mode::ready},
        ModeCase{"browserDeck", {false, false, true, P::webBrowser}, Mode::ready},
        ModeCase{"presentingInUnknownSoftware", {false, false, true, P::unknown}, Mode::idle},
        ModeCase{"keynoteDetectedNotPresenting", {false, false, false, P::keynote}, Mode::idle}),
    [](const auto& info) { return std::string(info.param.name); });

struct PaneCase {
    const char* name;
    Mode mode;
    bool joinedAsViewer;
    bool viewerActive;
    P software;
    Section section;
    Pane expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PaneCase)

class ContentPaneTest : public testing::TestWithParam<PaneCase> {};

TEST_P(ContentPaneTest, ModeAndSectionChooseThePane) {
    const PaneCase& c = GetParam();
    EXPECT_EQ(MacMainView::contentPaneName(MacMainView::contentPaneFor(c.mode, c.joinedAsViewer, c.viewerActive,
                                                                        c.software, c.section)),
              MacMainView::contentPaneName(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentPaneTest,
    testing::Values(
        PaneCase{"idleHome", Mode::idle, false, false, P::unknown, Section::home, Pane::home},
        PaneCase{"idleBrowser", Mode::idle, false, false, P::unknown, Section::browser, Pane::browser},
        PaneCase{"idleKeynote", Mode::idle, false, false, P::unknown, Section::keynote, Pane::externalApp},
        PaneCase{"idlePowerPoint", Mode::idle, false, false, P::unknown, Section::powerpoint, Pane::externalApp},
        PaneCase{"idleAll", Mode::idle, false, false, P::unknown, Section::all, Pane::library},
        PaneCase{"idleStarred", Mode::idle, false, false, P::unknown, Section::starred, Pane::library},
        PaneCase{"idleRecent", Mode::idle, false, false, P::unknown, Section::recent, Pane::library},
        PaneCase{"idleScripts", Mode::idle, false, false, P::unknown, Section::scripts, Pane::library},
        PaneCase{"idleShared", Mode::idle, false, false, P::unknown, Section::sharedWithMe, Pane::sharedWithMe},
        // The built-in viewer's ready content lives on the home section only.
        PaneCase{"viewerReadyHome", Mode::ready, false, true, P::presentViewer, Section::home, Pane::ready},
        PaneCase{"viewerReadyAll", Mode::ready, false, true, P::presentViewer, Section::all, Pane::library},
        PaneCase{"viewerReadyKeynote", Mode::ready, false, true, P::presentViewer, Section::keynote, Pane::externalApp},
        PaneCase{"keynoteReadyKeynote", Mode::ready, false, false, P::keynote, Section::keynote, Pane::ready},
        PaneCase{"keynoteReadyPowerPoint", Mode::ready, false, false, P::keynote, Section::powerpoint, Pane::externalApp},
        PaneCase{"keynoteReadyHome", Mode::ready, false, false, P::keynote, Section::home, Pane::home},
        PaneCase{"powerPointReadyPowerPoint", Mode::ready, false, false, P::powerpoint, Section::powerpoint, Pane::ready},
        // The viewer holds a deck while no program is current (a detection found none): the
        // Keynote and PowerPoint pages show their own program's state, not that deck.
        PaneCase{"viewerDeckNoSoftwareKeynote", Mode::ready, false, false, P::unknown, Section::keynote, Pane::externalApp},
        PaneCase{"viewerDeckNoSoftwarePowerPoint", Mode::ready, false, false, P::unknown, Section::powerpoint,
                 Pane::externalApp},
        PaneCase{"viewerDeckNoSoftwareHome", Mode::ready, false, false, P::unknown, Section::home, Pane::home},
        PaneCase{"browserDeckKeynote", Mode::ready, false, false, P::webBrowser, Section::keynote, Pane::ready},
        PaneCase{"browserDeckPowerPoint", Mode::ready, false, false, P::webBrowser, Section::powerpoint, Pane::ready},
        PaneCase{"browserDeckBrowser", Mode::ready, false, false, P::webBrowser, Section::browser, Pane::browser},
        PaneCase{"presentingViewer", Mode::presenting, false, true, P::presentViewer, Section::all, Pane::viewerPresenting},
        PaneCase{"presentingExternal", Mode::presenting, false, false, P::keynote, Section::home, Pane::externalPresenting},
        // Following another presenter's session covers every mode but presenting.
        PaneCase{"viewerSessionIdle", Mode::idle, true, false, P::unknown, Section::all, Pane::viewerSession},
        PaneCase{"viewerSessionReady", Mode::ready, true, true, P::presentViewer, Section::home, Pane::viewerSession},
        PaneCase{"viewerSessionWhilePresenting", Mode::presenting, true, true, P::presentViewer, Section::home,
                 Pane::viewerPresenting}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowHeaderTest, PillTextAndSoftwareColours) {
    EXPECT_EQ(MacMainView::headerModePillTextFor(Mode::presenting, "Quarterly"), "Presenting");
    EXPECT_EQ(MacMainView::headerModePillTextFor(Mode::ready, "Quarterly"), "Quarterly");
    EXPECT_EQ(MacMainView::headerModePillTextFor(Mode::ready, ""), "Ready");
    EXPECT_EQ(MacMainView::headerModePillTextFor(Mode::idle, "<b>x</b>"), "<b>x</b>");  // verbatim

    const std::vector<std::tuple<P, bool, QString>> colours{
        {P::keynote, false, "#007aff"},       {P::powerpoint, true, "#d35230"},  {P::googleSlides, false, "#fbbc04"},
        {P::webBrowser, false, "#2563eb"},    {P::presentViewer, true, "#2563eb"}, {P::unknown, true, "#6b7280"},
        {P::unknown, false, "#9ca3af"}};
    for (const auto& [software, dark, hex] : colours)
        EXPECT_EQ(MacMainView::softwareColorFor(software, dark).name(), hex) << json::rawValue(software).toStdString();
}

TEST(MainNavigationSectionTest, RawValuesTitlesAndTiles) {
    using namespace MainNavigationSectionInfo;
    ASSERT_EQ(allCases.size(), 9u);
    EXPECT_EQ(allCases.front(), Section::home);
    EXPECT_EQ(allCases.back(), Section::sharedWithMe);
    for (Section section : allCases) EXPECT_EQ(fromRawValue(rawValue(section)), section);
    EXPECT_EQ(fromRawValue("sharedWithMe"), Section::sharedWithMe);
    for (const char* wrong : {"Home", "shared_with_me", "ALL", "", "home "}) EXPECT_FALSE(fromRawValue(wrong)) << wrong;
    EXPECT_FALSE(imageAsset(Section::starred));
    EXPECT_FALSE(imageAsset(Section::recent));
    for (Section section : allCases)
        if (section != Section::starred && section != Section::recent) {
            ASSERT_TRUE(imageAsset(section));
            EXPECT_TRUE(QFile::exists(":/assets/" + *imageAsset(section) + ".svg")) << imageAsset(section)->toStdString();
        }
    EXPECT_EQ(titleKey(Section::browser), "nav.web");
    EXPECT_EQ(title(Section::scripts), "Speeches");
    EXPECT_EQ(iconColor(Section::keynote).name(), "#007aff");
    EXPECT_EQ(iconColor(Section::powerpoint).name(), "#d35230");
}

TEST(MainWindowSectionContentTest, EveryLibrarySectionShowsTheLibrary) {
    for (Section section : MainNavigationSectionInfo::allCases) {
        const Pane pane = MacMainView::sectionContentFor(section);
        const bool library = section == Section::all || section == Section::starred || section == Section::recent || section == Section::scripts;
        EXPECT_EQ(pane == Pane::library, library) << MainNavigationSectionInfo::rawValue(section).toStdString();
    }
}

TEST(LibrarySidebarTest, GroupsAndBadges) {
    auto sectionsOf = [](const std::vector<LibrarySidebar::Group>& groups) {
        QStringList out;
        for (const auto& group : groups) {
            QStringList names;
            for (Section s : group.sections) names << MainNavigationSectionInfo::rawValue(s);
            out << group.headerKey + ":" + names.join(',');
        }
        return out;
    };
    EXPECT_EQ(sectionsOf(LibrarySidebar::groupsFor(false)),
              (QStringList{":home", "library.sidebar.section:browser,all,scripts", "library.sidebar.external:keynote,powerpoint"}));
    EXPECT_EQ(sectionsOf(LibrarySidebar::groupsFor(true)),
              (QStringList{":home", "library.sidebar.section:browser,all,scripts", "settings.section.sharing:sharedWithMe",
                           "library.sidebar.external:keynote,powerpoint"}));

    EXPECT_EQ(LibrarySidebar::badgeFor(Section::scripts, 0, 5), std::nullopt);
    EXPECT_EQ(LibrarySidebar::badgeFor(Section::scripts, 1, 0), 1);
    EXPECT_EQ(LibrarySidebar::badgeFor(Section::sharedWithMe, 7, 3), 3);
    EXPECT_EQ(LibrarySidebar::badgeFor(Section::sharedWithMe, 7, 0), std::nullopt);
    EXPECT_EQ(LibrarySidebar::badgeFor(Section::all, 7, 3), std::nullopt);
}

struct ProfileRowInitialsCase {
    const char* name;
    std::optional<QString> input;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ProfileRowInitialsCase)

class ProfileRowInitialsTest : public testing::TestWithParam<ProfileRowInitialsCase> {};

TEST_P(ProfileRowInitialsTest, FirstAndLastWord) {
    EXPECT_EQ(SidebarProfileRow::initials(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileRowInitialsTest,
    testing::Values(ProfileRowInitialsCase{"oneWordWithSpaces", QString("  ada  "), "A"},
                    ProfileRowInitialsCase{"firstAndLast", QString("ada lovelace"), "AL"},
                    ProfileRowInitialsCase{"middleIgnored", QString("Ada King Lovelace"), "AL"},
                    ProfileRowInitialsCase{"manySpaces", QString("Ada     Lovelace"), "AL"},
                    ProfileRowInitialsCase{"none", std::nullopt, "U"},
                    ProfileRowInitialsCase{"empty", QString(""), "U"},
                    ProfileRowInitialsCase{"onlySpaces", QString("    "), "U"},
                    ProfileRowInitialsCase{"tabDoesNotSplit", QString("ada\tlovelace"), "A"},
                    ProfileRowInitialsCase{"newlinesTrimmed", QString("\nada\n"), "A"},
                    ProfileRowInitialsCase{"emojiKeptWhole", QString::fromUtf8("\xf0\x9f\x98\x80 lovelace"),
                                           QString::fromUtf8("\xf0\x9f\x98\x80L")},
                    ProfileRowInitialsCase{"sharpS", QString::fromUtf8("\xc3\x9f"
                                                             "ara"),
                                 "SS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExternalAppDetectionCardTest, FirstStateThatAppliesWins) {
    using namespace ExternalAppDetectionCard;
    EXPECT_EQ(statusFor(true, true, QString("x")), Status::searching);
    EXPECT_EQ(statusFor(false, true, QString("x")), Status::connected);  // the error is not shown
    EXPECT_EQ(statusFor(false, false, QString("Keynote isn't running.")), Status::failed);
    EXPECT_EQ(statusFor(false, false, std::nullopt), Status::notFound);
    EXPECT_EQ(statusText(Status::searching, P::keynote, std::nullopt), QString::fromUtf8("Looking for Keynote…"));
    EXPECT_EQ(statusText(Status::connected, P::powerpoint, std::nullopt), "Connected to PowerPoint");
    EXPECT_EQ(statusText(Status::failed, P::keynote, QString("<i>raw</i>")), "<i>raw</i>");
    EXPECT_EQ(statusText(Status::notFound, P::keynote, std::nullopt), "Refresh to check again");
    EXPECT_TRUE(offersRetry(false));
    EXPECT_FALSE(offersRetry(true));
}

TEST(MainWindowPreferencesTest, LayoutPreferencesDefaultToList) {
    EXPECT_EQ(MacMainView::viewModeFrom(QVariant()), "list");
    EXPECT_EQ(MacMainView::viewModeFrom(QString("grid")), "grid");
    EXPECT_EQ(MacMainView::viewModeFrom(QString("list")), "list");
    EXPECT_EQ(MacMainView::viewModeFrom(QString("Grid")), "list");
    EXPECT_EQ(MacMainView::viewModeFrom(QString("tiles")), "list");
}

struct ParentCase {
    const char* name;
    bool requested;
    Section section;
    bool webFolderOpen;
    bool presentationFolderOpen;
    const char* expected;  // "requested", "web", "presentation" or "root"
};
TAMVELO_PRINT_CASE_BY_NAME(ParentCase)

class NewFolderParentTest : public testing::TestWithParam<ParentCase> {};

TEST_P(NewFolderParentTest, RequestThenSectionThenOpenFolder) {
    const ParentCase& c = GetParam();
    const QUuid requested = QUuid::createUuid();
    const FolderDTO web = test::folder("Web"), open = test::folder("Open");
    const auto parent = MacPresentationFolderManagementModifier::parentFolderFor(
        c.requested ? std::optional(requested) : std::nullopt, c.section,
        c.webFolderOpen ? std::optional(web) : std::nullopt, c.presentationFolderOpen ? std::optional(open) : std::nullopt);
    const std::map<std::string, std::optional<QUuid>> expected{
        {"requested", requested}, {"web", web.id}, {"presentation", open.id}, {"root", std::nullopt}};
    EXPECT_EQ(parent, expected.at(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewFolderParentTest,
    testing::Values(ParentCase{"requestedInBrowser", true, Section::browser, true, true, "requested"},
                    ParentCase{"requestedInLibrary", true, Section::all, false, true, "requested"},
                    ParentCase{"browserWebFolder", false, Section::browser, true, true, "web"},
                    ParentCase{"browserNoWebFolderIsRoot", false, Section::browser, false, true, "root"},
                    ParentCase{"libraryOpenFolder", false, Section::all, true, true, "presentation"},
                    ParentCase{"libraryRoot", false, Section::scripts, true, false, "root"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderManagementRulesTest, CountsTheWholeSubtreeAndSurvivesCycles) {
    FolderDTO top = test::folder("Top");
    FolderDTO child = test::folder("Child", top.id);
    FolderDTO grandchild = test::folder("Grandchild", child.id);
    FolderDTO other = test::folder("Other");
    FolderDTO onlySubfolders = test::folder("OnlySubfolders");
    FolderDTO below = test::folder("Below", onlySubfolders.id);
    // Two folders naming each other as parent must not loop.
    FolderDTO loopA = test::folder("A"), loopB = test::folder("B");
    loopA.parentFolderId = loopB.id;
    loopB.parentFolderId = loopA.id;
    const QList<FolderDTO> folders{top, child, grandchild, other, onlySubfolders, below, loopA, loopB};
    QList<PresentationDTO> decks;
    for (const auto& [folderId, n] : std::vector<std::pair<std::optional<QUuid>, int>>{
             {top.id, 2}, {child.id, 1}, {grandchild.id, 3}, {other.id, 4}, {std::nullopt, 5}, {loopA.id, 1}, {loopB.id, 1}})
        for (int i = 0; i < n; ++i) {
            PresentationDTO deck = test::deck("d");
            deck.folderId = folderId;
            decks << deck;
        }
    EXPECT_EQ(FolderManagementRules::itemsInSubtree(folders, decks, top.id), 6);
    EXPECT_EQ(FolderManagementRules::itemsInSubtree(folders, decks, grandchild.id), 3);
    EXPECT_EQ(FolderManagementRules::itemsInSubtree(folders, decks, onlySubfolders.id), 0);
    EXPECT_EQ(FolderManagementRules::itemsInSubtree(folders, decks, loopA.id), 2);
    EXPECT_EQ(FolderManagementRules::subtree(folders, top.id), (QSet<QUuid>{top.id, child.id, grandchild.id}));
}

}  // namespace
}  // namespace tamvelo
