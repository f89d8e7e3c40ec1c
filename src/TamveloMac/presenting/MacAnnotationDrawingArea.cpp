#include "TamveloMac/presenting/MacAnnotationDrawingArea.h"

#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include "TamveloMac/presenting/MacStrokePath.h"

#include <QMouseEvent>
#include <QPainter>

namespace tamvelo {

MacAnnotationDrawingArea::MacAnnotationDrawingArea(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

void MacAnnotationDrawingArea::setCanvas(MacAnnotationCanvas* canvas) {
    if (m_canvas == canvas) return;
    if (m_canvas) disconnect(m_canvas, nullptr, this, nullptr);
    m_canvas = canvas;
    if (m_canvas) {
        connect(m_canvas, &MacAnnotationCanvas::strokesChanged, this, [this] { update(); });
        connect(m_canvas, &MacAnnotationCanvas::currentStrokeChanged, this, [this] { update(); });
    }
    emit canvasChanged();
    update();
}

void MacAnnotationDrawingArea::paint(QPainter* painter) {
    if (!m_canvas) return;
    painter->setRenderHint(QPainter::Antialiasing);
    for (const MacStroke& stroke : m_canvas->strokes()) MacStrokePath(stroke).paint(*painter);
    if (const auto& current = m_canvas->currentStroke()) MacStrokePath(*current).paint(*painter);
}

void MacAnnotationDrawingArea::sample(const QPointF& location) {
    const double w = width();
    const double h = height();
    if (!m_canvas || w <= 0 || h <= 0) return;
    m_canvas->addPoint(location.x() / w, location.y() / h, w, h);
}

void MacAnnotationDrawingArea::mousePressEvent(QMouseEvent* event) {
    // The press itself is the first sample of the drag.
    m_dragging = true;
    sample(event->position());
    event->accept();
}

void MacAnnotationDrawingArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) sample(event->position());
}

void MacAnnotationDrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    m_dragging = false;
    if (m_canvas) m_canvas->endStroke();
    event->accept();
}

void MacAnnotationDrawingArea::mouseUngrabEvent() {
    if (!m_dragging) return;
    m_dragging = false;
    if (m_canvas) m_canvas->endStroke();
}

}  // namespace tamvelo
