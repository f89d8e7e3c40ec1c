// The presentation page, the add-web-presentation sheet, the home page and the folder sheet as
// the program shows them, in the main window over the stand-in: the window's one way to a
// presentation's page and the ways out of it, the home page's address field, the add menu's
// sheet; each without a QML warning. Pictures for people to look at: screenshots/
// library-detail.png, library-add-url.png and home.png.
#include "MainWindowFixture.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/UUIDString.h"
#include "support/AwaitTask.h"
#include "support/ImageChecks.h"
#include "support/BackendStandIn.h"
#include "support/QuickItems.h"
#include "TamveloMac/library/deckpage/PresentationDetailPage.h"

#include <QAccessible>
#include <QTest>

namespace tamvelo {
namespace {

class LibraryDetailViewsTest : public test::MainWindowFixture {
protected:
    QQuickItem* find(QQuickWindow& window, const char* name) const {
        return test::findItem(window.contentItem(), QString::fromLatin1(name));
    }
    void capture(QQuickWindow& window, const char* name) {
        // A pane that just came to the front fades in.
        EXPECT_TRUE(test::runUntil([&] {
            auto* pane = qvariant_cast<QQuickItem*>(find(window, "contentPane")->property("item"));
            return pane && pane->opacity() == 1.0;
        }));
        test::settle();
        const QImage image = window.grabWindow();
        EXPECT_TRUE(image.save(screenshotPath(QString::fromLatin1(name)))) << name;
        EXPECT_GT(test::distinctColours(image), 8) << name;
    }
    LibraryRepositories repos() { return LibraryRepositories::over(bundle, *user.client); }
    PresentationDTO makeDeck(const QString& name, int slideCount = 0) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = name;
        insert.sourceFormat = SourceFormatDTO::pdf;
        const PresentationDTO deck = test::awaitTask(repos().presentations->create(insert));
        QList<SlideDTO::Insert> slides;
        for (int number = 1; number <= slideCount; ++number) {
            SlideDTO::Insert slide;
            slide.presentationId = deck.id;
            slide.slideNumber = number;
            slides << slide;
        }
        if (!slides.isEmpty()) test::awaitTask(repos().slides->createSlides(slides));
        return deck;
    }
    void load() {
        libraryModel().lists().startLoadLibrary();
        ASSERT_TRUE(test::runUntil([&] { return !libraryModel().lists().isLoading(); }, 20000));
    }
};

TEST_F(LibraryDetailViewsTest, TheWindowShowsTheSelectedPresentationsPageBesideTheList) {
    const PresentationDTO deck = makeDeck(QStringLiteral("Quarterly review"));
    makeDeck(QStringLiteral("Other"));
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    EXPECT_EQ(view().selectedSectionText(), "home");

    // From another section the page brings the presentations forward, beside the list.
    const QString id = upperUUIDString(deck.id);
    view().showPresentationDetail(id);
    test::settle();
    EXPECT_EQ(view().selectedSectionText(), "all");
    EXPECT_EQ(libraryModel().lists().selectedPresentationId(), deck.id);
    ASSERT_TRUE(test::runUntil([&] {
        QQuickItem* name = find(*shown, "detailName");
        return name && name->isVisible() && name->property("text").toString() == "Quarterly review";
    }));
    EXPECT_TRUE(find(*shown, "presentationDetailView")->isVisible());
    EXPECT_TRUE(find(*shown, "libraryList")->isVisible());
    EXPECT_FALSE(find(*shown, "selectItemState")->isVisible());
    capture(*shown, "library-detail.png");

    // Another presentations section keeps the selection and its page.
    view().setSelectedSectionText(QStringLiteral("recent"));
    view().showPresentationDetail(id);
    EXPECT_EQ(view().selectedSectionText(), "recent");
    test::settle();
    EXPECT_TRUE(find(*shown, "presentationDetailView")->isVisible());
    // No selection: the placeholder asks for one.
    libraryModel().lists().setSelectedPresentationId(std::nullopt);
    ASSERT_TRUE(test::runUntil([&] { return find(*shown, "selectItemState")->isVisible(); }));
    EXPECT_FALSE(find(*shown, "presentationDetailView")->isVisible());
    // An id the library does not hold, or none, selects nothing.
    view().showPresentationDetail(QStringLiteral("not an id"));
    EXPECT_FALSE(libraryModel().lists().selectedPresentationId());
}

// The page's lower part (links and speeches) follows the slides: moving from a deck whose page
// lists a link and a speech to one with more rows of slides takes its rows away while the
// slides move it, at two widths of the window. The page lives on and shows each deck's own.
TEST_F(LibraryDetailViewsTest, ThePageLivesOnWhileItsRowsGoAndTheSlidesMoveThem) {
    const PresentationDTO linked = makeDeck(QStringLiteral("Linked"), 3);
    const PresentationDTO longer = makeDeck(QStringLiteral("Longer"), 9);
    PresentationLinkDTO::Insert link;
    link.presentationId = linked.id;
    link.url = QStringLiteral("https://example.com/handout");
    link.title = QStringLiteral("Handout");
    test::awaitTask(repos().links->addLink(link));
    test::awaitTask(repos().scripts->createScript(QStringLiteral("Opening remarks"), QStringLiteral("Good morning."),
                                                  linked.id, TeleprompterSettingsDTO{}));
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    const PresentationDetail& detail = libraryModel().detail();
    struct Visit {
        PresentationDTO deck;
        int slides;
        int rows;  // links, and speeches
    };
    for (const int width : {1100, 1600}) {
        shown->resize(width, 760);
        mainItem->setSize(QSizeF(width, 760));
        for (int round = 0; round < 3; ++round) {
            for (const Visit& visit : {Visit{linked, 3, 1}, Visit{longer, 9, 0}}) {
                libraryModel().lists().setSelectedPresentationId(visit.deck.id);
                // The rows gone are deleted before the next frame, as after a click.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(test::runUntil([&] {
                    return detail.selectedPresentationSlides().size() == visit.slides &&
                           detail.selectedPresentationLinks().size() == visit.rows &&
                           detail.selectedPresentationScripts().size() == visit.rows;
                })) << width << " " << visit.deck.name.toStdString();
                test::settle();
                QQuickItem* slides = find(*shown, "detailSlides");
                ASSERT_TRUE(slides);
                EXPECT_EQ(slides->property("count").toInt(), visit.slides);
            }
        }
    }
}

