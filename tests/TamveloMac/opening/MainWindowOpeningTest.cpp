// The main window's opening routes: the route of a library deck by format, files from the
// import panel and dropped files, the external-app choice 1.5 s after a native open (on the
// manual clock, and never undone by a repeated choice), the viewer's deck built from library
// records and the cache, the browser's address rule, the way back to the library (also for a
// deck the library deleted), the floating bubble following slideshows, and the recent list.
#include "MainWindowOpeningFixture.h"

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

using Route = MacMainViewOpeningRoutes::Route;
using S = PresentationSoftware;

struct RouteCase {
    const char* name;
    SourceFormatDTO format;
    std::optional<QString> externalUrl;
    Route route;
};
TAMVELO_PRINT_CASE_BY_NAME(RouteCase)

class OpeningRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(OpeningRoutes, ByFormatAndWebAddress) {
    PresentationDTO deck;
    deck.sourceFormat = GetParam().format;
    deck.externalUrl = GetParam().externalUrl;
    EXPECT_EQ(MacMainViewOpeningRoutes::routeFor(deck), GetParam().route);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningRoutes,
    testing::Values(RouteCase{"pdf", SourceFormatDTO::pdf, std::nullopt, Route::viewer},
                    RouteCase{"pdfWithAddress", SourceFormatDTO::pdf, "https://example.com", Route::viewer},
                    RouteCase{"presentNative", SourceFormatDTO::presentNative, std::nullopt, Route::viewer},
                    RouteCase{"keynote", SourceFormatDTO::keynote, std::nullopt, Route::nativeApp},
                    RouteCase{"pptx", SourceFormatDTO::pptx, std::nullopt, Route::nativeApp},
                    RouteCase{"googleSlidesWithAddress", SourceFormatDTO::googleSlides, "https://docs.example.com/d/1",
                              Route::browser},
                    RouteCase{"canvaWithoutAddress", SourceFormatDTO::canva, std::nullopt, Route::viewer},
                    RouteCase{"urlWithEmptyAddress", SourceFormatDTO::url, "", Route::viewer},
                    RouteCase{"urlWithAddress", SourceFormatDTO::url, "https://deck.example.com", Route::browser}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    const char* path;
    std::optional<S> app;
};
TAMVELO_PRINT_CASE_BY_NAME(FileCase)

class NativeFiles : public testing::TestWithParam<FileCase> {};

TEST_P(NativeFiles, OpenInTheirOwnApplicationByExtension) {
    EXPECT_EQ(MacMainViewOpeningRoutes::nativeAppFor(QUrl::fromLocalFile(GetParam().path)), GetParam().app);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeFiles,
                         testing::Values(FileCase{"keyInCapitals", "/decks/Talk.KEY", S::keynote},
                                         FileCase{"pptx", "/decks/talk.pptx", S::powerpoint},
                                         FileCase{"ppt", "/decks/old.Ppt", S::powerpoint},
                                         FileCase{"pdf", "/decks/talk.pdf", std::nullopt},
                                         FileCase{"keyThenPdf", "/decks/talk.key.pdf", std::nullopt},
                                         FileCase{"noExtension", "/decks/key", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    const char* address;
    bool opens;
};
TAMVELO_PRINT_CASE_BY_NAME(AddressCase)

class WebAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddresses, OnlyHttpAndHttpsOpen) {
    EXPECT_EQ(MacMainViewOpeningRoutes::isOpenableWebAddress(QString::fromUtf8(GetParam().address)), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebAddresses,
                         testing::Values(AddressCase{"https", "https://docs.example.com/presentation/d/1", true},
                                         AddressCase{"httpUpperCase", "HTTP://deck.example.com", true},
                                         AddressCase{"file", "file:///etc/passwd", false},
                                         AddressCase{"javascript", "javascript:alert(1)", false},
                                         AddressCase{"customScheme", "tamvelo://join/abc", false},
                                         AddressCase{"ftp", "ftp://example.com/deck", false},
                                         AddressCase{"noHost", "https://", false},
                                         AddressCase{"empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

PresentationDTO accessed(const QString& name, const QDateTime& when) {
    PresentationDTO deck;
    deck.id = QUuid::createUuid();
    deck.name = name;
    deck.slideCount = name.size();
    deck.lastAccessedAt = when;
    return deck;
}

TEST(RecentPresentations, LatestFiveByLastAccessKeepingTheLibraryOrderOnTies) {
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QList<PresentationDTO> three{accessed("a", base), accessed("bb", base.addDays(2)), accessed("ccc", base.addDays(1))};
    QStringList names;
    for (const auto& entry : MacMainViewOpeningRoutes::recentPresentations(three)) names << entry.name;
    EXPECT_EQ(names, (QStringList{"bb", "ccc", "a"}));

    QList<PresentationDTO> twelve;
    for (int i = 0; i < 12; ++i) twelve << accessed(QString(QChar('a' + i)), base.addSecs(i % 6 * 60));
    twelve << accessed("never", QDateTime());
    const auto recent = MacMainViewOpeningRoutes::recentPresentations(twelve);
    names.clear();
    for (const auto& entry : recent) names << entry.name;
    // Minute 5 twice (f, l), minute 4 twice (e, k), then the first of minute 3 (d).
    EXPECT_EQ(names, (QStringList{"f", "l", "e", "k", "d"}));
    EXPECT_EQ(recent.first().id, twelve[5].id);
    EXPECT_EQ(recent.first().slideCount, 1);
}

class MainWindowOpeningTest : public test::MainWindowOpeningFixture {};

TEST_F(MainWindowOpeningTest, LibraryRecordsBecomeTheViewersDeckInSlideOrder) {
    PresentationDTO deck = libraryDeck(QStringLiteral("Quarterly"), SourceFormatDTO::pdf, 3);
    cache.saveThumbnail(QByteArray("thumb-2"), deck.id, 2);
    const QList<SlideDTO> slides{slide(deck, 3, QStringLiteral("Close")), slide(deck, 1, QString()),
                                slide(deck, 2, QStringLiteral("Early")), slide(deck, 2, QStringLiteral("Later"))};
    TamveloPresentation built = MacMainViewOpeningRoutes::viewerPresentation(deck, slides, cache);
    std::vector<qint64> numbers;
    for (const auto& s : built.slides) numbers.push_back(s.number);
    EXPECT_EQ(numbers, (std::vector<qint64>{1, 2, 2, 3}));
    EXPECT_EQ(built.notes, (std::map<qint64, QString>{{2, "Later"}, {3, "Close"}}));  // slide 1's are empty
    EXPECT_EQ(built.slides[1].thumbnailData, QByteArray("thumb-2"));
    EXPECT_FALSE(built.slides[0].thumbnailData);
    EXPECT_NE(built.slides[0].id, slides[1].id);
    EXPECT_FALSE(built.sourceURL);  // nothing cached yet
    EXPECT_EQ(built.sourceFormat, SourceFormat::pdf);

    EXPECT_EQ(MacMainViewOpeningRoutes::viewerSourceFormat(SourceFormatDTO::keynote), SourceFormat::keynote);
    EXPECT_EQ(MacMainViewOpeningRoutes::viewerSourceFormat(SourceFormatDTO::pptx), SourceFormat::pptx);
    EXPECT_EQ(MacMainViewOpeningRoutes::viewerSourceFormat(SourceFormatDTO::googleSlides), SourceFormat::pdf);
}

TEST_F(MainWindowOpeningTest, CachedPdfOpensInTheViewerAtOnceWithoutDownloading) {
    PresentationDTO deck = libraryDeck(QStringLiteral("Cached"), SourceFormatDTO::pdf, 4);
    cache.cacheSourceFile(pdfFile(QStringLiteral("cached.pdf"), 4), deck.id);
    opening.openPresentation(deck, {slide(deck, 1, QStringLiteral("Hello"))});
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(sections, QStringList{"home"});
    EXPECT_TRUE(control->isBuiltInViewerActive());
    EXPECT_EQ(control->totalSlides(), 4);  // the document's pages
    EXPECT_EQ(control->currentNotes(), QStringLiteral("Hello"));
}

TEST_F(MainWindowOpeningTest, UncachedPdfOpensAfterItsDownloadWhetherItWorkedOrNot) {
    for (bool fails : {false, true}) {
        sections.clear();
        PresentationDTO deck = libraryDeck(QStringLiteral("Remote"), SourceFormatDTO::pdf, 2);
        const QUrl source = pdfFile(QStringLiteral("remote.pdf"), 2);
        downloadBehaviour = [&](const PresentationDTO& d) {
            if (fails) throw std::runtime_error("offline");
            cache.cacheSourceFile(source, d.id);
        };
        opening.openPresentation(deck, {slide(deck, 1), slide(deck, 2)});
        ASSERT_TRUE(test::runUntil([&] { return !sections.isEmpty(); }));
        EXPECT_EQ(sections, QStringList{"home"});
        EXPECT_TRUE(control->isBuiltInViewerActive());
        EXPECT_EQ(control->presentationName(), QStringLiteral("Remote"));
        EXPECT_EQ(viewer->hasPdfDocument(), !fails);
    }
    EXPECT_EQ(downloads, 2);
}

TEST_F(MainWindowOpeningTest, KeynoteDeckOpensInKeynoteAndIsChosenOneAndAHalfSecondsLater) {
    PresentationDTO deck = libraryDeck(QStringLiteral("Keynote talk"), SourceFormatDTO::keynote);
    test::writeFile(m_dir.file("talk.key"), "keynote bytes");
    cache.cacheSourceFile(QUrl::fromLocalFile(m_dir.file("talk.key")), deck.id);
    opening.openPresentation(deck, {});
    ASSERT_EQ(openedWithDefaultApp.size(), 1);
    EXPECT_TRUE(openedWithDefaultApp.first().path().endsWith(".key"));
    EXPECT_EQ(sections, QStringList{"keynote"});
    clock.advance(1499ms);
    EXPECT_FALSE(control->selectedExternalApp());
    clock.advance(1ms);
    EXPECT_EQ(control->selectedExternalApp(), S::keynote);
    EXPECT_TRUE(control->isDetecting());
}

TEST_F(MainWindowOpeningTest, PowerPointDeckWhoseDownloadFailsOpensNothing) {
    PresentationDTO deck = libraryDeck(QStringLiteral("Offline"), SourceFormatDTO::pptx);
    downloadBehaviour = [](const PresentationDTO&) { throw std::runtime_error("network down"); };
    opening.openPresentation(deck, {});
    ASSERT_TRUE(test::runUntil([&] { return downloads == 1; }));
    clock.advance(2s);
    EXPECT_TRUE(openedWithDefaultApp.isEmpty());
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_FALSE(control->selectedExternalApp());

    // A download that works but leaves no source file opens nothing either.
    downloadBehaviour = {};
    opening.openPresentation(deck, {});
    ASSERT_TRUE(test::runUntil([&] { return downloads == 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(openedWithDefaultApp.isEmpty());
}

TEST_F(MainWindowOpeningTest, ChoosingTheAppAlreadyChosenKeepsIt) {
    control->selectExternalApp(S::powerpoint);
    ASSERT_EQ(control->selectedExternalApp(), S::powerpoint);
    opening.handleFileImport({QUrl::fromLocalFile(m_dir.file("slides.pptx"))});
    clock.advance(1500ms);
    EXPECT_EQ(control->selectedExternalApp(), S::powerpoint);
    MacMainViewOpeningRoutes::chooseExternalApp(*control, S::powerpoint);  // revisiting the section
    EXPECT_EQ(control->selectedExternalApp(), S::powerpoint);
    MacMainViewOpeningRoutes::chooseExternalApp(*control, S::keynote);
    EXPECT_EQ(control->selectedExternalApp(), S::keynote);
}

TEST_F(MainWindowOpeningTest, ImportSendsFilesByFormat) {
    const QUrl first = pdfFile(QStringLiteral("first.pdf"), 3);
    const QUrl second = pdfFile(QStringLiteral("second.pdf"), 2);
    const QUrl keynote = QUrl::fromLocalFile(m_dir.file("Pitch.KEY"));
    opening.handleFileImport({first, keynote, second});
    // The Keynote file and the second PDF go to their default applications.
    EXPECT_EQ(openedWithDefaultApp, (QList<QUrl>{keynote, second}));
    ASSERT_TRUE(test::runUntil([&] { return control->isBuiltInViewerActive(); }));
    EXPECT_EQ(viewer->presentation()->name, QStringLiteral("first"));
    EXPECT_EQ(control->totalSlides(), 3);
    EXPECT_EQ(sections, QStringList{"home"});
    clock.advance(1500ms);
    EXPECT_EQ(control->selectedExternalApp(), S::keynote);

    opening.handleFileImport({});  // nothing chosen
    EXPECT_EQ(openedWithDefaultApp.size(), 2);
}

TEST_F(MainWindowOpeningTest, DropImportsTheFirstFileIntoTheViewerOnly) {
    EXPECT_FALSE(opening.handleFileDrop({}));
    const QUrl dropped = pdfFile(QStringLiteral("dropped.pdf"), 2);
    const QUrl keynote = QUrl::fromLocalFile(m_dir.file("other.key"));
    EXPECT_TRUE(opening.handleFileDrop({dropped, keynote, pdfFile(QStringLiteral("third.pdf"), 1)}));
    ASSERT_TRUE(test::runUntil([&] { return control->isBuiltInViewerActive(); }));
    EXPECT_EQ(viewer->presentation()->name, QStringLiteral("dropped"));
    clock.advance(2s);
    EXPECT_TRUE(openedWithDefaultApp.isEmpty());
    EXPECT_FALSE(control->selectedExternalApp());

    // What is not a file address is ignored.
    opening.handleDroppedItem(QByteArray("https://example.com/deck.pdf"));
    opening.handleDroppedItem(QByteArray("not a url at all %%"));
    opening.handleDroppedItem(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->presentation()->name, QStringLiteral("dropped"));
}

// Only a file the viewer opened is uploaded; one it cannot open leaves the open deck where it
// was and uploads nothing, least of all the open deck under the dropped file's name.
TEST_F(MainWindowOpeningTest, OnlyAnImportThatOpenedIsUploaded) {
    const QUrl good = pdfFile(QStringLiteral("good.pdf"), 2);
    opening.handleDroppedItem(good.toEncoded());
    ASSERT_TRUE(test::runUntil([&] { return ingested.size() == 1; }));
    EXPECT_EQ(ingested.front(), (std::pair<QString, QUrl>{QStringLiteral("good"), good}));

    const QString corrupt = m_dir.file(QStringLiteral("corrupt.pdf"));
    const QString text = m_dir.file(QStringLiteral("notes.txt"));
    for (const QString& path : {corrupt, text}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a presentation");
    }
    for (const QString& path : {corrupt, text}) {
        opening.handleDroppedItem(QUrl::fromLocalFile(path).toEncoded());
        ASSERT_TRUE(test::runUntil([&] { return std::holds_alternative<ViewerState::Failed>(viewer->state().value); }));
        EXPECT_EQ(ingested.size(), 1) << path.toStdString();
        EXPECT_EQ(viewer->presentation()->name, QStringLiteral("good"));
    }
}

// An import while the built-in viewer presents goes to the library only: the audience window
// keeps its deck and the talk goes on.
TEST_F(MainWindowOpeningTest, AnImportWhilePresentingGoesToTheLibraryOnly) {
    const QUrl talk = pdfFile(QStringLiteral("talk.pdf"), 3);
    opening.handleDroppedItem(talk.toEncoded());
    ASSERT_TRUE(test::runUntil([&] { return control->isBuiltInViewerActive() && ingested.size() == 1; }));
    control->startPresentation();
    ASSERT_TRUE(viewer->isPresentationMode());
    control->nextSlide();

    const QUrl other = pdfFile(QStringLiteral("other.pdf"), 5);
    opening.handleFileImport({other});
    ASSERT_TRUE(test::runUntil([&] { return ingested.size() == 2; }));
    EXPECT_EQ(ingested.back(), (std::pair<QString, QUrl>{QStringLiteral("other"), other}));
    EXPECT_TRUE(viewer->isPresentationMode());
    EXPECT_EQ(viewer->presentation()->name, QStringLiteral("talk"));
    EXPECT_EQ(viewer->currentSlide(), 2);

    // A file nobody can present is refused there too, and the talk still goes on.
    const QString text = m_dir.file(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    opening.handleFileImport({QUrl::fromLocalFile(text)});
    QCoreApplication::processEvents();
    EXPECT_EQ(ingested.size(), 2);
    EXPECT_TRUE(viewer->isPresentationMode());
}

TEST_F(MainWindowOpeningTest, BrowserOpensOnlyWebPagesAddressFirst) {
    opening.openInBrowser(QStringLiteral("https://deck.example.com/talk"));
    EXPECT_EQ(sections, (QStringList{"url:https://deck.example.com/talk", "browser"}));
    sections.clear();
    opening.openInBrowser(QStringLiteral("file:///home/user/.ssh/id_rsa"));
    opening.openInBrowser(QStringLiteral("javascript:alert(1)"));
    EXPECT_TRUE(sections.isEmpty());

    PresentationDTO web = libraryDeck(QStringLiteral("Web"), SourceFormatDTO::googleSlides);
    web.externalUrl = QStringLiteral("https://docs.example.com/d/7");
    opening.openPresentation(web, {});
    EXPECT_EQ(sections, (QStringList{"url:https://docs.example.com/d/7", "browser"}));
}

TEST_F(MainWindowOpeningTest, ReturnToLibraryClosesTheViewerAndEndsTheLiveSession) {
    QSignalSpy ended(&opening, &MacMainViewOpeningRoutes::liveSessionEndRequested);
    loadDeck(5);
    ASSERT_TRUE(control->isBuiltInViewerActive());
    opening.returnToLibrary();
    EXPECT_FALSE(viewer->hasPresentation());
    EXPECT_FALSE(control->selectedExternalApp());
    EXPECT_EQ(control->currentSoftware(), S::unknown);
    EXPECT_EQ(control->totalSlides(), 0);
    EXPECT_EQ(ended.count(), 1);
}

// The library deleting the deck open in the viewer closes it as the way back does; deleting
// other decks leaves it open.
TEST_F(MainWindowOpeningTest, ADeletedDeckOpenInTheViewerCloses) {
    QSignalSpy ended(&opening, &MacMainViewOpeningRoutes::liveSessionEndRequested);
    const QUuid open = QUuid::createUuid();
    loadDeck(3, {}, open);
    opening.closeDeletedPresentations({QUuid::createUuid()});
    EXPECT_TRUE(viewer->hasPresentation());
    EXPECT_EQ(control->currentSoftware(), S::presentViewer);
    opening.closeDeletedPresentations({QUuid::createUuid(), open});
    EXPECT_FALSE(viewer->hasPresentation());
    EXPECT_EQ(control->currentSoftware(), S::unknown);
    EXPECT_EQ(control->totalSlides(), 0);
    EXPECT_EQ(ended.count(), 1);
    opening.closeDeletedPresentations({open});  // nothing open: nothing happens
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MainWindowOpeningTest, BubbleFollowsSlideshowsInOtherSoftwareOnly) {
    opening.handleSlideshowStateChange(true);  // unknown software: neither shown nor hidden
    EXPECT_FALSE(floating.isShowing());
    loadDeck(3);
    opening.handleSlideshowStateChange(true);  // our own viewer
    EXPECT_FALSE(floating.isShowing());

    workspace.setRunningApplications({RunningApplication{QStringLiteral("com.apple.iWork.Keynote"), 301,
                                                         QStringLiteral("Keynote"), true}});
    workspace.setOnScreenWindows({WindowInfo{301, WindowLayer::normal, QStringLiteral("Pitch.key"), QRectF(0, 0, 800, 600)}});
    MacMainViewOpeningRoutes::chooseExternalApp(*control, S::keynote);
    clock.advance(400ms);
    ASSERT_EQ(control->currentSoftware(), S::keynote);
    opening.handleSlideshowStateChange(true);
    opening.handleSlideshowStateChange(true);  // reported twice: one bubble
    ASSERT_TRUE(floating.isShowing());
    QQuickWindow* panel = floating.floatingPanel();
    opening.handleSlideshowStateChange(true);
    EXPECT_EQ(floating.floatingPanel(), panel);
    opening.handleSlideshowStateChange(false);
    EXPECT_FALSE(floating.isShowing());
}

}  // namespace
}  // namespace tamvelo
