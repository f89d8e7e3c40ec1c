// Real QtPdf renders of generated decks through the viewer's render queue and caches.
#include "TamveloServices/PdfRenderQueue.h"
#include "TamveloServices/PresentViewerService.h"

#include "Platform/ManualClock.h"
#include "ViewerTestSupport.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QSignalSpy>
#include <cmath>

namespace tamvelo {
namespace {

bool closeTo(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 && std::abs(a.blue() - b.blue()) <= 6;
}

QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

class SlideRendering : public testing::Test {
protected:
    void SetUp() override {
        path = dir.file(QStringLiteral("deck.pdf"));
        test::writePdf(path, 3);
        importAndSettle(path);
    }
    void importAndSettle(const QString& file) {
        QSignalSpy thumbnails(&viewer, &PresentViewerService::thumbnailGenerationFinished);
        test::finish(viewer.importPresentation(QUrl::fromLocalFile(file)));
        ASSERT_EQ(viewer.state(), ViewerState{ViewerState::Ready{}});
        ASSERT_TRUE(test::runUntil([&] { return thumbnails.count() > 0; }));
    }

    test::ScratchDir dir;
    QString path;
    ManualClock clock;
    test::RecordingWindowHost host;
    PresentViewerService viewer{nullptr, &host, &clock};
};

TEST_F(SlideRendering, importMakesOneSlidePerPage) {
    ASSERT_TRUE(viewer.hasPresentation());
    EXPECT_EQ(viewer.presentation()->slideCount(), 3);
    EXPECT_EQ(viewer.presentation()->name, QStringLiteral("deck"));
    EXPECT_EQ(viewer.presentation()->sourceFormat, SourceFormat::pdf);
    EXPECT_TRUE(viewer.hasPdfDocument());
}

TEST_F(SlideRendering, fullResolutionRenderIsTwiceThePageAndCached) {
    const auto image = test::finish(viewer.loadSlideImage(2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1440, 810));
    EXPECT_TRUE(closeTo(centre(*image), test::colorOf(2)));
    EXPECT_EQ(viewer.pageCache().count(), 1);
    EXPECT_EQ(viewer.slideImage(2)->cacheKey(), image->cacheKey());

    const auto sized = viewer.sizedSlideImage(2, 1280, 720);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->size(), QSize(1280, 720));
    EXPECT_EQ(viewer.sizedSlideImage(2, 1280, 720)->cacheKey(), sized->cacheKey());
}

TEST_F(SlideRendering, aPageWithoutBackgroundIsDrawnOnWhite) {
    const QString bare = dir.file(QStringLiteral("bare.pdf"));
    {
        QPdfWriter writer(bare);
        writer.setPageSize(QPageSize(QSizeF(720, 405), QPageSize::Point));
        writer.setPageMargins({});
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(300, 150, 120, 100), QColor(0, 0, 200));
    }
    importAndSettle(bare);
    const auto image = test::finish(viewer.renderSizedSlideImage(1, 720, 405));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->hasAlphaChannel());
    EXPECT_EQ(image->pixelColor(10, 10), QColor(Qt::white));
    EXPECT_TRUE(closeTo(centre(*image), QColor(0, 0, 200)));
}

TEST_F(SlideRendering, sizedRenderFitsThePageIntoTheSize) {
    const auto image = test::finish(viewer.renderSizedSlideImage(1, 1000, 1000));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1000, 562));
    EXPECT_TRUE(closeTo(centre(*image), test::colorOf(1)));
    EXPECT_TRUE(viewer.sizedRendersInFlight().empty());
}

// A window that asks for an image already being made (a render ahead, another window) gets
// that image when it is ready instead of none at once.
TEST_F(SlideRendering, aSecondRequestForARenderInFlightGetsItsImage) {
    std::optional<QImage> first, second;
    int done = 0;
    auto request = [&](std::optional<QImage>& into) -> QCoro::Task<> {
        into = co_await viewer.renderSizedSlideImage(2, 800, 450);
        ++done;
    };
    auto a = request(first);
    auto b = request(second);
    EXPECT_EQ(viewer.sizedRendersInFlight().size(), 1u);
    ASSERT_TRUE(test::runUntil([&] { return done == 2; }));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
    EXPECT_TRUE(closeTo(centre(*second), test::colorOf(2)));
    EXPECT_TRUE(viewer.sizedRendersInFlight().empty());
}

