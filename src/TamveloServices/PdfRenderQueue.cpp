#include "TamveloServices/PdfRenderQueue.h"

#include <QPdfDocument>
#include <QThread>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace tamvelo {

namespace {

// Whether every pixel of a row is opaque. Two pixels per 64-bit word in four independent
// accumulators: this runs over every row of every page, and a plain pixel loop spent about
// as long here as a fifth of the page render itself.
bool rowIsOpaque(const QRgb* line, int width) {
    quint64 acc[4] = {~0ull, ~0ull, ~0ull, ~0ull};
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        for (int k = 0; k < 4; ++k) {
            quint64 two;
            std::memcpy(&two, line + x + 2 * k, sizeof two);
            acc[k] &= two;
        }
    }
    const quint64 all = acc[0] & acc[1] & acc[2] & acc[3];
    QRgb rest = qRgba(255, 255, 255, 255);
    for (; x < width; ++x) rest &= line[x];
    return qAlpha(QRgb(all)) == 255 && qAlpha(QRgb(all >> 32)) == 255 && qAlpha(rest) == 255;
}

}  // namespace

class PdfRenderQueue::Worker final : public QObject {
public:
    std::unique_ptr<QPdfDocument> document;

    void open(const QString& path) {
        document.reset();
        if (path.isEmpty()) return;
        auto opened = std::make_unique<QPdfDocument>();
        if (opened->load(path) == QPdfDocument::Error::None) document = std::move(opened);
    }

    std::optional<QImage> render(int pageIndex, std::optional<QSizeF> size) {
        if (!document) return std::nullopt;
        return PdfRenderQueue::renderPage(*document, pageIndex, size);
    }
};

PdfRenderQueue::PdfRenderQueue(QObject* parent)
    : QObject(parent), m_thread(std::make_unique<QThread>()), m_worker(new Worker) {
    m_thread->setObjectName(QStringLiteral("com.tamvelo.viewer.pdf-render"));
    m_worker->moveToThread(m_thread.get());
    m_thread->start(QThread::HighPriority);
}

PdfRenderQueue::~PdfRenderQueue() {
    Worker* worker = m_worker;
    // The document was made on the worker thread and is released there.
    QMetaObject::invokeMethod(worker, [worker] { worker->document.reset(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete worker;
    // Results already rendered are still queued to this object and die with it; their
    // waiters hear that the queue stopped.
    for (auto& [job, completion] : std::exchange(m_pending, {})) completion(Result{std::nullopt, true});
}

void PdfRenderQueue::setDocument(const QString& path) {
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, path] { worker->open(path); }, Qt::QueuedConnection);
}

void PdfRenderQueue::submit(int pageIndex, std::optional<QSizeF> size, Completion completion) {
    const quint64 job = ++m_nextJob;
    m_pending.emplace(job, std::move(completion));
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, job, pageIndex, size] {
            std::optional<QImage> image = worker->render(pageIndex, size);
            // Delivered through this main-thread object, so nothing arrives once it is gone.
            QMetaObject::invokeMethod(
                this, [this, job, image = std::move(image)]() mutable { deliver(job, std::move(image)); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PdfRenderQueue::deliver(quint64 job, std::optional<QImage> image) {
    auto pending = m_pending.extract(job);
    if (pending) pending.mapped()(Result{std::move(image), false});
}

std::optional<QImage> PdfRenderQueue::renderBlocking(int pageIndex, std::optional<QSizeF> size) {
    std::optional<QImage> image;
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, pageIndex, size, &image] { image = worker->render(pageIndex, size); },
        Qt::BlockingQueuedConnection);
    return image;
}

std::optional<QSize> PdfRenderQueue::pixelSize(QSizeF mediaBox, std::optional<QSizeF> size) {
    if (!(mediaBox.width() > 0 && mediaBox.height() > 0)) return std::nullopt;
    double scale = kFullResolutionScale;
    if (size) scale = std::min(size->width() / mediaBox.width(), size->height() / mediaBox.height());
    double width = scale * mediaBox.width();
    double height = scale * mediaBox.height();
    if (!std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    if (width * height > kMaxPixels) {
        const double shrink = std::sqrt(kMaxPixels / (width * height));
        width *= shrink;
        height *= shrink;
    }
    if (!(width >= 1 && height >= 1) || width > INT_MAX || height > INT_MAX) return std::nullopt;
    return QSize(int(width), int(height));
}

// Blending in place keeps a second full-size image and a painter off the render thread;
// rows that are already opaque, as on most slides, are only read.
void PdfRenderQueue::paintOnWhite(QImage& image) {
    if (image.format() != QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (rowIsOpaque(line, width)) continue;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 255) continue;
            // Bare paper, most of a page that paints no background of its own.
            if (alpha == 0) {
                line[x] = qRgb(255, 255, 255);
                continue;
            }
            const auto over = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            line[x] = qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
        }
    }
}

std::optional<QImage> PdfRenderQueue::renderPage(QPdfDocument& document, int pageIndex, std::optional<QSizeF> size) {
    if (pageIndex < 0 || pageIndex >= document.pageCount()) return std::nullopt;
    const auto pixels = pixelSize(document.pagePointSize(pageIndex), size);
    if (!pixels) return std::nullopt;
    QImage image = document.render(pageIndex, *pixels);
    if (image.isNull()) return std::nullopt;
    // QtPdf draws the page on transparency (as ARGB32); slides are shown on white paper.
    paintOnWhite(image);
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace tamvelo
