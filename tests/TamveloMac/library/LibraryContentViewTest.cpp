// The library pane as the main window shows it, with a user's decks and folders made through
// the backend stand-in: the list with its folder rows and starred strip, a deck dragged with
// the mouse onto a folder row, the header's search field typed into, and a row's menu opened
// from the keyboard and by its accessible action.
#include "MainWindowFixture.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloMac/library/content/LibraryContentModel.h"
#include "TamveloData/UUIDString.h"
#include "support/AwaitTask.h"
#include "support/QuickItems.h"

#include <QAccessible>
#include <QQmlProperty>

#include <QQuickItem>
#include <QTest>

namespace tamvelo {
namespace {

class LibraryContentViewTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
        work = test::awaitTask(repos.folders->createFolder("Work", std::nullopt, "folder"));
        for (const char* name : {"Roadmap", "Review"}) {
            PresentationDTO::Insert insert;
            insert.userId = user.id();
            insert.name = QString::fromUtf8(name);
            insert.sourceFormat = SourceFormatDTO::pdf;
            test::awaitTask(repos.presentations->create(insert));
        }
    }

    // The visible items of one kind in the visual tree (views own their delegates only as
    // visual children), in the order found.
    QList<QQuickItem*> visible(const char* name) const {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == QLatin1String(name) && item->width() > 0) found << item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(mainItem);
        return found;
    }
    QQuickItem* row(const QString& name) const {
        for (QQuickItem* item : visible("libraryItemRow"))
            if (auto* model = item->property("model").value<QObject*>(); model && model->property("name").toString() == name)
                return item;
        return nullptr;
    }
    QUuid idOf(const QString& name) const {
        for (const PresentationDTO& p : libraryModel().lists().presentations())
            if (p.name == name) return p.id;
        return {};
    }
    std::optional<QUuid> folderOf(const QString& name) const {
        for (const PresentationDTO& p : libraryModel().lists().presentations())
            if (p.name == name) return p.folderId;
        return QUuid();
    }
    static QPoint centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 3, item->height() / 2)).toPoint(); }

    FolderDTO work;
};

