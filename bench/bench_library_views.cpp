// The library's views on a large library, drawn offscreen in the signed-in main window (the test
// fixture's assembly: a real view model over one user of a private stand-in, the application's
// own QML module). The user has 5,000 decks (one in ten in one of 40 folders) and 500 speeches.
//  - search_keystroke_p95_ms: one character typed into the header's search field (keys sent to
//    the window; the field has the focus) until the list's rows changed and the window's next
//    polish and sync (afterSynchronizing, stamped as the window emits it) ran, the list laid out;
//    30 keystrokes, typing "2" after "Deck 4" (1,111 rows to 111) and deleting it in turns.
//    Standard error also gives the time to the frame's swap, painting included.
//  - open_detail_ms: MainView.showPresentationDetail on a 200-slide deck (slide rows in the
//    stand-in, the first 12 thumbnails in the local cache) until the page's slide grid holds
//    the 200 slides, every shown cell with a cached thumbnail has its image decoded, and the
//    window drew the frame after it. A 3-slide deck's page is opened first, as a running
//    program has loaded the page's types long before.
//  - peak_rss_mb: the process's peak resident size (getrusage, over the whole run) after
//    scrolling the whole grid of the top level (4,500 cards), one viewport a step, each step drawn.
// Only these three lines go to standard output, peak_rss_mb last; details go to standard error.
#include "MainWindowFixture.h"
#include "BenchSize.h"
#include "BenchStats.h"
#include "WindowBenchMain.h"
#include "PgConnection.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/library/deckpage/SlideThumbnailProvider.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

namespace tamvelo {
namespace {

const int kDecks = bench::sized(5000, 50);
const int kSpeeches = bench::sized(500, 5);
const int kFolders = bench::sized(40, 4);
const int kDetailSlides = bench::sized(200, 20);
constexpr int kCachedThumbnails = 12;
const int kKeystrokes = bench::sized(30, 2);

}  // namespace

struct Figures {
    double keystrokeP95 = -1;
    double openDetail = -1;
    double peakRss = -1;
} g_figures;

namespace {

QByteArray thumbnailJpeg(int slide) {
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(slide * 29 % 360, 120, 220));
    QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QString::number(slide));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// One turn of the program's event loop: processEvents alone never runs the deletions views
// post (deleteLater), which the running program's loop does at each turn.
void turn(int maxMs = 1) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs events until `done` holds; false after `timeoutMs`.
template <typename Condition>
bool waitFor(Condition done, int timeoutMs) {
    QDeadlineTimer limit(timeoutMs);
    while (!done()) {
        if (limit.hasExpired()) return false;
        turn();
    }
    return true;
}

class LibraryViewsBench : public test::MainWindowFixture {
public:
    using test::MainWindowFixture::SetUp;
    using test::MainWindowFixture::SetUpTestSuite;
    using test::MainWindowFixture::TearDown;
    // The rows go in before the fixture signs the user in, so the library's first load reads them all.
    LibraryViewsBench() {
        const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
        const ScriptDTO first = test::awaitTask(repos.scripts->createScript("Speech 0", "Good morning everyone.", std::nullopt));
        const QByteArray uid = "'" + user.id().toString(QUuid::WithoutBraces).toLatin1() + "'::uuid";
        const QByteArray firstId = "'" + first.id.toString(QUuid::WithoutBraces).toLatin1() + "'::uuid";
        auto& db = test::BackendStandIn::shared().database();
        db.exec("INSERT INTO public.presentation_folders (user_id, name, display_order) "
                "SELECT " + uid + ", 'Folder ' || g, g FROM generate_series(0, " + QByteArray::number(kFolders - 1) + ") g");
        db.exec("WITH f AS (SELECT id, display_order AS n FROM public.presentation_folders WHERE user_id = " + uid + ") "
                "INSERT INTO public.presentations (user_id, name, description, source_format, last_accessed_at, folder_id) "
                "SELECT " + uid + ", 'Deck ' || g, 'Slides for meeting ' || g, 'pdf', now() - make_interval(mins => g), "
                "CASE WHEN g % 10 = 0 THEN (SELECT id FROM f WHERE n = (g / 10) % " + QByteArray::number(kFolders) + ") END "
                "FROM generate_series(1, " + QByteArray::number(kDecks) + ") g");
        db.exec("INSERT INTO public.scripts (user_id, name, content, settings) "
                "SELECT " + uid + ", 'Speech ' || g, s.content || ' ' || g, s.settings FROM public.scripts s, "
                "generate_series(1, " + QByteArray::number(kSpeeches - 1) + ") g WHERE s.id = " + firstId);
        for (const auto& [name, count] : {std::pair{"Deck 1", kDetailSlides}, std::pair{"Deck 3", 3}})
            db.exec("INSERT INTO public.slides (presentation_id, slide_number, title) "
                    "SELECT p.id, s, 'Slide ' || s FROM public.presentations p, generate_series(1, " +
                    QByteArray::number(count) + ") s WHERE p.user_id = " + uid + " AND p.name = '" + name + "'");
    }
    void TestBody() override {}

