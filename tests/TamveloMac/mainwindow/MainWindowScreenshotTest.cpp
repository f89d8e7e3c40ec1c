// Pictures of the signed-in main window for people to look at, saved in the build tree
// (screenshots/main-empty-library.png, main-library.png, main-library-grid.png): a new user's
// empty library, then the same user's library with decks and folders made through the
// backend stand-in, as a list and as a grid. Each picture must show something.
#include "MainWindowFixture.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "support/AwaitTask.h"
#include "support/ImageChecks.h"

#include <QSet>

namespace tamvelo {
namespace {

class MainWindowScreenshotTest : public test::MainWindowFixture {
protected:
    QImage capture(QQuickWindow& window, const QString& name) {
        // Let bindings, images and the pane's fade-in settle.
        EXPECT_TRUE(test::runUntil([&] {
            auto* pane = named("contentPane");
            auto* item = pane ? pane->property("item").value<QQuickItem*>() : nullptr;
            return item && item->opacity() == 1.0;
        }, 10000));
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QImage image = window.grabWindow();
        EXPECT_TRUE(image.save(screenshotPath(name))) << name.toStdString();
        return image;
    }
};

TEST_F(MainWindowScreenshotTest, EmptyLibraryThenDecksAndFolders) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    ASSERT_TRUE(test::runUntil([&] { return library.viewModel() && !libraryModel().lists().isLoading(); }, 20000));
    view().setSelectedSectionText("all");

    const QImage empty = capture(*shown, "main-empty-library.png");
    EXPECT_EQ(empty.size(), QSize(1100, 760));
    EXPECT_GT(test::distinctColours(empty), 8);
    auto* emptyState = named("libraryEmptyState");
    ASSERT_TRUE(emptyState);
    EXPECT_TRUE(emptyState->isVisible());

    // Decks and folders, made as the user through the backend, then loaded again.
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    const FolderDTO talks = test::awaitTask(repos.folders->createFolder("Conference talks", std::nullopt, "folder.fill"));
    test::awaitTask(repos.folders->createFolder("Team meetings", std::nullopt, "person.2.fill"));
    test::awaitTask(repos.folders->createFolder("Keynotes 2025", talks.id, "star.fill"));
    for (const char* name : {"Quarterly review", "Product roadmap", "Onboarding for new hires", "Design principles",
                             "Hiring plan"}) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = QString::fromUtf8(name);
        insert.sourceFormat = SourceFormatDTO::pdf;
        test::awaitTask(repos.presentations->create(insert));
    }
    PresentationDTO::Insert filed;
    filed.userId = user.id();
    filed.name = QStringLiteral("Keynote rehearsal");
    filed.folderId = talks.id;
    test::awaitTask(repos.presentations->create(filed));
    libraryModel().lists().startLoadLibrary();
    ASSERT_TRUE(test::runUntil([&] { return !libraryModel().lists().isLoading() && libraryModel().lists().presentations().size() == 6; },
                               20000));
    const QImage list = capture(*shown, "main-library.png");
    EXPECT_GT(test::distinctColours(list), 8);
    EXPECT_NE(list, empty);
    EXPECT_FALSE(emptyState->isVisible());
    ASSERT_TRUE(named("libraryList"));
    EXPECT_TRUE(named("libraryList")->isVisible());
    EXPECT_EQ(named("libraryList")->property("count").toInt(), 5);
    EXPECT_TRUE(named("folderTiles")->isVisible());

    view().setPresentationsViewMode("grid");
    const QImage grid = capture(*shown, "main-library-grid.png");
    EXPECT_GT(test::distinctColours(grid), 8);
    EXPECT_TRUE(named("libraryGrid")->isVisible());
    EXPECT_EQ(named("libraryGrid")->property("count").toInt(), 5);
}

}  // namespace
}  // namespace tamvelo