TEST_F(LibraryContentViewTest, ListsDragsOntoAFolderAndSearches) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return libraryModel().lists().presentations().size() == 2 && !libraryModel().lists().isLoading(); }, 20000));
    ASSERT_TRUE(test::runUntil([&] { return visible("libraryItemRow").size() == 2 && visible("inlineFolderRow").size() == 1; }, 10000));
    EXPECT_FALSE(named("libraryLoadingSkeleton")->isVisible());
    EXPECT_FALSE(named("libraryEmptyState")->isVisible());
    EXPECT_TRUE(visible("starredCarousel").isEmpty());

    // The deck's row dragged onto the folder's row: the folder lights up, then takes the deck.
    QQuickItem* deck = row("Roadmap");
    ASSERT_TRUE(deck);
    QQuickItem* folder = visible("inlineFolderRow").first();
    const QPoint from = centre(deck), to = centre(folder);
    QTest::mousePress(shown.get(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 12; ++step) QTest::mouseMove(shown.get(), from + (to - from) * step / 12);
    auto* content = named<QObject>("libraryContentView")->property("content").value<LibraryContentModel*>();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->folderDropTargetId(), upperUUIDString(work.id));
    QTest::mouseRelease(shown.get(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(test::runUntil([&] { return folderOf("Roadmap") == work.id; }, 10000));
    EXPECT_TRUE(content->folderDropTargetId().isEmpty());
    ASSERT_TRUE(test::runUntil([&] { return named("libraryList")->property("count").toInt() == 1; }));
    EXPECT_EQ(QQmlProperty::read(visible("inlineFolderRow").first(), "itemCount").toInt(), 1);

    // In the folder, dragged onto the home crumb, it goes back to the top level.
    content->openFolder(upperUUIDString(work.id));
    ASSERT_TRUE(test::runUntil([&] { return row("Roadmap") != nullptr; }));
    auto* home = named<QQuickItem>("homeCrumb");
    ASSERT_TRUE(home && home->isVisible());
    const QPoint inFolder = centre(row("Roadmap")), crumb = home->mapToScene(QPointF(home->width() / 2, home->height() / 2)).toPoint();
    QTest::mousePress(shown.get(), Qt::LeftButton, {}, inFolder);
    for (int step = 1; step <= 12; ++step) QTest::mouseMove(shown.get(), inFolder + (crumb - inFolder) * step / 12);
    EXPECT_TRUE(content->breadcrumbDropTargeted());
    QTest::mouseRelease(shown.get(), Qt::LeftButton, {}, crumb);
    ASSERT_TRUE(test::runUntil([&] { return !folderOf("Roadmap"); }, 10000));
    content->goHome();
    ASSERT_TRUE(test::runUntil([&] { return named("libraryList")->property("count").toInt() == 2; }));
    content->runItemAction(upperUUIDString(idOf("Roadmap")), LibraryMenu::Action::MoveToFolder, upperUUIDString(work.id));
    ASSERT_TRUE(test::runUntil([&] { return folderOf("Roadmap") == work.id; }, 10000));

    // Starred, it shows in the strip above the rows.
    content->runItemAction(upperUUIDString(idOf("Roadmap")), LibraryMenu::Action::ToggleStar, {});
    ASSERT_TRUE(test::runUntil([&] { return visible("starredItemCard").size() == 1; }, 10000));

    // Typed into the search field: the deck in the folder is found, the folders step aside.
    auto* field = named<QQuickItem>("librarySearchField");
    ASSERT_TRUE(field);
    QTest::mouseClick(shown.get(), Qt::LeftButton, {}, field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
    for (const char key : std::string("road")) QTest::keyClick(shown.get(), key);
    ASSERT_TRUE(test::runUntil([&] { return libraryModel().lists().searchQuery() == "road"; }));
    ASSERT_TRUE(test::runUntil([&] { return named("libraryList")->property("count").toInt() == 1 && row("Roadmap"); }));
    EXPECT_TRUE(visible("inlineFolderRow").isEmpty());
    EXPECT_TRUE(visible("starredItemCard").isEmpty());
    ASSERT_EQ(visible("clearSearchButton").size(), 1);
}

// One click selects, and the page shows beside the list; in the grid a double click shows it in
// place of the header and the grid, and the bar's root crumb goes back. Nothing opens the deck.
TEST_F(LibraryContentViewTest, AClickSelectsAndTheGridsDoubleClickShowsThePage) {
    m_defaults.remove("presentationsViewMode");
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return visible("libraryItemRow").size() == 2; }, 20000));
    EXPECT_EQ(visible("selectItemState").size(), 1);
    EXPECT_TRUE(visible("presentationDetailView").isEmpty());

    QTest::mouseClick(shown.get(), Qt::LeftButton, {}, centre(row("Roadmap")));
    ASSERT_TRUE(test::runUntil([&] { return libraryModel().lists().selectedPresentationId() == idOf("Roadmap"); }));
    ASSERT_TRUE(test::runUntil([&] {
        const QList<QQuickItem*> names = visible("detailName");
        return names.size() == 1 && names.first()->property("text").toString() == "Roadmap";
    }));
    EXPECT_TRUE(visible("selectItemState").isEmpty());
    EXPECT_EQ(visible("libraryItemRow").size(), 2);
    EXPECT_EQ(view().appModeName(), "idle");  // nothing opened

    QMetaObject::invokeMethod(named("viewModeToggle"), "clicked");
    ASSERT_TRUE(test::runUntil([&] { return visible("libraryItemCard").size() == 2; }));
    EXPECT_TRUE(visible("presentationDetailView").isEmpty());
    QQuickItem* review = nullptr;
    for (QQuickItem* card : visible("libraryItemCard"))
        if (card->property("model").value<QObject*>()->property("name").toString() == "Review") review = card;
    ASSERT_TRUE(review);
    test::settle();  // the grid placed where it is drawn
    QTest::mouseDClick(shown.get(), Qt::LeftButton, {}, centre(review));
    auto* content = named<QObject>("libraryContentView")->property("content").value<LibraryContentModel*>();
    ASSERT_TRUE(test::runUntil([&] { return content->showingGridDetail() && visible("gridDetailBar").size() == 1; }));
    EXPECT_EQ(libraryModel().lists().selectedPresentationId(), idOf("Review"));
    EXPECT_TRUE(visible("librarySearchField").isEmpty());
    EXPECT_TRUE(visible("libraryItemCard").isEmpty());
    ASSERT_TRUE(test::runUntil([&] { return visible("presentationDetailView").size() == 1; }));
    EXPECT_EQ(view().appModeName(), "idle");  // nothing opened

    QQuickItem* crumb = named("gridDetailRootCrumb");
    QTest::mouseClick(shown.get(), Qt::LeftButton, {}, crumb->mapToScene(QPointF(crumb->width() / 2, crumb->height() / 2)).toPoint());
    ASSERT_TRUE(test::runUntil([&] { return !content->showingGridDetail() && visible("libraryItemCard").size() == 2; }));
    EXPECT_EQ(visible("librarySearchField").size(), 1);
    m_defaults.remove("presentationsViewMode");
}

