#pragma once
// Serves "image://slidethumbnail/<presentation id>/<slide number>[?r=<revision>]" to views (the
// revision only makes a view read again once missing thumbnails came in): the slide's cached
// thumbnail, read and decoded on the shared thread pool at the size the view draws it (the
// requested size, the picture's shape kept), so a long slide list never decodes on the GUI
// thread nor holds full-size pictures. A thumbnail not in the cache reads as an empty image.
#include "TamveloMac/sync/LocalCacheManager.h"

#include <QQuickAsyncImageProvider>

namespace tamvelo {

class SlideThumbnailProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char* kName = "slidethumbnail";

    // `read` runs on worker threads.
    explicit SlideThumbnailProvider(LocalCacheManager::ThumbnailReader read);

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
    // The bytes decoded to fit `size` (no bound when it is empty); a null image when they are no picture.
    static QImage decode(const QByteArray& bytes, const QSize& size);

private:
    LocalCacheManager::ThumbnailReader m_read;
};

}  // namespace tamvelo
