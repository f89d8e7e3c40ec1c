#include "TamveloMac/NavigatorThumbnailProvider.h"

#include "TamveloServices/PresentViewerService.h"

namespace tamvelo {

NavigatorThumbnailProvider::NavigatorThumbnailProvider(PresentViewerService* viewer)
    : QQuickImageProvider(QQuickImageProvider::Image), m_viewer(viewer) {}

QImage NavigatorThumbnailProvider::requestImage(const QString& id, QSize* size, const QSize&) {
    bool ok = false;
    const qint64 slide = id.section(QLatin1Char('/'), -1).toLongLong(&ok);
    QImage image;
    if (ok && m_viewer) image = m_viewer->thumbnailImage(slide, kWidth, kHeight).value_or(QImage());
    if (size) *size = image.size();
    return image;
}

}  // namespace tamvelo
