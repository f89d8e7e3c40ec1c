#include "TamveloServices/PdfRenderQueue.h"

#include <QPdfDocument>
#include <QThread>
#include <climits>
#include <cmath>

namespace tamvelo {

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
}

void PdfRenderQueue::setDocument(const QString& path) {
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, path] { worker->open(path); }, Qt::QueuedConnection);
}

void PdfRenderQueue::submit(int pageIndex, std::optional<QSizeF> size, Completion completion) {
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, pageIndex, size, completion = std::move(completion)]() mutable {
            std::optional<QImage> image = worker->render(pageIndex, size);
            // Delivered through this main-thread object, so nothing arrives once it is gone.
            QMetaObject::invokeMethod(
                this, [completion = std::move(completion), image = std::move(image)] { completion(image); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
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

std::optional<QImage> PdfRenderQueue::renderPage(QPdfDocument& document, int pageIndex, std::optional<QSizeF> size) {
    if (pageIndex < 0 || pageIndex >= document.pageCount()) return std::nullopt;
    const auto pixels = pixelSize(document.pagePointSize(pageIndex), size);
    if (!pixels) return std::nullopt;
    QImage image = document.render(pageIndex, *pixels);
    if (image.isNull()) return std::nullopt;
    if (image.format() != QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32);
    // The page is drawn on transparency; slides are shown on white paper. Blending in place
    // keeps a second full-size image and a painter off the render thread; rows that are
    // already opaque, as on most slides, are only read.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        QRgb opaque = 0xFFFFFFFFu;
        for (int x = 0; x < image.width(); ++x) opaque &= line[x];
        if (qAlpha(opaque) == 255) continue;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 255) continue;
            const auto over = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            line[x] = qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace tamvelo
