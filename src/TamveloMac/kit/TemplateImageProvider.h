#pragma once
// Image assets drawn as templates: "image://template/<asset>?color=<colour>" gives the asset
// "assets/<asset>.svg" with its "currentColor" in the asked colour (black when none is asked).
// Only plain asset names are served; anything else gives an empty image.
#include <QQuickImageProvider>

namespace tamvelo {

class TemplateImageProvider : public QQuickImageProvider {
public:
    TemplateImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace tamvelo
