// Slide images: stored image data first, then the two caches, then a PDF render on the
// viewer's render queue.
#include "TamveloServices/PresentViewerService.h"

#include "Platform/MainThread.h"
#include "Platform/SharedResult.h"
#include "TamveloServices/PdfRenderQueue.h"

#include <QBuffer>
#include <QPdfDocument>
#include <algorithm>
#include <climits>
#include <cmath>
#include <coroutine>

namespace tamvelo {

namespace {

constexpr double kThumbnailWidth = 120;
constexpr double kThumbnailHeight = 90;

// Suspends the caller until the render queue has rendered one page. When the queue goes
// first (the viewer is being destroyed), the caller ends with CancellationError, resumed
// from the event loop once the viewer is gone.
struct RenderAwaiter {
    PdfRenderQueue& queue;
    int pageIndex;
    std::optional<QSizeF> size;
    PdfRenderQueue::Result result;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) {
        queue.submit(pageIndex, size, [this, caller](PdfRenderQueue::Result rendered) {
            result = std::move(rendered);
            if (result.stopped) detail::resumeLater(caller);
            else caller.resume();
        });
    }
    std::optional<QImage> await_resume() {
        if (result.stopped) throw CancellationError();
        return std::move(result.image);
    }
};

// Lets other main-thread work run before the caller goes on.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) { detail::resumeLater(caller); }
    void await_resume() const noexcept {}
};

std::optional<QImage> decodeImage(const QByteArray& data) {
    QImage image;
    if (!image.loadFromData(data)) return std::nullopt;
    return image;
}