// The starred strip takes room only where it shows: the speeches list of a user with starred
// decks and no starred speech starts at its top, and an empty folder's note stands below the
// strip instead of over it.
TEST_F(LibraryContentViewTest, TheStarredStripTakesRoomOnlyWhereItShows) {
    test::awaitTask(LibraryRepositories::over(bundle, *user.client).scripts->createScript("Talk", "Hello", std::nullopt));
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return visible("libraryItemRow").size() == 2; }, 20000));
    auto* content = named<QObject>("libraryContentView")->property("content").value<LibraryContentModel*>();
    ASSERT_TRUE(content);
    content->runItemAction(upperUUIDString(idOf("Roadmap")), LibraryMenu::Action::ToggleStar, {});
    ASSERT_TRUE(test::runUntil([&] { return visible("starredItemCard").size() == 1; }, 10000));

    view().setSelectedSectionText("scripts");
    ASSERT_TRUE(test::runUntil([&] { return visible("libraryItemRow").size() == 1 && visible("starredCarousel").isEmpty(); }, 10000));
    test::settle();
    QQuickItem* list = named("libraryList");
    EXPECT_LT(visible("libraryItemRow").first()->mapToItem(list, QPointF(0, 0)).y(), 20);

    view().setSelectedSectionText("all");
    content->openFolder(upperUUIDString(work.id));
    ASSERT_TRUE(test::runUntil([&] { return visible("folderEmptyState").size() == 1 && visible("starredItemCard").size() == 1; }));
    test::settle();
    QQuickItem* strip = visible("starredCarousel").first();
    const QRectF stripArea = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
    QQuickItem* note = visible("folderEmptyState").first()->childItems().first();  // what the note draws
    const QRectF noteArea = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
    EXPECT_GE(noteArea.top(), stripArea.bottom());
}

