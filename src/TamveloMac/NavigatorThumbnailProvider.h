#pragma once
// Thumbnails for the navigator's strip, "image://navigatorThumbnail/<revision>/<slide>": the
// built-in viewer's thumbnail of the slide at 120 × 90, asked synchronously on the main thread
// when a cell is built (its views load them with asynchronous loading off). No image gives a
// null image, and the cell shows its placeholder.
#include "TamveloServices/PresentViewerService.h"
#include <QPointer>
#include <QQuickImageProvider>

namespace tamvelo {


class NavigatorThumbnailProvider : public QQuickImageProvider {
public:
    static constexpr double kWidth = 120;
    static constexpr double kHeight = 90;

    explicit NavigatorThumbnailProvider(PresentViewerService* viewer);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QPointer<PresentViewerService> m_viewer;
};

}  // namespace tamvelo