TEST_F(SlideRendering, zeroWidthRendersNothing) {
    EXPECT_EQ(test::finish(viewer.renderSizedSlideImage(1, 0, 720)), std::nullopt);
    EXPECT_EQ(viewer.sizedPageCache().count(), 0);
}

TEST_F(SlideRendering, pagesOutsideTheDocumentYieldNothing) {
    EXPECT_EQ(test::finish(viewer.renderPDFPageImageOffMain(0, std::nullopt)), std::nullopt);
    EXPECT_EQ(test::finish(viewer.renderPDFPageImageOffMain(4, std::nullopt)), std::nullopt);
    EXPECT_EQ(viewer.renderPDFPageImageBlocking(4, std::nullopt), std::nullopt);
}

TEST_F(SlideRendering, blockingRenderCachesOnlyFullSize) {
    const auto full = viewer.imageForSlide(3);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), QSize(1440, 810));
    EXPECT_EQ(viewer.pageCache().count(), 1);
    const auto small = viewer.thumbnailImage(2, 160, 90);
    ASSERT_TRUE(small);
    EXPECT_EQ(viewer.pageCache().count(), 1);
}

TEST_F(SlideRendering, thumbnailsAreMadeForEverySlide) {
    for (const auto& slide : viewer.presentation()->slides) {
        ASSERT_TRUE(slide.thumbnailData) << slide.number;
        QImage thumbnail;
        ASSERT_TRUE(thumbnail.loadFromData(*slide.thumbnailData));
        EXPECT_EQ(thumbnail.size(), QSize(120, 67));
        EXPECT_TRUE(closeTo(centre(thumbnail), test::colorOf(int(slide.number))));
    }
}

TEST_F(SlideRendering, aSupersededThumbnailRunWritesNothing) {
    const QString first = dir.file(QStringLiteral("first.pdf"));
    const QString second = dir.file(QStringLiteral("second.pdf"));
    test::writePdf(first, 4);
    {
        QPdfWriter writer(second);
        writer.setPageSize(QPageSize(QSizeF(720, 405), QPageSize::Point));
        writer.setPageMargins({});
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 720, 405), test::colorOf(9));
    }
    const auto deck = [](const QString& file) {
        return TamveloPresentation{QUuid::createUuid(), QStringLiteral("Deck"), SourceFormat::pdf,
                                   QUrl::fromLocalFile(file), {}, {}, QDateTime::currentDateTimeUtc()};
    };
    QSignalSpy finished(&viewer, &PresentViewerService::thumbnailGenerationFinished);
    viewer.loadFromLibrary(deck(first));
    viewer.loadFromLibrary(deck(second));
    ASSERT_TRUE(test::runUntil([&] { return finished.count() >= 1; }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(viewer.presentation()->slideCount(), 1);
    const auto& slide = viewer.presentation()->slides[0];
    ASSERT_TRUE(slide.thumbnailData);
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.loadFromData(*slide.thumbnailData));
    EXPECT_TRUE(closeTo(centre(thumbnail), test::colorOf(9)));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(SlideRendering, aNewImportNeverShowsTheOldDeck) {
    ASSERT_TRUE(test::finish(viewer.loadSlideImage(1)));
    ASSERT_TRUE(viewer.sizedSlideImage(1, 640, 360));
    const QString other = dir.file(QStringLiteral("other.pdf"));
    test::writePdf(other, 5);
    // Page 1 of the second deck has the colour of page 4 of the first.
    {
        QPdfWriter writer(other);
        writer.setPageSize(QPageSize(QSizeF(720, 405), QPageSize::Point));
        writer.setPageMargins({});
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 720, 405), test::colorOf(4));
    }
    importAndSettle(other);
    EXPECT_EQ(viewer.pageCache().count(), 0);
    EXPECT_EQ(viewer.sizedPageCache().count(), 0);
    const auto image = test::finish(viewer.loadSlideImage(1));
    ASSERT_TRUE(image);
    EXPECT_TRUE(closeTo(centre(*image), test::colorOf(4)));
}

TEST_F(SlideRendering, aRenderOfTheReplacedDeckIsDropped) {
    std::optional<std::optional<QImage>> stale;
    auto body = [&]() -> QCoro::Task<> { stale = co_await viewer.renderSizedSlideImage(2, 640, 360); };
    auto running = body();
    const QString other = dir.file(QStringLiteral("other.pdf"));
    test::writePdf(other, 2);
    test::finish(viewer.importPresentation(QUrl::fromLocalFile(other)));
    ASSERT_TRUE(test::runUntil([&] { return stale.has_value(); }));
    EXPECT_EQ(*stale, std::nullopt);
    EXPECT_EQ(viewer.sizedSlideImage(2, 640, 360), std::nullopt);
}