// A row's menu opens from the keyboard, by the Menu key or Shift+F10 while the row has it, and
// by the row's show-menu action, which assistive technologies find beside its press and focus
// actions; a secondary click still opens it too.
// One list shows the presentations and the speeches in turn: each shown row is one of the
// section's own, with its own name for assistive tools, however often the sections change and
// whichever rows the other section left to be used again, also after the list was hidden (the
// decks shown as a grid) with the decks' rows kept.
TEST_F(LibraryContentViewTest, EachSectionsListShowsOnlyItsOwnRows) {
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    for (const char* name : {"Opening talk", "Closing talk"})
        test::awaitTask(repos.scripts->createScript(QString::fromUtf8(name), "Hello", std::nullopt));
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    ASSERT_TRUE(test::runUntil([&] {
        return libraryModel().lists().presentations().size() == 2 && libraryModel().lists().scripts().size() == 2 &&
               !libraryModel().lists().isLoading();
    }, 20000));
    // "name (accessible name)" for each shown row.
    const auto rows = [&] {
        QStringList texts;
        for (QQuickItem* item : visible("libraryItemRow")) {
            const auto* model = item->property("model").value<QObject*>();
            texts << QStringLiteral("%1 (%2)").arg(model ? model->property("name").toString() : QString(),
                                                   QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name));
        }
        texts.sort();
        return texts;
    };
    const QStringList decks{"Review (Review)", "Roadmap (Roadmap)"};
    for (int round = 0; round < 4; ++round) {
        view().setPresentationsViewMode("list");
        view().setSelectedSectionText("all");
        ASSERT_TRUE(test::runUntil([&] { return rows() == decks; }, 10000)) << rows().join(", ").toStdString();
        // A search takes a row away and gives it back: the view keeps rows for reuse.
        libraryModel().lists().setSearchQuery("Road");
        ASSERT_TRUE(test::runUntil([&] { return rows() == QStringList{"Roadmap (Roadmap)"}; }, 10000));
        libraryModel().lists().setSearchQuery("");
        ASSERT_TRUE(test::runUntil([&] { return rows() == decks; }, 10000));
        // Every other round the list goes first (the decks shown as a grid), keeping its rows.
        if (round % 2 == 1) {
            view().setPresentationsViewMode("grid");
            ASSERT_TRUE(test::runUntil([&] { return rows().isEmpty(); }, 10000));
        }
        view().setSelectedSectionText("scripts");
        ASSERT_TRUE(test::runUntil([&] { return rows().size() == 2; }, 10000)) << rows().join(", ").toStdString();
        test::settle();
        const QStringList speeches = rows();
        ASSERT_EQ(speeches.size(), 2);
        EXPECT_TRUE(speeches[0].startsWith("Closing talk (Closing talk")) << speeches.join(", ").toStdString();
        EXPECT_TRUE(speeches[1].startsWith("Opening talk (Opening talk")) << speeches.join(", ").toStdString();
    }
}

TEST_F(LibraryContentViewTest, ARowsMenuOpensByKeyAndByItsAccessibleAction) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return visible("libraryItemRow").size() == 2; }, 20000));
    test::settle();
    QQuickItem* review = row("Review");
    ASSERT_TRUE(review);
    auto* menu = mainItem->findChild<QObject*>("libraryItemMenu");
    ASSERT_TRUE(menu);
    const auto opensFor = [&](const std::function<void()>& ask) {
        ask();
        const bool opened = test::runUntil([&] { return menu->property("opened").toBool(); }, 5000);
        const QString id = menu->property("itemId").toString();
        QMetaObject::invokeMethod(menu, "close");
        EXPECT_TRUE(test::runUntil([&] { return !menu->property("visible").toBool(); }, 5000));
        return opened ? id : QStringLiteral("<not opened>");
    };
    const QString reviewId = upperUUIDString(idOf("Review"));

    review->forceActiveFocus();
    EXPECT_EQ(opensFor([&] { QTest::keyClick(shown.get(), Qt::Key_Menu); }), reviewId);
    review->forceActiveFocus();
    EXPECT_EQ(opensFor([&] { QTest::keyClick(shown.get(), Qt::Key_F10, Qt::ShiftModifier); }), reviewId);
    EXPECT_EQ(opensFor([&] { QTest::mouseClick(shown.get(), Qt::RightButton, {}, centre(review)); }), reviewId);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(review);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::ListItem);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Review");
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction(),
                                                   QAccessibleActionInterface::setFocusAction()}));
    // It stands in the tree where Qt Quick puts it, where it is drawn.
    QAccessibleInterface* up = accessible->parent();
    ASSERT_TRUE(up);
    ASSERT_GE(up->indexOfChild(accessible), 0);
    EXPECT_EQ(up->child(up->indexOfChild(accessible)), accessible);
    const QPoint topLeft = shown->mapToGlobal(review->mapToScene(QPointF(0, 0)).toPoint());
    EXPECT_EQ(accessible->rect(), QRect(topLeft, QSize(int(review->width()), int(review->height()))));
    EXPECT_FALSE(accessible->state().invisible);

    EXPECT_EQ(opensFor([&] { actions->doAction(QAccessibleActionInterface::showMenuAction()); }), reviewId);
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(review->hasActiveFocus());
    EXPECT_TRUE(accessible->state().focused);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::runUntil([&] { return libraryModel().lists().selectedPresentationId() == idOf("Review"); }));
}

