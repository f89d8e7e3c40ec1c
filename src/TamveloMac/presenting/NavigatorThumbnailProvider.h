#pragma once
// Thumbnails for the slide strips, "image://navigatorThumbnail/<revision>/<slide>": the built-in
// viewer's stored thumbnail of the slide, or its 120 × 90 image from the viewer's caches, or a
// render of that size through the viewer's render queue. Nothing is drawn on the main thread's
// time: a cell shows its placeholder until its image arrives, and a cell that went away before
// its render started (scrolled out, another slide) is answered empty without rendering. No
// image gives a null image.
#include "TamveloServices/PresentViewerService.h"
#include <QPointer>
#include <QQuickAsyncImageProvider>

namespace tamvelo {

class NavigatorThumbnailProvider : public QQuickAsyncImageProvider {
public:
    static constexpr double kWidth = 120;
    static constexpr double kHeight = 90;

    // Called on the main thread; `viewer` is only used there.
    explicit NavigatorThumbnailProvider(PresentViewerService* viewer);
    // Called on the engine's image loading thread.
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // The slide's thumbnail without rendering anything (stored, or resized from a cached slide
    // image); main thread.
    static std::optional<QImage> cachedThumbnail(PresentViewerService& viewer, qint64 slide);

private:
    QPointer<PresentViewerService> m_viewer;
};

}  // namespace tamvelo
