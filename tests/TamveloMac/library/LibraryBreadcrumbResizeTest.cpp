// The library's breadcrumb bar lives on while its crumbs come and go as a window edge is
// dragged: folders opened and climbed out of at once with a resize, the crumbs gone already
// deleted, as after a click on a loaded machine. A crumb straight in the bar's layout was laid
// out after it was deleted and crashed the program.
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/QuickItems.h"
#include "support/RunUntil.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>

namespace tamvelo {
namespace {

// The bar over a content model of its own: `depth` folders on the path above the open one.
const char* const kBreadcrumbScene = R"(
import QtQuick
import Tamvelo
Item {
    id: scene
    property int depth: 0
    QtObject {
        id: content
        property bool breadcrumbDropTargeted: false
        property bool isScripts: false
        function breadcrumbPath() {
            const path = []
            for (let i = 0; i < scene.depth; ++i) path.push({ id: "folder" + i, name: "Folder " + i })
            return path
        }
        function itemDragType() { return "com.tamvelo.test-item" }
        function goHome() {}
        function climbTo(id) {}
        function dropItemsOnRoot(items) { return false }
    }
    LibraryBreadcrumbBar {
        objectName: "bar"
        width: scene.width
        content: content
        currentFolder: scene.depth > 0 ? { id: "open" + scene.depth, name: "Deep " + scene.depth } : null
    }
}
)";

class LibraryBreadcrumbResizeTest : public test::ViewStyleFixture {
protected:
    void SetUp() override { registerViewStyle(engine); }
    test::ViewEngine engine;
};

TEST_F(LibraryBreadcrumbResizeTest, TheBarLivesOnWhileItsCrumbsGoAndTheWindowEdgeMoves) {
    QQmlComponent component(&engine);
    component.setData(kBreadcrumbScene, QUrl(QStringLiteral("qrc:/tests/BreadcrumbScene.qml")));
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(scene) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(700, 60);
    scene->setParentItem(window.contentItem());
    scene->setSize(QSizeF(700, 60));
    window.show();
    ASSERT_TRUE(test::runUntil([&] { return window.isExposed(); }));
    QQuickItem* bar = test::findItem(scene.get(), QStringLiteral("bar"));
    ASSERT_TRUE(bar);
    int width = 700;
    for (int round = 0; round < 12; ++round) {
        for (const int depth : {3, 1, 2, 0}) {
            scene->setProperty("depth", depth);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            width = width == 700 ? 520 : 700;  // the edge dragged
            window.resize(width, 60);
            scene->setWidth(width);
            QCoreApplication::processEvents();
        }
    }
    test::settle();
    const QStringList crumbs = test::visibleTexts(bar);
    EXPECT_EQ(crumbs, QStringList()) << crumbs.join(QLatin1Char('|')).toStdString();  // at the top level
    scene->setProperty("depth", 2);
    test::settle();
    EXPECT_EQ(test::visibleTexts(bar), (QStringList{QStringLiteral("Folder 0"), QStringLiteral("Folder 1"), QStringLiteral("Deep 2")}));
}

}  // namespace
}  // namespace tamvelo
