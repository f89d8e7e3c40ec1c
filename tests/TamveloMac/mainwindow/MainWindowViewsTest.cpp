// The main window's views load without QML warnings, in every pane, and show what the window's
// logic decides.
#include "MainWindowFixture.h"

#include <QQuickItem>

namespace tamvelo {
namespace {

class MainWindowViewsTest : public test::MainWindowFixture {};

TEST_F(MainWindowViewsTest, EveryPaneLoadsWithoutWarnings) {
    auto shown = showMainView();
    ASSERT_TRUE(test::runUntil([&] { return !libraryModel().lists().isLoading(); }, 15000));
    for (const char* section : {"home", "browser", "keynote", "powerpoint", "all", "starred", "recent", "scripts",
                                "sharedWithMe", "home"}) {
        view().setSelectedSectionText(QString::fromLatin1(section));
        QCoreApplication::processEvents();
        auto* pane = named("contentPane");
        ASSERT_TRUE(pane);
        EXPECT_TRUE(pane->property("item").value<QObject*>()) << section;
    }
}

}  // namespace
}  // namespace tamvelo