// The page's lower part stands where the slides end, for assistive tools too: after the window
// widened and the slides took fewer rows, while it lies out of view, it is where scrolling to it
// shows it.
TEST_F(LibraryDetailViewsTest, ThePagesLowerPartStandsWhereTheSlidesEndBeforeItIsScrolledTo) {
    const PresentationDTO deck = makeDeck(QStringLiteral("Long"), 45);
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    libraryModel().lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return find(*shown, "detailSlides") && find(*shown, "detailAddLinkButton"); }));
    QQuickItem* slides = find(*shown, "detailSlides");
    QQuickItem* add = find(*shown, "detailAddLinkButton");
    auto* content = qvariant_cast<QQuickItem*>(slides->property("contentItem"));
    // The grid holds its rows anew once its extent changed and is more than its header and footer.
    const auto rowsIn = [&](qreal before) {
        return test::runUntil([&] {
            const qreal extent = slides->property("contentHeight").toDouble();
            const auto* header = qvariant_cast<QQuickItem*>(slides->property("headerItem"));
            const auto* footer = qvariant_cast<QQuickItem*>(slides->property("footerItem"));
            return header && footer && extent != before && extent > header->height() + footer->height() + 1;
        });
    };
    ASSERT_TRUE(rowsIn(0));
    const qreal narrowExtent = slides->property("contentHeight").toDouble();
    shown->resize(1600, 760);
    mainItem->setSize(QSizeF(1600, 760));
    ASSERT_TRUE(rowsIn(narrowExtent));
    test::settle();
    const qreal unseen = add->mapToItem(content, QPointF(0, 0)).y();
    EXPECT_GT(add->mapToScene(QPointF(0, 0)).y(), shown->height());  // below the page's fold
    QMetaObject::invokeMethod(slides, "positionViewAtEnd");
    test::settle();
    EXPECT_LT(add->mapToScene(QPointF(0, 0)).y(), shown->height());
    EXPECT_NEAR(add->mapToItem(content, QPointF(0, 0)).y(), unseen, 1);
}

