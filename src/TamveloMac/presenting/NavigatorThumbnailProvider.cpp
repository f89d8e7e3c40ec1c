#include "TamveloMac/presenting/NavigatorThumbnailProvider.h"

#include "Platform/Error.h"
#include "TamveloServices/PresentViewerService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

namespace tamvelo {

namespace {

// One thumbnail on its way. It lives on the loading thread; the main thread fills it in and
// says it is finished, which the engine requires even of a cancelled response.
class ThumbnailResponse final : public QQuickImageResponse {
public:
    QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
    void cancel() override { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Main thread; once.
    void finish(QImage image) {
        m_image = std::move(image);
        emit finished();
    }

private:
    QImage m_image;
    std::atomic<bool> m_cancelled{false};
};

QCoro::Task<> renderThumbnail(QPointer<PresentViewerService> viewer, qint64 slide, ThumbnailResponse* response) {
    std::optional<QImage> image;
    if (viewer && !response->isCancelled()) {
        if (!(image = NavigatorThumbnailProvider::cachedThumbnail(*viewer, slide))) {
            try {
                image = co_await viewer->renderSizedSlideImage(slide, NavigatorThumbnailProvider::kWidth,
                                                                NavigatorThumbnailProvider::kHeight);
            } catch (const CancellationError&) {
            }
        }
    }
    response->finish(image.value_or(QImage()));
}

}  // namespace

NavigatorThumbnailProvider::NavigatorThumbnailProvider(PresentViewerService* viewer) : m_viewer(viewer) {}

std::optional<QImage> NavigatorThumbnailProvider::cachedThumbnail(PresentViewerService& viewer, qint64 slide) {
    const auto* presentation = viewer.presentation() ? &*viewer.presentation() : nullptr;
    const TamveloSlide* found = presentation ? presentation->slide(slide) : nullptr;
    if (!found) return std::nullopt;
    if (found->thumbnailData) {
        QImage stored;
        if (stored.loadFromData(*found->thumbnailData)) return stored;
    }
    return viewer.sizedSlideImage(slide, kWidth, kHeight);
}

QQuickImageResponse* NavigatorThumbnailProvider::requestImageResponse(const QString& id, const QSize&) {
    auto* response = new ThumbnailResponse;
    bool ok = false;
    const qint64 slide = id.section(QLatin1Char('/'), -1).toLongLong(&ok);
    QCoreApplication* app = QCoreApplication::instance();
    if (!ok || !app) {
        response->finish(QImage());
        return response;
    }
    // The viewer belongs to the main thread: the work starts there.
    QMetaObject::invokeMethod(
        app, [viewer = m_viewer, slide, response] { renderThumbnail(viewer, slide, response); }, Qt::QueuedConnection);
    return response;
}

}  // namespace tamvelo