    std::unique_ptr<QQuickWindow> shown;
    bool swapped = false;
    bool synced = false;
    // When the last frame was synchronized and swapped, stamped in the window's own signals: the
    // loop that waits for them only returns once the whole frame, painting included, is done.
    QElapsedTimer clock;
    qint64 syncedAt = 0;
    qint64 swappedAt = 0;
    qint64 listChangedAt = 0;  // when the shown list's rows last changed in number

    // Runs events until the window has drawn a frame after this call.
    bool nextFrame(int timeoutMs = 5000) {
        swapped = false;
        shown->requestUpdate();
        QDeadlineTimer limit(timeoutMs);
        while (!swapped && !limit.hasExpired()) turn();
        return swapped;
    }
    void settle(int ms) {
        QDeadlineTimer pause(ms);
        while (!pause.hasExpired()) turn(10);
    }
    QUuid deckId(const QString& name) const {
        for (const PresentationDTO& p : libraryModel().lists().presentations())
            if (p.name == name) return p.id;
        return {};
    }

    void open() {
        engine.addImageProvider(SlideThumbnailProvider::kName, new SlideThumbnailProvider(cache.manager.thumbnailReader()));
        shown = showMainView();
        if (!mainItem) throw std::runtime_error("the main view did not load");
        clock.start();
        QObject::connect(shown.get(), &QQuickWindow::frameSwapped, [this] {
            swapped = true;
            swappedAt = clock.nsecsElapsed();
        });
        QObject::connect(shown.get(), &QQuickWindow::afterSynchronizing, [this] {
            synced = true;
            syncedAt = clock.nsecsElapsed();
        });
        view().setSelectedSectionText("all");
        if (!waitFor([&] { return libraryModel().lists().presentations().size() == kDecks && !libraryModel().lists().isLoading(); }, 120000))
            throw std::runtime_error("the library did not load its " + std::to_string(kDecks) + " decks");
        if (!waitFor([&] { return named("libraryList") && named("libraryList")->property("count").toInt() > 0; }, 30000))
            throw std::runtime_error("the list did not fill");
        settle(500);
    }

