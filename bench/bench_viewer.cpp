// The built-in viewer's slide pipeline on a generated 50-page 16:9 deck at 1920 x 1080:
// first renders against Poppler's Qt 6 binding on the same pages, page changes onto a slide
// the viewer rendered ahead, and the peak memory of paging through the whole deck.
// Prints one name=value line per measure.
#include "BenchProgram.h"
#include "BenchSize.h"
#include "TamveloServices/PresentViewerService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <poppler-qt6.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace tamvelo;

const int kPages = tamvelo::bench::sized(50, 5);
constexpr double kWidth = 1920;
constexpr double kHeight = 1080;

bool isSectionSlide(int n) { return n % 10 == 1; }

void writeDeck(const QString& path) {
    const QSizeF page(960, 540);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(page, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    QImage photo(640, 360, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x + int(random.bounded(40))) % 256, (y + int(random.bounded(40))) % 256, 128));
    for (int n = 1; n <= kPages; ++n) {
        if (n > 1) writer.newPage();
        // Section slides (every tenth) have a gradient background, the others a plain one.
        if (isSectionSlide(n)) {
            QLinearGradient background(0, 0, page.width(), page.height());
            background.setColorAt(0, QColor::fromHsv((n * 23) % 360, 60, 250));
            background.setColorAt(1, Qt::white);
            painter.fillRect(QRectF(QPointF(0, 0), page), background);
        } else {
            painter.fillRect(QRectF(QPointF(0, 0), page), QColor::fromHsv((n * 23) % 360, 20, 250));
        }
        painter.setPen(Qt::black);
        QFont title = painter.font();
        title.setPointSize(36);
        painter.setFont(title);
        painter.drawText(QRectF(48, 32, 860, 70), QStringLiteral("Slide %1: quarterly review").arg(n));
        QFont body = title;
        body.setPointSize(20);
        painter.setFont(body);
        for (int line = 0; line < 6; ++line)
            painter.drawText(QRectF(72, 130 + line * 48, 500, 40),
                             QStringLiteral("• Point %1 of slide %2, with some words").arg(line + 1).arg(n));
        painter.setBrush(QColor::fromHsv((n * 47) % 360, 180, 220));
        painter.drawEllipse(QRectF(640, 160, 240, 240));
        painter.drawRoundedRect(QRectF(600, 420, 300, 70), 12, 12);
        if (n % 5 == 0) painter.drawImage(QRectF(560, 120, 384, 216), photo);
    }
}

class OneScreenHost final : public ViewerWindowHost {
public:
    std::vector<ViewerScreen> screens() const override { return {screen}; }
    std::optional<ViewerScreen> mainScreen() const override { return screen; }
    ViewerWindowId openPresentationWindow(PresentViewerService&, const ViewerScreen&) override { return ++next; }
    void enterFullScreen(ViewerWindowId) override {}
    ViewerWindowId openPresenterWindow(PresentViewerService&, const ViewerScreen&, const QRect&, const QString&,
                                       const std::optional<QUrl>&) override {
        return ++next;
    }
    void closeWindow(ViewerWindowId) override {}

    ViewerScreen screen{QStringLiteral("bench"), QRect(0, 0, 1920, 1080)};
    ViewerWindowId next = 0;
};

// Waits in the event loop (not spinning, which would take a core from the render thread).
template <typename T>
T finish(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    T result{};
    auto body = [&]() -> QCoro::Task<> {
        result = co_await task;
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done) loop.exec();
    return result;
}

void finish(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    auto body = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done) loop.exec();
}