// Each cell of the page's slides shows its own slide of the deck shown, from the page's top: after
// another deck's page scrolled to its end, and after the page went (no deck selected) and came
// back. The cells made for one deck are used again for the next.
TEST_F(LibraryDetailViewsTest, EachSlideCellShowsItsOwnSlideAfterThePageCameBackWithAnotherDeck) {
    const PresentationDTO first = makeDeck(QStringLiteral("First"), 30);
    const PresentationDTO second = makeDeck(QStringLiteral("Second"), 30);
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    const PresentationDetail& detail = libraryModel().detail();
    // "n: slide m of deck" for each cell in the grid, in the grid's order.
    const auto cells = [&] {
        QStringList shownCells;
        QQuickItem* slides = find(*shown, "detailSlides");
        if (!slides || !slides->isVisible()) return shownCells;
        auto* content = qvariant_cast<QQuickItem*>(slides->property("contentItem"));
        QList<QQuickItem*> drawn;
        for (QQuickItem* cell : content->childItems())
            if (cell->isVisible() && cell->property("index").isValid() && cell->property("index").toInt() >= 0) drawn << cell;
        std::sort(drawn.begin(), drawn.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->property("index").toInt() < b->property("index").toInt(); });
        for (QQuickItem* cell : drawn) {
            const auto images = cell->findChildren<QQuickItem*>();
            QString source;
            for (QQuickItem* image : images)
                if (image->inherits("QQuickImage")) source = image->property("source").toString();
            shownCells << QStringLiteral("%1: %2 %3").arg(cell->property("index").toInt() + 1).arg(cell->property("label").toString(), source);
        }
        return shownCells;
    };
    const auto pageModelIdIs = [&](const PresentationDTO& deck) {
        return detail.selectedPresentation() && detail.selectedPresentation()->id == deck.id;
    };
    // What each drawn cell should show: its own slide of `deck`, by its place in the grid.
    const auto expected = [&](const PresentationDTO& deck, const QStringList& drawn) {
        QStringList want;
        for (const QString& cell : drawn)
            want << QStringLiteral("%1: Slide %1 image://slidethumbnail/%2/%1?r=%3")
                        .arg(cell.section(QLatin1Char(':'), 0, 0))
                        .arg(upperUUIDString(deck.id))
                        .arg(detail.thumbnailRevision());
        return want;
    };
    // Each deck's page from its top, scrolled to its end before the next; the page goes (no
    // deck selected) before the last one.
    struct Visit {
        PresentationDTO deck;
        bool fromNone;
    };
    for (const Visit& visit : {Visit{first, false}, Visit{second, false}, Visit{first, true}}) {
        if (visit.fromNone) {
            libraryModel().lists().setSelectedPresentationId(std::nullopt);
            ASSERT_TRUE(test::runUntil([&] { return find(*shown, "selectItemState")->isVisible(); }));
            test::settle();
        }
        libraryModel().lists().setSelectedPresentationId(visit.deck.id);
        ASSERT_TRUE(test::runUntil([&] {
            return detail.selectedPresentationSlides().size() == 30 && pageModelIdIs(visit.deck) && cells().size() > 4;
        }));
        test::settle();
        const QStringList drawn = cells();
        EXPECT_EQ(drawn.join('\n'), expected(visit.deck, drawn).join('\n')) << visit.deck.name.toStdString();
        EXPECT_TRUE(drawn.value(0).startsWith("1: ")) << drawn.value(0).toStdString();  // from the top
        QMetaObject::invokeMethod(find(*shown, "detailSlides"), "positionViewAtEnd");
        test::settle();
        const QStringList scrolled = cells();
        EXPECT_EQ(scrolled.join('\n'), expected(visit.deck, scrolled).join('\n')) << visit.deck.name.toStdString();
    }
}

