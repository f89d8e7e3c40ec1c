#pragma once
// Draws one image scaled to fit the item with its aspect ratio kept, centred; what is left
// around it stays transparent. For slide images that come from C++ as QImage. The image
// becomes one scene-graph texture when it changes; resizing only moves the texture's
// rectangle, and nothing else in the window is drawn again for a new slide.
#include <QImage>
#include <QQuickItem>

namespace tamvelo {

class SlideImageItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit SlideImageItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // Where the image is drawn inside the item; empty without an image.
    QRectF imageRect() const;

signals:
    void imageChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};

}  // namespace tamvelo
