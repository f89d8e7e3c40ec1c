#include "TamveloMac/sync/IngestionSlideRenderer.h"

#include "Platform/BackgroundWork.h"
#include "Platform/MainThread.h"
#include "TamveloServices/PdfRenderQueue.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPdfDocument>
#include <QSemaphore>
#include <atomic>
#include <map>
#include <memory>

namespace tamvelo {

namespace {

// Decoded pages waiting for their encoder; each is 8 MB at 1080p.
constexpr int kPagesInFlight = 4;

std::optional<QByteArray> encodeSlideJpeg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return std::nullopt;
    return out;
}

struct RenderRun {
    std::atomic<bool> stopped{false};
    QSemaphore inFlight{kPagesInFlight};
    // Main thread only: finished slides waiting for the ones before them.
    std::map<std::size_t, TamveloSlide> waiting;
    std::size_t nextToDeliver = 0;
    // Main thread only: the stream ends once this many have been delivered (fewer than the
    // slides when the program quits during the drawing).
    std::size_t endAt = 0;
    std::vector<TamveloSlide> slides;
    std::optional<AsyncStream<TamveloSlide>::Continuation> output;

    void deliver(std::size_t index, TamveloSlide slide) {
        waiting.emplace(index, std::move(slide));
        while (!waiting.empty() && waiting.begin()->first == nextToDeliver) {
            output->yield(std::move(waiting.begin()->second));
            waiting.erase(waiting.begin());
            ++nextToDeliver;
        }
        finishIfDone();
    }
    void endAfter(std::size_t count) {
        endAt = count;
        finishIfDone();
    }
    void finishIfDone() {
        if (nextToDeliver >= endAt) output->finish();
    }
};

}  // namespace

AsyncStream<TamveloSlide> IngestionSlideRenderer::render(const QString& pdfPath, std::vector<TamveloSlide> slides) {
    auto [stream, continuation] = AsyncStream<TamveloSlide>::make();
    auto run = std::make_shared<RenderRun>();
    run->slides = std::move(slides);
    run->endAt = run->slides.size();
    run->output = continuation;
    continuation.setOnTermination([weak = std::weak_ptr<RenderRun>(run)] {
        if (auto alive = weak.lock()) alive->stopped = true;
    });
    BackgroundWork& work = BackgroundWork::shared();
    // Once the program is quitting nothing is drawn: the stream ends at once.
    if (run->slides.empty() || work.isStopped()) {
        continuation.finish();
        return std::move(stream);
    }
    work.rendering().start([run, pdfPath, &work, quitting = work.stopFlag()] {
        const auto stopped = [&] { return run->stopped || *quitting; };
        QPdfDocument document;
        const bool loaded = document.load(pdfPath) == QPdfDocument::Error::None;
        for (std::size_t index = 0; index < run->slides.size(); ++index) {
            TamveloSlide slide = run->slides[index];
            if (stopped()) {
                postToMainThread([run, index] { run->endAfter(index); });
                break;
            }
            std::optional<QImage> page;
            if (loaded) page = PdfRenderQueue::renderPage(document, int(index), QSizeF(kSlideImageSize));
            if (!page) {
                postToMainThread([run, index, slide] { run->deliver(index, slide); });
                continue;
            }
            run->inFlight.acquire();
            // The owner waits for this job before its short-job pool, so the pool is there.
            work.pool().start([run, index, slide, image = std::move(*page)]() mutable {
                slide.imageData = encodeSlideJpeg(image, 85);
                const QImage small = image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
                image = QImage();
                slide.thumbnailData = encodeSlideJpeg(small, 80);
                run->inFlight.release();
                postToMainThread([run, index, slide = std::move(slide)]() mutable {
                    run->deliver(index, std::move(slide));
                });
            });
        }
    });
    return std::move(stream);
}

}  // namespace tamvelo
