#include "TamveloMac/presenting/NavigatorThumbnailProvider.h"

#include "Platform/Error.h"
#include "TamveloServices/PresentViewerService.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QPromise>
#include <atomic>
#include <memory>

namespace tamvelo {

namespace {

// What a render shares with its response: the picture's promise, and whether the engine still
// wants it. The render owns its share, so a response deleted meanwhile is never touched.
struct ThumbnailRender {
    QPromise<QImage> image;
    std::atomic<bool> unwanted{false};
};

// The engine deletes a response on its own thread as soon as it says it is finished, and never
// deletes one that has not said so: the response says so on that thread, when the picture comes
// back through its watcher, or at once when it is cancelled (the engine cancels what is still
// on its way when it goes), so a render that never ends leaves no response behind.
class ThumbnailResponse final : public QQuickImageResponse {
public:
    explicit ThumbnailResponse(std::shared_ptr<ThumbnailRender> render) : m_render(std::move(render)) {
        QObject::connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, [this] {
            if (m_watcher.future().resultCount() > 0) m_image = m_watcher.result();
            finishOnce();
        });
        m_watcher.setFuture(m_render->image.future());
    }

    QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
    void cancel() override {
        m_render->unwanted = true;
        finishOnce();
    }

private:
    void finishOnce() {
        if (m_finished) return;
        m_finished = true;
        emit finished();
    }

    std::shared_ptr<ThumbnailRender> m_render;
    QFutureWatcher<QImage> m_watcher;
    QImage m_image;
    bool m_finished = false;
};

QCoro::Task<> renderThumbnail(QPointer<PresentViewerService> viewer, qint64 slide, std::shared_ptr<ThumbnailRender> render) {
    std::optional<QImage> image;
    if (viewer && !render->unwanted) {
        if (!(image = NavigatorThumbnailProvider::cachedThumbnail(*viewer, slide))) {
            try {
                image = co_await viewer->renderSizedSlideImage(slide, NavigatorThumbnailProvider::kWidth,
                                                                NavigatorThumbnailProvider::kHeight);
            } catch (const CancellationError&) {
            }
        }
    }
    render->image.addResult(image.value_or(QImage()));
    render->image.finish();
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
    auto render = std::make_shared<ThumbnailRender>();
    render->image.start();
    auto* response = new ThumbnailResponse(render);
    bool ok = false;
    const qint64 slide = id.section(QLatin1Char('/'), -1).toLongLong(&ok);
    QCoreApplication* app = QCoreApplication::instance();
    if (!ok || !app) {
        render->image.finish();
        return response;
    }
    // The viewer belongs to the main thread: the work runs there.
    QMetaObject::invokeMethod(
        app, [viewer = m_viewer, slide, render] { renderThumbnail(viewer, slide, render); }, Qt::QueuedConnection);
    return response;
}

}  // namespace tamvelo