TEST_F(SlideRendering, slidesWithImageDataNeverNeedTheDocument) {
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TamveloPresentation deck{QUuid::createUuid(), QStringLiteral("Pictures"), SourceFormat::pptx, std::nullopt,
                             {TamveloSlide{QUuid::createUuid(), 1, png, {}, {}, {}},
                              TamveloSlide{QUuid::createUuid(), 2, {}, {}, {}, {}}},
                             {}, QDateTime::currentDateTimeUtc()};
    viewer.loadFromLibrary(deck);
    EXPECT_FALSE(viewer.hasPdfDocument());
    const auto image = viewer.imageForSlide(1, QSizeF(128, 72));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(128, 72));
    EXPECT_EQ(viewer.imageForSlide(2), std::nullopt);
    EXPECT_EQ(test::finish(viewer.renderSizedSlideImage(2, 128, 72)), std::nullopt);
}

TEST_F(SlideRendering, closingEmptiesBothCaches) {
    ASSERT_TRUE(test::finish(viewer.loadSlideImage(1)));
    ASSERT_TRUE(viewer.sizedSlideImage(1, 320, 180));
    viewer.closePresentation();
    EXPECT_EQ(viewer.pageCache().count(), 0);
    EXPECT_EQ(viewer.sizedPageCache().count(), 0);
    EXPECT_FALSE(viewer.hasPdfDocument());
}

TEST(ResizedImage, belowOnePixelReturnsTheInput) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_EQ(PresentViewerService::resizedImage(image, 0.5, 10).cacheKey(), image.cacheKey());
}

TEST(ResizedImage, theSlideKeepsItsShapeInsideTheSize) {
    QImage slide(160, 90, QImage::Format_RGB32);
    slide.fill(Qt::blue);
    EXPECT_EQ(PresentViewerService::resizedImage(slide, 320, 180).size(), QSize(320, 180));
    EXPECT_EQ(PresentViewerService::resizedImage(slide, 120, 90).size(), QSize(120, 67));  // a 4:3 box
    EXPECT_EQ(PresentViewerService::resizedImage(slide, 400, 90).size(), QSize(160, 90));  // a wide, low box
}

