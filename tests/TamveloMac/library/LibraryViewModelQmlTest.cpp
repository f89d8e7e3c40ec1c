// The views bind to the view model: properties read and written from QML, list models with
// their rows, and the counts re-read when the lists change.
#include "LibraryTestSupport.h"
#include "ViewEngine.h"

#include "TamveloMac/library/LibrarySession.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

TEST(LibraryViewModelQmlTest, ViewsBindToPropertiesModelsAndCounts) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    const FolderDTO work = test::folder("Work");
    PresentationDTO inWork = test::deck("Inside");
    inWork.folderId = work.id;
    vm.lists().setFolders({work});
    vm.lists().setPresentations({test::deck("Beta"), test::deck("alpha"), inWork});

    test::ViewEngine engine;
    engine.rootContext()->setContextProperty("library", &vm);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            property int shown: library.lists.filteredPresentations.count
            property int inWork: library.lists.listsRevision, library.lists.presentationCount(library.lists.folders.get(0).id)
            property string sort: library.lists.sort
            Repeater { id: rows; model: library.lists.filteredPresentations; Item { property string rowName: model.name } }
            property alias rowCount: rows.count
            function sortByName() { library.lists.sort = "name" }
            function firstRow() { return rows.itemAt(0).rowName }
        })",
                      QUrl());
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_EQ(item->property("shown").toInt(), 2);
    EXPECT_EQ(item->property("rowCount").toInt(), 2);
    EXPECT_EQ(item->property("inWork").toInt(), 1);
    QMetaObject::invokeMethod(item.get(), "sortByName");
    EXPECT_EQ(vm.lists().sort(), LibrarySort::name);
    EXPECT_EQ(item->property("sort").toString(), "name");
    // The rows moved in place; the delegates show the new order.
    QVariant first;
    QMetaObject::invokeMethod(item.get(), "firstRow", Q_RETURN_ARG(QVariant, first));
    EXPECT_EQ(first.toString(), "alpha");

    PresentationDTO moved = inWork;
    moved.folderId.reset();
    vm.lists().setPresentations({vm.lists().presentations()[0], vm.lists().presentations()[1], moved});
    EXPECT_EQ(item->property("shown").toInt(), 3);
    EXPECT_EQ(item->property("inWork").toInt(), 0);
}

// Each area is reachable through the entry.
TEST(LibraryViewModelQmlTest, ViewsReachEachAreaThroughTheEntry) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    vm.lists().setPresentations({test::deck("Deck")});

    test::ViewEngine engine;
    engine.rootContext()->setContextProperty("library", &vm);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Item {
            property int listed: library.lists.presentations.count
            property string sort: library.lists.sort
            property bool showingNewFolder: library.folderManagement.isShowingNewFolder
            property int slides: library.detail.selectedPresentationSlides.count
            function change() {
                library.lists.sort = "name"
                library.folderManagement.isShowingNewFolder = true
                library.scriptManagement.isShowingNewScript = true
                library.webDecks.webLinksSearchQuery = "deck"
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_EQ(item->property("listed").toInt(), 1);
    EXPECT_EQ(item->property("slides").toInt(), 0);
    QMetaObject::invokeMethod(item.get(), "change");
    EXPECT_EQ(item->property("sort").toString(), "name");
    EXPECT_TRUE(item->property("showingNewFolder").toBool());
    EXPECT_TRUE(vm.scriptManagement().isShowingNewScript());
    EXPECT_EQ(vm.webDecks().webLinksSearchQuery(), "deck");
}

}  // namespace
