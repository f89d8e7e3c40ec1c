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
    vm.setFolders({a, b, x});
    vm.setSpeechFolders({a, b, x});
    for (const QString& step : GetParam().steps) {
        if (step == "up") {
            vm.navigatePresentationFolderUp();
            vm.navigateSpeechFolderUp();
            vm.navigateWebLinksFolderUp();
        } else if (step == "root") {
            vm.navigateToPresentationRoot();
            vm.navigateToSpeechRoot();
            vm.navigateToWebLinksRoot();
        } else {
            vm.openPresentationFolder(byName[step]);
            vm.openSpeechFolder(byName[step]);
            vm.openWebLinksFolder(byName[step]);
        }
    }
    const auto nameOf = [](const std::optional<FolderDTO>& f) { return f ? f->name : QString(); };
    const auto selected = [&](const std::optional<QUuid>& id) {
        for (const FolderDTO& f : byName)
            if (id == f.id) return f.name;
        return id ? QStringLiteral("?") : QString();
    };
    EXPECT_EQ(nameOf(vm.currentPresentationFolder()), GetParam().current);
    EXPECT_EQ(test::namesOf(vm.currentPresentationFolderPath()), GetParam().path);
    EXPECT_EQ(selected(vm.selectedFolderId()), GetParam().current);
    EXPECT_EQ(nameOf(vm.currentSpeechFolder()), GetParam().current);
    EXPECT_EQ(test::namesOf(vm.currentSpeechFolderPath()), GetParam().path);
    EXPECT_EQ(selected(vm.selectedSpeechFolderId()), GetParam().current);
    EXPECT_EQ(nameOf(vm.currentWebLinksFolder()), GetParam().current);
    EXPECT_EQ(test::namesOf(vm.currentWebLinksFolderPath()), GetParam().path);
    // The path model the breadcrumbs bind to follows the path.
    EXPECT_EQ(vm.presentationPathModel()->count(), GetParam().path.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderNavigationTest, ::testing::ValuesIn(kNavigationCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FolderNavigationTest, WebLinkAndPresentationTreesAreIndependent) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    const FolderDTO a = test::folder("A");
    vm.setFolders({a});
    vm.openWebLinksFolder(a);
    EXPECT_FALSE(vm.selectedFolderId());
    EXPECT_FALSE(vm.currentPresentationFolder());
    vm.openPresentationFolder(a);
    vm.navigateToWebLinksRoot();
    EXPECT_EQ(vm.selectedFolderId(), a.id);
    EXPECT_TRUE(vm.currentPresentationFolder());
}

}  // namespace
