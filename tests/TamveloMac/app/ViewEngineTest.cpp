// The view tests' engine takes along what a view closed outside the event loop (in a test's body
// or teardown) leaves queued for deletion: the view's released delegates would otherwise be
// deleted in a later test, after the engine they were made in.
#include "ViewEngine.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <memory>

namespace tamvelo {
namespace {

TEST(ViewEngineTest, ADelegateReleasedOutsideTheEventLoopGoesWithItsEngine) {
    QPointer<QQuickItem> row;
    {
        test::ViewEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 200; height: 100\n"
                          "  ListView { objectName: \"list\"; anchors.fill: parent; model: 3\n"
                          "    delegate: Rectangle { width: 200; height: 20 } } }",
                          QUrl(QStringLiteral("qrc:/tests/ReleasedDelegates.qml")));
        std::unique_ptr<QObject> view(component.create());
        ASSERT_TRUE(view) << component.errorString().toStdString();
        auto* list = view->findChild<QQuickItem*>(QStringLiteral("list"));
        ASSERT_TRUE(list);
        QMetaObject::invokeMethod(list, "forceLayout");
        auto* content = list->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(content);
        for (QQuickItem* item : content->childItems())
            if (item->inherits("QQuickRectangle")) row = item;
        ASSERT_TRUE(row);
        // The test changes the list straight away, as tests do, and closes the view.
        list->setProperty("model", 0);
        view.reset();
        ASSERT_TRUE(row) << "the list deletes the rows it no longer shows later";
    }
    EXPECT_TRUE(row.isNull()) << "a released delegate outlived its engine";
}

}  // namespace
}  // namespace tamvelo