    void measureKeystrokes() {
        auto* box = named<QQuickItem>("librarySearchField");
        QQuickItem* field = nullptr;
        for (QQuickItem* child : box ? box->findChildren<QQuickItem*>() : QList<QQuickItem*>())
            if (child->property("placeholderText").isValid()) field = child;
        if (!field) throw std::runtime_error("no search field");
        QTest::mouseClick(shown.get(), Qt::LeftButton, {}, field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
        field->forceActiveFocus();
        for (const char key : std::string("Deck 4")) QTest::keyClick(shown.get(), key);
        QQuickItem* list = named("libraryList");
        auto* rows = qobject_cast<LibraryListModel*>(list->property("model").value<QObject*>());
        if (!rows) throw std::runtime_error("the list shows no library rows");
        QObject::connect(rows, &LibraryListModel::countChanged, [this] { listChangedAt = clock.nsecsElapsed(); });
        if (!waitFor([&] { return libraryModel().lists().searchQuery() == "Deck 4"; }, 5000)) throw std::runtime_error("typing did not search");
        settle(300);
        std::vector<double> times, drawn;
        for (int i = 0; i < kKeystrokes; ++i) {
            const int before = list->property("count").toInt();
            const qint64 start = clock.nsecsElapsed();
            const auto since = [start](qint64 at) { return double(at - start) / 1e6; };
            // QTest runs the event loop after the key's press and release, so the frame that lays
            // out the change may already come while the key is delivered.
            synced = swapped = false;
            if (i % 2 == 0) QTest::keyClick(shown.get(), '2');
            else QTest::keyClick(shown.get(), Qt::Key_Backspace);
            const double handled = since(clock.nsecsElapsed());
            QDeadlineTimer limit(5000);
            while (list->property("count").toInt() == before && !limit.hasExpired()) turn();
            if (limit.hasExpired()) throw std::runtime_error("a keystroke did not change the list");
            // Laid out: the window's next polish and sync after the list's rows changed.
            if (!synced || syncedAt < listChangedAt) {
                synced = swapped = false;
                shown->requestUpdate();
                if (!waitFor([&] { return synced; }, 5000)) throw std::runtime_error("the window did not lay out the changed list");
            }
            times.push_back(since(syncedAt));
            if (!waitFor([&] { return swapped && swappedAt > syncedAt; }, 5000))
                throw std::runtime_error("the window did not draw the changed list");
            drawn.push_back(since(swappedAt));
            const double changed = since(listChangedAt);
            std::fprintf(stderr, "keystroke %d: %d -> %d rows, key handled at %.1f ms, list changed at %.1f ms, laid out at %.1f ms, "
                         "drawn at %.1f ms\n", i, before, list->property("count").toInt(), handled, changed, times.back(), drawn.back());
            settle(50);
        }
        g_figures.keystrokeP95 = bench::percentile(times, 95);
        std::fprintf(stderr, "search_keystroke_p50_ms=%.2f\nsearch_keystroke_drawn_p50_ms=%.2f\nsearch_keystroke_drawn_p95_ms=%.2f\n",
                     bench::percentile(times, 50), bench::percentile(drawn, 50), bench::percentile(drawn, 95));
        QTest::keyClick(shown.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(shown.get(), Qt::Key_Backspace);
        if (!waitFor([&] { return libraryModel().lists().searchQuery().isEmpty(); }, 5000)) throw std::runtime_error("the search did not clear");
        shown->contentItem()->forceActiveFocus();
        settle(300);
    }

    static QQuickItem* visibleNamed(QQuickItem* item, const char* name) {
        if (!item->isVisible()) return nullptr;
        if (item->objectName() == QLatin1String(name)) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = visibleNamed(child, name)) return found;
        return nullptr;
    }

    // The first cells' images with a cached thumbnail: how many there are and how many are decoded.
    std::pair<int, int> cachedThumbnails(QQuickItem* slides) const {
        int cells = 0, ready = 0;
        // Views own their delegates only as visual children.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            const QString source = item->property("source").toUrl().toString();
            const int slide = source.section('/', -1).section('?', 0, 0).toInt();
            if (source.startsWith("image://slidethumbnail/") && slide >= 1 && slide <= kCachedThumbnails) {
                ++cells;
                if (item->property("status").toInt() == 1) ++ready;  // Image.Ready
            }
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(slides);
        return {cells, ready};
    }

    double timeDetail(const QString& name, int slideCount) {
        const QString id = upperUUIDString(deckId(name));
        QElapsedTimer timer;
        timer.start();
        view().showPresentationDetail(id);
        QQuickItem* slides = nullptr;
        const bool drawn = waitFor([&] {
            slides = visibleNamed(mainItem, "detailSlides");
            if (!slides || !slides->isVisible() || slides->property("count").toInt() != slideCount) return false;
            const auto [cells, ready] = cachedThumbnails(slides);
            return cells > 0 && cells == ready;
        }, 20000);
        if (!drawn || !nextFrame()) {
            const auto [cells, ready] = slides ? cachedThumbnails(slides) : std::pair{0, 0};
            throw std::runtime_error("the detail page of " + name.toStdString() + " was not drawn (slides " +
                                     std::to_string(slides ? slides->property("count").toInt() : -1) + ", visible " +
                                     std::to_string(slides && slides->isVisible()) + ", cached thumbnails shown " +
                                     std::to_string(cells) + ", decoded " + std::to_string(ready) + ")");
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::fprintf(stderr, "detail %s: %d slides, %.1f ms\n", qPrintable(name), slideCount, ms);
        libraryModel().lists().setSelectedPresentationId(std::nullopt);
        settle(500);
        return ms;
    }

    void measureDetail() {
        for (int slide = 1; slide <= kCachedThumbnails; ++slide) {
            cache.manager.saveThumbnail(thumbnailJpeg(slide), deckId("Deck 1"), slide);
            cache.manager.saveThumbnail(thumbnailJpeg(slide), deckId("Deck 3"), slide);
        }
        timeDetail("Deck 3", 3);
        g_figures.openDetail = timeDetail("Deck 1", kDetailSlides);
    }

    void measureGridScroll() {
        view().setPresentationsViewMode("grid");
        QQuickItem* grid = nullptr;
        if (!waitFor([&] {
                grid = named("libraryGrid");
                return grid && grid->isVisible() && grid->property("count").toInt() > 0;
            }, 30000))
            throw std::runtime_error("the grid did not show");
        settle(300);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        std::fprintf(stderr, "peak_rss_before_scroll_mb=%.1f\n", double(before.ru_maxrss) / 1024.0);
        const double height = grid->height();
        int steps = 0;
        while (!grid->property("atYEnd").toBool() && steps < 10000) {
            grid->setProperty("contentY", grid->property("contentY").toDouble() + height);
            if (!nextFrame()) throw std::runtime_error("the grid did not draw while scrolling");
            ++steps;
        }
        settle(300);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        g_figures.peakRss = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        std::fprintf(stderr, "grid: %d items, %d scroll steps of %.0f px\n", grid->property("count").toInt(), steps, height);
    }
};

TEST(LibraryViews, Bench) {
    LibraryViewsBench::SetUpTestSuite();
    try {
        auto bench = std::make_unique<LibraryViewsBench>();
        bench->SetUp();
        bench->open();
        bench->measureKeystrokes();
        bench->measureDetail();
        bench->measureGridScroll();
        bench->TearDown();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_library_views: %s\n", error.what());
        ADD_FAILURE() << error.what();
    }
}

}  // namespace
}  // namespace tamvelo

int main(int argc, char** argv) {
    return tamvelo::bench::runWindowBench(argc, argv, "bench_library_views", [] {
        std::printf("search_keystroke_p95_ms=%.2f\n", tamvelo::g_figures.keystrokeP95);
        std::printf("open_detail_ms=%.1f\n", tamvelo::g_figures.openDetail);
        std::printf("peak_rss_mb=%.1f\n", tamvelo::g_figures.peakRss);
    });
}