QByteArray encodeThumbnail(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace

std::optional<QString> PresentViewerService::sizedCacheKey(qint64 slide, double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    const double w = 8 * std::round(width / 8);
    const double h = 8 * std::round(height / 8);
    if (std::abs(w) > double(LLONG_MAX) || std::abs(h) > double(LLONG_MAX)) return std::nullopt;
    return QStringLiteral("%1@%2x%3").arg(slide).arg(qint64(w)).arg(qint64(h));
}

QImage PresentViewerService::resizedImage(const QImage& image, double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) return image;
    if (width > INT_MAX || height > INT_MAX) return image;
    // A slide keeps its shape: fitted inside the size, as a rendered page is, never stretched to it.
    const QImage scaled = image.scaled(int(width), int(height), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : scaled;
}

QCoro::Task<std::optional<QImage>> PresentViewerService::renderPDFPageImageOffMain(qint64 slide,
                                                                                 std::optional<QSizeF> size) {
    if (!m_pdfDocument || slide - 1 < 0 || slide - 1 >= m_pdfDocument->pageCount()) co_return std::nullopt;
    RenderAwaiter render{*m_pdfRenderQueue, int(slide - 1), size, {}};
    co_return co_await render;
}

std::optional<QImage> PresentViewerService::renderPDFPageImageBlocking(qint64 slide, std::optional<QSizeF> size) {
    if (!m_pdfDocument || slide - 1 < 0 || slide - 1 >= m_pdfDocument->pageCount()) return std::nullopt;
    return m_pdfRenderQueue->renderBlocking(int(slide - 1), size);
}

std::optional<QImage> PresentViewerService::slideImage(qint64 slide) const {
    const TamveloSlide* found = m_presentation ? m_presentation->slide(slide) : nullptr;
    if (!found) return std::nullopt;
    if (found->imageData) return decodeImage(*found->imageData);
    return m_pageCache.object(slide);
}

QCoro::Task<std::optional<QImage>> PresentViewerService::loadSlideImage(qint64 slide) {
    const TamveloSlide* found = m_presentation ? m_presentation->slide(slide) : nullptr;
    if (!found) co_return std::nullopt;
    if (found->imageData) co_return decodeImage(*found->imageData);
    if (auto cached = m_pageCache.object(slide)) co_return cached;
    if (!m_pdfDocument) co_return std::nullopt;
    const quint64 generation = m_deckGeneration;
    auto rendering = renderPDFPageImageOffMain(slide, std::nullopt);
    std::optional<QImage> image = co_await rendering;
    // A render begun for a deck that has since been replaced is of no use to anyone.
    if (generation != m_deckGeneration) co_return std::nullopt;
    if (image) m_pageCache.setObject(slide, *image);
    co_return image;
}

std::optional<QImage> PresentViewerService::sizedSlideImage(qint64 slide, double width, double height) {
    const auto key = sizedCacheKey(slide, width, height);
    const TamveloSlide* found = m_presentation ? m_presentation->slide(slide) : nullptr;
    if (!key || !found) return std::nullopt;
    if (auto cached = m_sizedPageCache.object(*key)) return cached;
    std::optional<QImage> source;
    if (found->imageData) source = decodeImage(*found->imageData);
    else source = m_pageCache.object(slide);
    if (!source) return std::nullopt;
    QImage image = resizedImage(*source, width, height);
    m_sizedPageCache.setObject(*key, image);
    return image;
}

QCoro::Task<std::optional<QImage>> PresentViewerService::renderSizedSlideImage(qint64 slide, double width,
                                                                             double height) {
    if (!(width > 0) || !(height > 0)) co_return std::nullopt;
    const auto key = sizedCacheKey(slide, width, height);
    if (!key) co_return std::nullopt;
    if (auto cached = m_sizedPageCache.object(*key)) co_return cached;
    if (slide == m_currentSlide && m_isPresentationMode) m_displaySize = QSizeF(width, height);
    // The same image is being made already (a render ahead, another window): wait for it
    // rather than start it twice, and get what it gives.
    if (auto running = m_sizedRendersInFlight.find(*key); running != m_sizedRendersInFlight.end()) {
        auto future = running->second;
        co_return co_await future;
    }

    SharedResult<std::optional<QImage>> shared;
    m_sizedRendersInFlight.emplace(*key, shared.future());
    const quint64 generation = m_deckGeneration;
    auto making = makeSizedSlideImage(slide, width, height);
    std::optional<QImage> image = co_await making;
    // After a deck change the in-flight renders were forgotten and the old page must not be
    // cached or shown.
    if (generation != m_deckGeneration) image.reset();
    shared.set(image);
    if (generation != m_deckGeneration) co_return std::nullopt;
    m_sizedRendersInFlight.erase(*key);
    if (image) m_sizedPageCache.setObject(*key, *image);
    if (slide == m_currentSlide) renderAhead();
    co_return image;
}

QCoro::Task<std::optional<QImage>> PresentViewerService::makeSizedSlideImage(qint64 slide, double width,
                                                                           double height) {
    const TamveloSlide* found = m_presentation ? m_presentation->slide(slide) : nullptr;
    if (!found) co_return std::nullopt;
    if (found->imageData) {
        if (auto decoded = decodeImage(*found->imageData)) co_return resizedImage(*decoded, width, height);
    }
    if (!m_pdfDocument) co_return std::nullopt;
    auto rendering = renderPDFPageImageOffMain(slide, QSizeF(width, height));
    co_return co_await rendering;
}

// While presenting, the slide after the current one is rendered at the audience window's
// size ahead of time, so that paging forward finds it in the cache.
void PresentViewerService::renderAhead() {
    if (!m_isPresentationMode || !m_displaySize || !m_pdfDocument || !m_presentation) return;
    const qint64 next = m_currentSlide + 1;
    const TamveloSlide* found = m_presentation->slide(next);
    if (!found || found->imageData) return;
    const auto key = sizedCacheKey(next, m_displaySize->width(), m_displaySize->height());
    if (!key || m_sizedRendersInFlight.count(*key) || m_sizedPageCache.object(*key)) return;
    renderSizedSlideImage(next, m_displaySize->width(), m_displaySize->height());
}

std::optional<QImage> PresentViewerService::imageForSlide(qint64 slide, std::optional<QSizeF> size) {
    const TamveloSlide* found = m_presentation ? m_presentation->slide(slide) : nullptr;
    if (!found) return std::nullopt;
    auto sized = [&](const QImage& image) {
        return size ? resizedImage(image, size->width(), size->height()) : image;
    };
    if (found->imageData) {
        const auto decoded = decodeImage(*found->imageData);
        if (!decoded) return std::nullopt;
        return sized(*decoded);
    }
    if (auto cached = m_pageCache.object(slide)) return sized(*cached);
    if (!m_pdfDocument) return std::nullopt;
    const auto image = renderPDFPageImageBlocking(slide, size);
    if (!image) return std::nullopt;
    if (!size) {
        m_pageCache.setObject(slide, *image);
        return image;
    }
    return sized(*image);
}

std::optional<QImage> PresentViewerService::thumbnailImage(qint64 slide, double width, double height) {
    const TamveloSlide* found = m_presentation ? m_presentation->slide(slide) : nullptr;
    if (found && found->thumbnailData) {
        if (auto thumbnail = decodeImage(*found->thumbnailData)) return thumbnail;
    }
    return imageForSlide(slide, QSizeF(width, height));
}

void PresentViewerService::startThumbnailGeneration() { generateMissingThumbnails(); }

QCoro::Task<> PresentViewerService::generateMissingThumbnails() {
    if (!m_presentation) co_return;
    // A newer run (a newer deck) supersedes this one: it stops and writes nothing back.
    const quint64 run = ++m_thumbnailRun;
    const QUuid presentationId = m_presentation->id;
    const CancellationToken lifetime = m_lifetime.token();
    std::vector<TamveloSlide> slides = m_presentation->slides;

    for (TamveloSlide& slide : slides) {
        if (run != m_thumbnailRun) co_return;
        if (slide.thumbnailData) continue;
        std::optional<QImage> thumbnail;
        if (slide.imageData) {
            if (auto image = decodeImage(*slide.imageData)) thumbnail = resizedImage(*image, kThumbnailWidth, kThumbnailHeight);
        }
        if (!thumbnail && m_pdfDocument) {
            auto rendering = renderPDFPageImageOffMain(slide.number, QSizeF(kThumbnailWidth, kThumbnailHeight));
            thumbnail = co_await rendering;
        }
        if (run != m_thumbnailRun) co_return;
        if (!thumbnail) continue;
        const QByteArray bytes = encodeThumbnail(*thumbnail);
        if (bytes.isEmpty()) continue;
        slide.thumbnailData = bytes;
        co_await YieldAwaiter{};
        if (lifetime.isCancelled()) co_return;
    }

    if (run != m_thumbnailRun || !m_presentation || m_presentation->id != presentationId) {
        emit thumbnailGenerationFinished();
        co_return;
    }
    for (TamveloSlide& current : m_presentation->slides) {
        auto made = std::find_if(slides.begin(), slides.end(), [&](const auto& s) { return s.id == current.id; });
        if (made != slides.end() && made->thumbnailData && !current.thumbnailData) current.thumbnailData = made->thumbnailData;
    }
    emit presentationChanged();
    emit thumbnailGenerationFinished();
}

}  // namespace tamvelo