// What is typed into the page's new-link fields stays there until Add: while the library loads
// again, also when a reload lists the deck only a moment later (its page empty in between), and
// when the address came in other than by keys (an input method, a paste, assistive tools) and
// the title is typed after it.
TEST_F(LibraryDetailViewsTest, TheNewLinksTypedAddressOutlivesAReloadOfTheLibrary) {
    const PresentationDTO deck = makeDeck(QStringLiteral("Linked"), 2);
    makeDeck(QStringLiteral("Other"));
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    libraryModel().lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return find(*shown, "detailLinkURLField") && find(*shown, "detailLinkTitleField"); }));
    test::settle();
    QQuickItem* address = find(*shown, "detailLinkURLField");
    QQuickItem* title = find(*shown, "detailLinkTitleField");
    auto* page = find(*shown, "presentationDetailView")->findChild<PresentationDetailPage*>();
    const auto typeInto = [&](QQuickItem* field, const QString& text) {
        field->forceActiveFocus();
        for (const QChar ch : text) QTest::keyClick(shown.get(), ch.toLatin1());
    };
    const auto both = [&] { return address->property("text").toString() + " | " + title->property("text").toString(); };

    typeInto(address, QStringLiteral("example.com/notes"));
    load();
    libraryModel().lists().setSelectedPresentationId(deck.id);
    test::settle();
    EXPECT_EQ(both(), "example.com/notes | ");
    // A reload that lists the deck a moment later.
    const QList<PresentationDTO> listed = libraryModel().lists().presentations();
    QList<PresentationDTO> without = listed;
    without.removeIf([&](const PresentationDTO& p) { return p.id == deck.id; });
    libraryModel().lists().setPresentations(without);
    test::awaitTask(libraryModel().detail().loadPresentationDetail(deck.id));
    libraryModel().lists().setPresentations(listed);
    test::awaitTask(libraryModel().detail().loadPresentationDetail(deck.id));
    test::settle();
    typeInto(title, QStringLiteral("Notes"));
    EXPECT_EQ(both(), "example.com/notes | Notes");

    // Put in without keys, then the title typed.
    QMetaObject::invokeMethod(address, "clear");
    QMetaObject::invokeMethod(title, "clear");
    QMetaObject::invokeMethod(address, "insert", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("example.com/handout")));
    typeInto(title, QStringLiteral("Handout"));
    EXPECT_EQ(both(), "example.com/handout | Handout");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->linkAddress(), "example.com/handout");
}

// While an added link waits on a stalled backend the page says it is saving, beside the greyed
// Add button; once the backend answers the note goes and the button takes presses again.
TEST_F(LibraryDetailViewsTest, AnAddInFlightSaysSo) {
    const PresentationDTO deck = makeDeck(QStringLiteral("Linked"), 1);
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    libraryModel().lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return find(*shown, "detailAddLinkButton") && find(*shown, "detailLinkURLField"); }));
    QQuickItem* add = find(*shown, "detailAddLinkButton");
    QQuickItem* note = find(*shown, "detailLinkSaving");
    auto* page = find(*shown, "presentationDetailView")->findChild<PresentationDetailPage*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(test::runUntil([&] { return page->presentationId() == upperUUIDString(deck.id); }));
    page->setLinkAddress(QStringLiteral("example.com/notes"));
    struct Resume {
        ~Resume() { test::BackendStandIn::shared().pauseGateway(false); }
    } resume;
    test::BackendStandIn::shared().pauseGateway(true);
    ASSERT_TRUE(page->addLink());
    test::settle();
    EXPECT_FALSE(add->isEnabled());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(note)->text(QAccessible::Name), "Saving…");
    test::BackendStandIn::shared().pauseGateway(false);
    ASSERT_TRUE(test::runUntil([&] { return !page->isAddingLink(); }, 20000));
    test::settle();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(note->isVisible());
}

// In Arabic the numbers under the page's slides are written in Arabic digits, as its other
// numbers are.
TEST_F(LibraryDetailViewsTest, SlideNumbersTakeTheLanguagesDigits) {
    const PresentationDTO deck = makeDeck(QStringLiteral("Numbered"), 2);
    load();
    m_localization->setLocale("ar");
    struct BackToEnglish {
        LocalizationEnvironment& localization;
        ~BackToEnglish() { localization.setLocale("en"); }
    } backToEnglish{*m_localization};
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    libraryModel().lists().setSelectedPresentationId(deck.id);
    const auto numbers = [&] {
        QStringList texts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == QLatin1String("detailSlideNumber")) texts << item->property("text").toString();
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(shown->contentItem());
        texts.sort();
        return texts;
    };
    const QStringList arabic{QString::fromUtf8("\u0661"), QString::fromUtf8("\u0662")};
    EXPECT_TRUE(test::runUntil([&] { return numbers() == arabic; })) << numbers().join(", ").toStdString();
}

