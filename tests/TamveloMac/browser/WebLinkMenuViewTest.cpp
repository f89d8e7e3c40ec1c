// The context menu of a saved web link as the view draws it, over the library of a user of the
// stand-in: each entry of its move-to-folder submenu moves the link there for real.
#include "LibraryTestSupport.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/browser/WebLinksPageModel.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class WebLinkMenuViewTest : public test::ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        m_work = test::awaitTask(m_repos.folders->createFolder("Work", std::nullopt, "folder"));
        PresentationDTO::Insert insert;
        insert.userId = m_user.id();
        insert.name = QStringLiteral("Pitch");
        insert.sourceFormat = SourceFormatDTO::url;
        insert.externalUrl = QStringLiteral("https://example.com/pitch");
        m_link = test::awaitTask(m_repos.presentations->create(insert));
        test::awaitTask(m_library.lists().loadLibrary());
        m_page.setViewModel(&m_library);
    }

    std::optional<QUuid> linkFolder() const {
        for (const PresentationDTO& known : m_library.lists().presentations())
            if (known.id == m_link.id) return known.folderId;
        return QUuid();
    }
    // The submenu's entry for `action` (and `folder`), once the menu has been filled.
    static QQuickItem* submenuEntry(QObject* menu, LibraryMenu::Action action, const QString& folder) {
        const auto itemAt = [](QObject* of, int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(of, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* holder = itemAt(menu, i);
            QObject* submenu = holder ? holder->property("subMenu").value<QObject*>() : nullptr;
            if (!submenu) continue;
            for (int j = 0; j < submenu->property("count").toInt(); ++j) {
                QQuickItem* item = itemAt(submenu, j);
                const QVariantMap entry = item ? item->property("entry").toMap() : QVariantMap();
                if (entry.value("action").toInt() == int(action) && entry.value("folderId") == folder) return item;
            }
        }
        return nullptr;
    }

    test::TestUser m_user = test::makeSignedInUser("Web link menu");
    Repositories m_bundle{*m_user.client};
    test::TestCache m_cache{false};
    LibraryRepositories m_repos = LibraryRepositories::over(m_bundle, *m_user.client);
    LibraryViewModel m_library{m_repos, m_cache};
    WebLinksPageModel m_page;
    FolderDTO m_work;
    PresentationDTO m_link;
    test::ViewEngine m_engine;
};

TEST_F(WebLinkMenuViewTest, TheMoveSubmenuMovesTheLinkIntoTheChosenFolderAndBack) {
    QQmlComponent component(&m_engine, QmlTypes::view(QStringLiteral("browser/WebLinkContextMenu.qml")));
    std::unique_ptr<QObject> menu(component.createWithInitialProperties(
        {{"pageModel", QVariant::fromValue<QObject*>(&m_page)}, {"presentationId", upperUUIDString(m_link.id)}}));
    ASSERT_TRUE(menu) << component.errorString().toStdString();

    struct Step {
        const char* name;
        LibraryMenu::Action action;
        std::optional<QUuid> folder;
    };
    for (const Step& step : {Step{"moveToFolder", LibraryMenu::Action::MoveToFolder, m_work.id},
                             Step{"moveToRoot", LibraryMenu::Action::MoveToRoot, std::nullopt}}) {
        QMetaObject::invokeMethod(menu.get(), "rebuild");  // as the menu does when it opens
        QQuickItem* entry = submenuEntry(menu.get(), step.action, step.folder ? upperUUIDString(*step.folder) : QString());
        ASSERT_TRUE(entry) << step.name;
        EXPECT_TRUE(entry->property("enabled").toBool()) << step.name;
        QMetaObject::invokeMethod(entry, "triggered");
        ASSERT_TRUE(test::runUntil([&] { return linkFolder() == step.folder; }, 10000)) << step.name;
    }
    EXPECT_FALSE(m_library.lists().hasError());
}

}  // namespace
}  // namespace tamvelo
