#pragma once
// How one annotation stroke is drawn: its path, its pen, and the open arrow head of arrow
// strokes. Pure geometry plus one painting call; main thread only.
#include "TamveloMac/presenting/MacStroke.h"

#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace tamvelo {

// An open V at `to`, pointing along from → to; its wings are 4 × width long, 30° either side.
struct MacArrowHead {
    QPointF from;
    QPointF to;
    QColor color;
    double width = 4;

    QPointF wingA() const;
    QPointF wingB() const;
    QPainterPath path() const;  // wing A → tip → wing B, not closed
};

class MacStrokePath {
public:
    explicit MacStrokePath(const MacStroke& stroke) : m_stroke(stroke) {}

    // Pen and highlighter: through every sample; arrow: first sample straight to the last.
    QPainterPath path() const;
    // Highlighter: 40 % opacity, three times as wide; others as chosen.
    QColor strokeColor() const;
    double lineWidth() const;
    // The head of an arrow with at least two samples, along its last drag segment.
    std::optional<MacArrowHead> arrowHead() const;
    void paint(QPainter& painter) const;

private:
    const MacStroke& m_stroke;
};

}  // namespace tamvelo