void settle(PresentViewerService& viewer) {
    // Let any render ahead finish before the next measure, waiting rather than spinning.
    QDeadlineTimer deadline(60'000);
    while (!viewer.sizedRendersInFlight().empty() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double peakRssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void resetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void importDeck(PresentViewerService& viewer, const QString& path) {
    QEventLoop loop;
    bool thumbnails = false;
    auto connection = QObject::connect(&viewer, &PresentViewerService::thumbnailGenerationFinished, [&] {
        thumbnails = true;
        loop.quit();
    });
    finish(viewer.importPresentation(QUrl::fromLocalFile(path)));
    if (!thumbnails) loop.exec();
    QObject::disconnect(connection);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.pdf"));
    writeDeck(path);

    OneScreenHost host;
    PresentViewerService viewer(nullptr, &host);
    importDeck(viewer, path);

    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::load(path);
    if (!poppler || poppler->numPages() != kPages) {
        std::fprintf(stderr, "Poppler could not open the deck\n");
        return 1;
    }
    // The same quality as the viewer's renderer: antialiased shapes and text.
    poppler->setRenderHint(Poppler::Document::Antialiasing);
    poppler->setRenderHint(Poppler::Document::TextAntialiasing);

    // First renders, the two renderers taking turns page by page, who goes first alternating
    // so that neither always runs on the other's warm caches.
    std::vector<double> viewerMs;
    std::vector<double> popplerMs;
    for (int n = 1; n <= kPages; ++n) {
        const auto renderViewer = [&] {
            QElapsedTimer timer;
            timer.start();
            const auto image = finish(viewer.renderSizedSlideImage(n, kWidth, kHeight));
            viewerMs.push_back(timer.nsecsElapsed() / 1e6);
            return image && image->size() == QSize(1920, 1080);
        };
        const auto renderPoppler = [&] {
            std::unique_ptr<Poppler::Page> page = poppler->page(n - 1);
            const double dpi = 72.0 * kWidth / page->pageSizeF().width();
            QElapsedTimer timer;
            timer.start();
            const QImage reference = page->renderToImage(dpi, dpi);
            popplerMs.push_back(timer.nsecsElapsed() / 1e6);
            return !reference.isNull();
        };
        bool viewerOk = false;
        bool popplerOk = false;
        if (n % 2 == 1) {
            viewerOk = renderViewer();
            popplerOk = renderPoppler();
        } else {
            popplerOk = renderPoppler();
            viewerOk = renderViewer();
        }
        if (!viewerOk) {
            std::fprintf(stderr, "viewer render of page %d failed\n", n);
            return 1;
        }
        if (!popplerOk) {
            std::fprintf(stderr, "Poppler render of page %d failed\n", n);
            return 1;
        }
    }
    // Total time of each renderer over the pages selected by `which`.
    const auto ratio = [&](auto which) {
        double viewerTotal = 0;
        double popplerTotal = 0;
        for (int n = 1; n <= kPages; ++n) {
            if (!which(n)) continue;
            viewerTotal += viewerMs[size_t(n - 1)];
            popplerTotal += popplerMs[size_t(n - 1)];
        }
        return viewerTotal / popplerTotal;
    };

    // Paging while presenting: a fresh import (empty caches), then every page in turn, each
    // change timed from the call to the image the audience window would set.
    importDeck(viewer, path);
    resetPeakRss();
    viewer.startPresentation();
    finish(viewer.renderSizedSlideImage(1, kWidth, kHeight));
    std::vector<double> changeMs;
    int misses = 0;
    for (int n = 2; n <= kPages; ++n) {
        settle(viewer);
        QElapsedTimer timer;
        timer.start();
        viewer.nextSlide();
        std::optional<QImage> image = viewer.sizedSlideImage(viewer.currentSlide(), kWidth, kHeight);
        if (!image) {
            ++misses;
            image = finish(viewer.renderSizedSlideImage(viewer.currentSlide(), kWidth, kHeight));
        }
        changeMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    settle(viewer);
    const double peak = peakRssMb();
    viewer.endPresentation();

    // Per page, the two renders ran back to back, so a burst of load on a shared machine
    // touches both; the median of the per-page ratios is the headline figure.
    std::vector<double> pageRatios;
    for (size_t i = 0; i < viewerMs.size(); ++i) pageRatios.push_back(viewerMs[i] / popplerMs[i]);
    std::printf("render_ratio=%.3f\n", median(pageRatios));
    std::printf("render_ratio_total=%.3f\n", ratio([](int) { return true; }));
    std::printf("render_ratio_plain_slides=%.3f\n", ratio([](int n) { return !isSectionSlide(n); }));
    std::printf("render_ratio_gradient_slides=%.3f\n", ratio([](int n) { return isSectionSlide(n); }));
    std::printf("render_viewer_median_ms=%.2f\n", median(viewerMs));
    std::printf("render_poppler_median_ms=%.2f\n", median(popplerMs));
    std::printf("cached_change_ms=%.3f\n", median(changeMs));
    std::printf("cached_change_misses=%d\n", misses);
    std::printf("peak_rss_mb=%.1f\n", peak);
    return 0;
}
