#pragma once
// The drawing area of an annotation overlay: takes the pointer anywhere in its bounds, turns a
// drag into samples for its canvas, and paints the committed strokes (oldest first) and then
// the stroke in progress. Strokes keep their point positions when the area is resized.
#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include <QPointer>
#include <QQuickPaintedItem>

namespace tamvelo {


class MacAnnotationDrawingArea : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(tamvelo::MacAnnotationCanvas* canvas READ canvas WRITE setCanvas NOTIFY canvasChanged)

public:
    explicit MacAnnotationDrawingArea(QQuickItem* parent = nullptr);

    MacAnnotationCanvas* canvas() const { return m_canvas; }
    void setCanvas(MacAnnotationCanvas* canvas);
    void paint(QPainter* painter) override;

signals:
    void canvasChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void sample(const QPointF& location);

    QPointer<MacAnnotationCanvas> m_canvas;
    bool m_dragging = false;
};

}  // namespace tamvelo
