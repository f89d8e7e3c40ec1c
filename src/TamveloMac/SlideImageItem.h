#pragma once
// Draws one image scaled to fit the item with its aspect ratio kept, centred; what is left
// around it stays transparent. For slide images that come from C++ as QImage.
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tamvelo {

class SlideImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit SlideImageItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // Where the image is drawn inside the item; empty without an image.
    QRectF imageRect() const;

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

}  // namespace tamvelo