struct RenderingKeyCase {
    const char* name;
    qint64 slide;
    double width, height;
    std::optional<QString> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(RenderingKeyCase)

class SizedCacheKey : public testing::TestWithParam<RenderingKeyCase> {};

TEST_P(SizedCacheKey, roundsToMultiplesOfEight) {
    EXPECT_EQ(PresentViewerService::sizedCacheKey(GetParam().slide, GetParam().width, GetParam().height),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, SizedCacheKey,
                         testing::Values(RenderingKeyCase{"exact", 3, 1280, 720, QStringLiteral("3@1280x720")},
                                         RenderingKeyCase{"roundsDown", 1, 1203.9, 601, QStringLiteral("1@1200x600")},
                                         RenderingKeyCase{"halfRoundsAway", 1, 1204, 600, QStringLiteral("1@1208x600")},
                                         RenderingKeyCase{"notFinite", 1, std::nan(""), 600, std::nullopt},
                                         RenderingKeyCase{"infinite", 1, 100, INFINITY, std::nullopt}));

struct PixelCase {
    const char* name;
    QSizeF mediaBox;
    std::optional<QSizeF> size;
    std::optional<QSize> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PixelCase)

class PixelCap : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelCap, rendersNoLargerThanNeededOrAllowed) {
    const auto pixels = PdfRenderQueue::pixelSize(GetParam().mediaBox, GetParam().size);
    EXPECT_EQ(pixels, GetParam().expected);
    if (pixels) { EXPECT_LE(double(pixels->width()) * pixels->height(), PdfRenderQueue::kMaxPixels); }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PixelCap,
    testing::Values(PixelCase{"fullResolution", {720, 405}, std::nullopt, QSize(1440, 810)},
                    PixelCase{"fitsWidth", {720, 405}, QSizeF(1920, 1920), QSize(1920, 1080)},
                    PixelCase{"fitsHeight", {720, 405}, QSizeF(4000, 1080), QSize(1920, 1080)},
                    PixelCase{"hugeTargetIsCapped", {720, 405}, QSizeF(100000, 100000), QSize(8432, 4743)},
                    PixelCase{"hugePageIsCapped", {14400, 14400}, std::nullopt, QSize(6324, 6324)},
                    PixelCase{"emptyMediaBox", {0, 405}, std::nullopt, std::nullopt},
                    PixelCase{"belowOnePixel", {720, 405}, QSizeF(0.5, 0.5), std::nullopt}));

// Rows are checked for opacity in blocks of eight pixels and a tail; a see-through pixel in
// any place of a row must still be put on white, and opaque pixels must stay as they are.
struct WhitePaperCase {
    const char* name;
    int width;
    int transparentX;  // -1: every pixel opaque
    int alpha;
};
TAMVELO_PRINT_CASE_BY_NAME(WhitePaperCase)

class WhitePaper : public testing::TestWithParam<WhitePaperCase> {};

TEST_P(WhitePaper, seeThroughPixelsGoOnWhiteAndOpaqueOnesStay) {
    const WhitePaperCase& c = GetParam();
    QImage image(c.width, 3, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    if (c.transparentX >= 0) image.setPixel(c.transparentX, 1, qRgba(0, 100, 200, c.alpha));
    PdfRenderQueue::paintOnWhite(image);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_EQ(qAlpha(pixel), 255) << x << "," << y;
            if (y == 1 && x == c.transparentX) {
                const auto over = [&](int channel) { return (channel * c.alpha + 255 * (255 - c.alpha) + 127) / 255; };
                EXPECT_EQ(pixel, qRgb(over(0), over(100), over(200)));
            } else {
                EXPECT_EQ(pixel, qRgb(10, 20, 30)) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WhitePaper,
    testing::Values(WhitePaperCase{"allOpaque", 19, -1, 255}, WhitePaperCase{"firstPixelClear", 19, 0, 0},
                    WhitePaperCase{"oddPixelHalfClear", 19, 5, 128}, WhitePaperCase{"lastInBlock", 19, 7, 1},
                    WhitePaperCase{"firstOfSecondBlock", 19, 8, 200},
                    WhitePaperCase{"inTheTail", 19, 18, 0}, WhitePaperCase{"shorterThanABlock", 5, 4, 64}));

TEST(WhitePaperFormats, aPremultipliedImageIsConvertedThenPutOnWhite) {
    QImage image(4, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    PdfRenderQueue::paintOnWhite(image);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255));
}

// Tasks that wait for the viewer's renders end (cancelled) when the viewer goes, instead of
// waiting forever with what they hold (a thumbnail run holds a copy of every slide).
struct WaitingTask {
    const char* name;
    std::function<QCoro::Task<>(PresentViewerService&)> start;
};
TAMVELO_PRINT_CASE_BY_NAME(WaitingTask)

class ViewerGoing : public testing::TestWithParam<WaitingTask> {};

TEST_P(ViewerGoing, endsTheTasksWaitingOnIt) {
    test::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("long.pdf"));
    test::writePdf(path, 30);
    ManualClock clock;
    auto viewer = std::make_unique<PresentViewerService>(nullptr, nullptr, &clock);
    test::finish(viewer->importPresentation(QUrl::fromLocalFile(path)));

    bool ended = false, cancelled = false;
    auto waiting = [&]() -> QCoro::Task<> {
        try {
            co_await GetParam().start(*viewer);
        } catch (const CancellationError&) {
            cancelled = true;
        }
        ended = true;
    };
    auto running = waiting();
    viewer.reset();
    EXPECT_TRUE(test::runUntil([&] { return ended; }));
    EXPECT_TRUE(cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Renders, ViewerGoing,
    testing::Values(
        WaitingTask{"thumbnailRun", [](PresentViewerService& v) { return v.generateMissingThumbnails(); }},
        WaitingTask{"fullRender",
                    [](PresentViewerService& v) -> QCoro::Task<> { co_await v.loadSlideImage(7); }},
        WaitingTask{"sizedRender",
                    [](PresentViewerService& v) -> QCoro::Task<> { co_await v.renderSizedSlideImage(5, 640, 360); }},
        WaitingTask{"secondRequestOfASizedRender",
                    [](PresentViewerService& v) -> QCoro::Task<> {
                        auto first = v.renderSizedSlideImage(5, 640, 360);
                        co_await v.renderSizedSlideImage(5, 640, 360);
                    }}),
    testing::PrintToStringParamName());

}  // namespace
}  // namespace tamvelo
