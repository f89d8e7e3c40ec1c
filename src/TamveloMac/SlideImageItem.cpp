#include "TamveloMac/SlideImageItem.h"

#include <QPainter>

namespace tamvelo {

SlideImageItem::SlideImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SlideImageItem::setImage(const QImage& image) {
    m_image = image;
    emit imageChanged();
    update();
}

QRectF SlideImageItem::imageRect() const {
    if (m_image.isNull() || width() <= 0 || height() <= 0) return {};
    QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void SlideImageItem::paint(QPainter* painter) {
    const QRectF target = imageRect();
    if (target.isEmpty()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

}  // namespace tamvelo
