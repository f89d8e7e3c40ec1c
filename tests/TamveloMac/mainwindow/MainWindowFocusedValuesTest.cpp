// The main window's share of the menu commands' focused values: its file importer and its
// library view model are published while its window is active, withdrawn when another window
// comes to the front or the window's content ends, and the library commands act on them.
#include "TamveloMac/app/MenuCommandSets.h"
#include "ViewEngine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class MainWindowFocusedValuesTest : public testing::Test {
protected:
    void SetUp() override { m_commands.registerWithQml(); }
    std::unique_ptr<QQuickItem> content() {
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Tamvelo
            Item {
                property QtObject importer: QtObject { property bool isShowingFileImporter: false }
                property QtObject library: QtObject {
                    property QtObject folderManagement: QtObject { property bool isShowingNewFolder: false }
                }
                MainWindowFocusedValues { fileImporter: importer; libraryViewModel: library }
            })",
                          QUrl(QStringLiteral("qrc:/tests/MainWindowFocusedValuesTest.qml")));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }
    static bool activate(QQuickWindow& window) {
        window.show();
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }

    MenuCommandSets m_commands;
    test::ViewEngine m_engine;
    QQuickWindow m_main;
    QQuickWindow m_other;
};

TEST_F(MainWindowFocusedValuesTest, PublishedWhileTheWindowIsActive) {
    auto item = content();
    ASSERT_TRUE(item);
    QObject* importer = item->property("importer").value<QObject*>();
    QObject* library = item->property("library").value<QObject*>();
    FocusedValues& values = m_commands.values;
    item->setParentItem(m_main.contentItem());
    EXPECT_EQ(values.libraryViewModel(), nullptr);  // not yet in front
    ASSERT_TRUE(activate(m_main));
    EXPECT_EQ(values.fileImporter(), importer);
    EXPECT_EQ(values.libraryViewModel(), library);

    // The library menu's items now reach this window.
    EXPECT_TRUE(m_commands.library.canCreateFolder());
    m_commands.library.importFile();
    m_commands.library.newFolder();
    EXPECT_TRUE(importer->property("isShowingFileImporter").toBool());
    EXPECT_TRUE(library->property("folderManagement").value<QObject*>()->property("isShowingNewFolder").toBool());

    ASSERT_TRUE(activate(m_other));
    EXPECT_EQ(values.fileImporter(), nullptr);
    EXPECT_FALSE(m_commands.library.canCreateFolder());
    ASSERT_TRUE(activate(m_main));
    EXPECT_EQ(values.libraryViewModel(), library);
    item.reset();  // the window's content ends
    EXPECT_EQ(values.fileImporter(), nullptr);
    EXPECT_EQ(values.libraryViewModel(), nullptr);
}

}  // namespace
}  // namespace tamvelo