// What a screen reader finds of the grid and the list is what they show: the cards and rows the
// accessibility tree calls showing are the listed decks, each once, and its hit test where no
// card or row lies now answers none, after a folder opens, the way back home and a search.
TEST_F(LibraryContentViewTest, TheTreeHoldsOnlyTheShownCardsAndRows) {
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    PresentationDTO::Insert filed;
    filed.userId = user.id();
    filed.name = "Filed";
    filed.folderId = work.id;
    test::awaitTask(repos.presentations->create(filed));
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return libraryModel().lists().presentations().size() == 3 && !libraryModel().lists().isLoading(); }, 20000));
    auto* content = named<QObject>("libraryContentView")->property("content").value<LibraryContentModel*>();
    ASSERT_TRUE(content);
    for (const QString mode : {"grid", "list"}) {
        SCOPED_TRACE(mode.toStdString());
        const QLatin1String kind(mode == "grid" ? "libraryItemCard" : "libraryItemRow");
        view().setPresentationsViewMode(mode);
        const auto count = [&] { return named(mode == "grid" ? "libraryGrid" : "libraryList")->property("count").toInt(); };
        // The items of the kind the tree calls showing, whether or not the scene shows them.
        const auto inTree = [&] {
            QList<QQuickItem*> found;
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (item->objectName() == kind && !QAccessible::queryAccessibleInterface(item)->state().invisible) found << item;
                for (QQuickItem* child : item->childItems()) walk(child);
            };
            walk(mainItem);
            return found;
        };
        const auto names = [&] {
            QStringList texts;
            for (QQuickItem* item : inTree()) texts << QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name);
            texts.sort();
            return texts;
        };
        // The card or row the tree's hit test answers at a point of the scene, down to its
        // deepest element, as a screen reader's pointer asks; empty where none lies.
        const auto hitAt = [&](const QPoint& point) {
            const QPoint global = shown->mapToGlobal(point);
            QAccessibleInterface* hit = QAccessible::queryAccessibleInterface(shown.get());
            while (QAccessibleInterface* child = hit ? hit->childAt(global.x(), global.y()) : nullptr) hit = child;
            for (QAccessibleInterface* up = hit; up; up = up->parent())
                if (up->object() && up->object()->objectName() == kind) return up->text(QAccessible::Name);
            return QString();
        };
        const auto centres = [&] {
            QHash<QString, QPoint> found;
            for (QQuickItem* item : inTree())
                found.insert(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name),
                             item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            return found;
        };
        const QStringList home{"Review", "Roadmap"};
        ASSERT_TRUE(test::runUntil([&] { return names() == home; }, 10000)) << names().join(", ").toStdString();
        test::settle();
        const QHash<QString, QPoint> atHome = centres();

        content->openFolder(upperUUIDString(work.id));
        ASSERT_TRUE(test::runUntil([&] { return count() == 1 && names() == QStringList{"Filed"}; }, 10000))
            << names().join(", ").toStdString();
        test::settle();
        const QPoint filedAt = centres().value("Filed");
        for (const QPoint& point : atHome)
            if ((point - filedAt).manhattanLength() > 20) {
                EXPECT_EQ(hitAt(point), QString()) << point.x() << "," << point.y();
            }

        // Back by the home crumb, then a search that finds one deck.
        auto* crumb = named<QQuickItem>("homeCrumb");
        ASSERT_TRUE(crumb && test::runUntil([&] { return crumb->isVisible() && crumb->width() > 0; }));
        test::settle();
        QTest::mouseClick(shown.get(), Qt::LeftButton, {}, crumb->mapToScene(QPointF(crumb->width() / 2, crumb->height() / 2)).toPoint());
        EXPECT_TRUE(test::runUntil([&] { return count() == 2 && names() == home; }, 10000)) << names().join(", ").toStdString();
        libraryModel().lists().setSearchQuery("Road");
        ASSERT_TRUE(test::runUntil([&] { return count() == 1 && names() == QStringList{"Roadmap"}; }, 10000))
            << names().join(", ").toStdString();
        test::settle();
        const QHash<QString, QPoint> searched = centres();
        for (const QPoint& point : atHome)
            if ((point - searched.value("Roadmap")).manhattanLength() > 20) {
                EXPECT_EQ(hitAt(point), QString()) << point.x() << "," << point.y();
            }
        libraryModel().lists().setSearchQuery("");
    }
    m_defaults.remove("presentationsViewMode");
}

