// Where the user stands in the three folder trees.
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct NavigationCase {
    const char* name;
    QStringList steps;  // "A", "B", "X": open that folder; "up"; "root"
    QString current;    // empty: the root
    QStringList path;
};

const NavigationCase kNavigationCases[] = {
    {"open at the root leaves the path empty", {"A"}, "A", {}},
    {"open a child, then up", {"A", "B", "up"}, "A", {}},
    {"up twice reaches the root", {"A", "B", "up", "up"}, "", {}},
    {"up at the root changes nothing", {"up"}, "", {}},
    {"to the root from deep inside", {"A", "B", "root"}, "", {}},
    {"any folder opened pushes the current one", {"A", "B", "X"}, "X", {"A", "B"}},
};

class FolderNavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(FolderNavigationTest, EachTreeFollowsTheSteps) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    const FolderDTO a = test::folder("A");
    const FolderDTO b = test::folder("B", a.id);
    const FolderDTO x = test::folder("X");
    const QHash<QString, FolderDTO> byName{{"A", a}, {"B", b}, {"X", x}};
    vm.lists().setFolders({a, b, x});
    vm.lists().setSpeechFolders({a, b, x});
    for (const QString& step : GetParam().steps) {
        if (step == "up") {
            vm.lists().navigatePresentationFolderUp();
            vm.lists().navigateSpeechFolderUp();
            vm.webDecks().navigateWebLinksFolderUp();
        } else if (step == "root") {
            vm.lists().navigateToPresentationRoot();
            vm.lists().navigateToSpeechRoot();
            vm.webDecks().navigateToWebLinksRoot();
        } else {
            vm.lists().openPresentationFolder(byName[step]);
            vm.lists().openSpeechFolder(byName[step]);
            vm.webDecks().openWebLinksFolder(byName[step]);
        }
    }
    const auto nameOf = [](const std::optional<FolderDTO>& f) { return f ? f->name : QString(); };
    const auto selected = [&](const std::optional<QUuid>& id) {
        for (const FolderDTO& f : byName)
            if (id == f.id) return f.name;
        return id ? QStringLiteral("?") : QString();
    };
    EXPECT_EQ(nameOf(vm.lists().currentPresentationFolder()), GetParam().current);
    EXPECT_EQ(test::namesOf(vm.lists().currentPresentationFolderPath()), GetParam().path);
    EXPECT_EQ(selected(vm.lists().selectedFolderId()), GetParam().current);
    EXPECT_EQ(nameOf(vm.lists().currentSpeechFolder()), GetParam().current);
    EXPECT_EQ(test::namesOf(vm.lists().currentSpeechFolderPath()), GetParam().path);
    EXPECT_EQ(selected(vm.lists().selectedSpeechFolderId()), GetParam().current);
    EXPECT_EQ(nameOf(vm.webDecks().currentWebLinksFolder()), GetParam().current);
    EXPECT_EQ(test::namesOf(vm.webDecks().currentWebLinksFolderPath()), GetParam().path);
    // The path model the breadcrumbs bind to follows the path.
    EXPECT_EQ(vm.lists().presentationPathModel()->count(), GetParam().path.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderNavigationTest, ::testing::ValuesIn(kNavigationCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FolderNavigationTest, WebLinkAndPresentationTreesAreIndependent) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    const FolderDTO a = test::folder("A");
    vm.lists().setFolders({a});
    vm.webDecks().openWebLinksFolder(a);
    EXPECT_FALSE(vm.lists().selectedFolderId());
    EXPECT_FALSE(vm.lists().currentPresentationFolder());
    vm.lists().openPresentationFolder(a);
    vm.webDecks().navigateToWebLinksRoot();
    EXPECT_EQ(vm.lists().selectedFolderId(), a.id);
    EXPECT_TRUE(vm.lists().currentPresentationFolder());
}

}  // namespace
