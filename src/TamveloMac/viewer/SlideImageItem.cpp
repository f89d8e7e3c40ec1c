#include "TamveloMac/viewer/SlideImageItem.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace tamvelo {

SlideImageItem::SlideImageItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void SlideImageItem::setImage(const QImage& image) {
    if (image.cacheKey() == m_image.cacheKey()) return;
    m_image = image;
    m_imageChanged = true;
    emit imageChanged();
    update();
}

QRectF SlideImageItem::imageRect() const {
    if (m_image.isNull() || width() <= 0 || height() <= 0) return {};
    QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void SlideImageItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

QSGNode* SlideImageItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    const QRectF target = imageRect();
    if (target.isEmpty()) {
        delete node;
        m_imageChanged = true;  // a later image needs a texture again
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(target);
    return node;
}

}  // namespace tamvelo