TEST_F(LibraryDetailViewsTest, TheHomeAddressFieldOpensTheTrimmedAddressInTheBrowser) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    test::settle();
    QQuickItem* home = find(*shown, "homeView");
    ASSERT_TRUE(home);
    capture(*shown, "home.png");
    QQuickItem* field = find(*shown, "homeURLField");
    ASSERT_TRUE(field);
    field->setProperty("text", QStringLiteral("   "));
    QMetaObject::invokeMethod(home, "submitAddress");
    EXPECT_EQ(field->property("text").toString(), "   ");
    EXPECT_EQ(view().selectedSectionText(), "home");
    // The browser takes the address as soon as it shows, and clears it.
    QStringList asked;
    QObject listening;
    QObject::connect(&view(), &MacMainView::flagsChanged, &listening, [&] {
        if (!view().browserInitialURLText().isEmpty()) asked << view().browserInitialURLText();
    });
    field->setProperty("text", QStringLiteral("  example.com/deck \n"));
    QMetaObject::invokeMethod(home, "submitAddress");
    EXPECT_EQ(asked, QStringList{"example.com/deck"});
    EXPECT_EQ(view().selectedSectionText(), "browser");
}

TEST_F(LibraryDetailViewsTest, TheAddMenuOpensTheAddWebPresentationSheet) {
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    libraryModel().webDecks().setIsShowingAddURLSheet(true);
    test::settle();
    QQuickItem* field = find(*shown, "addURLField");
    ASSERT_TRUE(field);
    field->setProperty("text", QStringLiteral("docs.google.com/presentation/d/abc"));
    test::settle();
    EXPECT_TRUE(find(*shown, "platformBadge")->isVisible());
    EXPECT_TRUE(find(*shown, "addSheetAddButton")->isEnabled());
    capture(*shown, "library-add-url.png");
    field->setProperty("text", QStringLiteral("ftp://example.com"));
    test::settle();
    EXPECT_FALSE(find(*shown, "platformBadge")->isVisible());
    EXPECT_FALSE(find(*shown, "addSheetAddButton")->isEnabled());
    QMetaObject::invokeMethod(find(*shown, "addSheetCancelButton"), "clicked");
    test::settle();
    EXPECT_FALSE(libraryModel().webDecks().isShowingAddURLSheet());
    EXPECT_FALSE(find(*shown, "addURLField"));
}

TEST_F(LibraryDetailViewsTest, TheNewFolderSheetCapsTheNameSavesOnlyANonBlankOneAndClosesOnceSaved) {
    load();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setSelectedSectionText(QStringLiteral("all"));
    libraryModel().folderManagement().setIsShowingNewFolder(true);
    test::settle();
    QQuickItem* field = find(*shown, "folderNameField");
    QQuickItem* save = find(*shown, "confirmFolderButton");
    ASSERT_TRUE(field && save);
    EXPECT_FALSE(save->isEnabled());
    field->setProperty("text", QStringLiteral("  \n"));
    EXPECT_FALSE(save->isEnabled());
    field->setProperty("text", QString(60, u'x'));
    EXPECT_EQ(field->property("text").toString(), QString(50, u'x'));
    EXPECT_TRUE(save->isEnabled());
    field->setProperty("text", QStringLiteral(" Talks "));
    QMetaObject::invokeMethod(save, "clicked");
    // Up until the library has answered.
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(libraryModel().folderManagement().isShowingNewFolder());
    ASSERT_TRUE(test::runUntil([&] { return libraryModel().lists().folders().size() == 1; }));
    EXPECT_EQ(libraryModel().lists().folders().first().name, "Talks");
    EXPECT_EQ(libraryModel().lists().folders().first().icon, "folder.fill");
    test::settle();
    EXPECT_FALSE(libraryModel().folderManagement().isShowingNewFolder());
}

}  // namespace
}  // namespace tamvelo