// The header's starred toggle keeps its name, "Starred", and tells assistive tools whether it is
// on by its checked state; the name says what it shows, not the menu's "Remove Star".
TEST_F(LibraryContentViewTest, TheStarredToggleSaysItIsOnByItsState) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return named("starredToggle") && named("starredToggle")->isVisible(); }, 20000));
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(named("starredToggle"));
    ASSERT_TRUE(toggle);
    for (const bool on : {false, true, false}) {
        EXPECT_EQ(toggle->text(QAccessible::Name), "Starred") << on;
        EXPECT_TRUE(toggle->state().checkable);
        EXPECT_EQ(toggle->state().checked, on);
        QMetaObject::invokeMethod(named("starredToggle"), "clicked");
    }
}

// Each panel keeps its own layout under its own key; anything but "grid" or "list" (letter case
// counts) reads as the list. The header's toggle flips the shown panel's only.
TEST_F(LibraryContentViewTest, EachPanelStoresItsOwnViewMode) {
    const struct {
        QVariant stored;
        QString mode;
    } cases[] = {{QVariant(), "list"}, {"grid", "grid"}, {"list", "list"}, {"Grid", "list"}, {"tiles", "list"}, {3, "list"}};
    for (const auto& c : cases) {
        if (c.stored.isValid()) m_defaults.set("presentationsViewMode", c.stored);
        else m_defaults.remove("presentationsViewMode");
        EXPECT_EQ(view().presentationsViewMode(), c.mode) << c.stored.toString().toStdString();
    }
    m_defaults.remove("presentationsViewMode");
    m_defaults.remove("scriptsViewMode");

    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] { return named("libraryList") && named("libraryList")->isVisible(); }, 20000));
    auto* toggle = named("viewModeToggle");
    ASSERT_TRUE(toggle);
    QMetaObject::invokeMethod(toggle, "clicked");
    EXPECT_EQ(m_defaults.value("presentationsViewMode").toString(), "grid");
    EXPECT_FALSE(m_defaults.value("scriptsViewMode").isValid());
    ASSERT_TRUE(test::runUntil([&] { return named("libraryGrid")->isVisible(); }));
    view().setSelectedSectionText("scripts");
    EXPECT_EQ(view().scriptsViewMode(), "list");
    ASSERT_TRUE(test::runUntil([&] { return !named("libraryGrid")->isVisible(); }));
}

}  // namespace
}  // namespace tamvelo
