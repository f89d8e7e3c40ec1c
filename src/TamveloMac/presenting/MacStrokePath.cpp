#include "TamveloMac/presenting/MacStrokePath.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

namespace tamvelo {

namespace {

QPen roundPen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

QPointF arrowWing(const QPointF& from, const QPointF& to, double width, double turn) {
    const double theta = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double length = 4 * width;
    return {to.x() - length * std::cos(theta + turn), to.y() - length * std::sin(theta + turn)};
}

}  // namespace

QPointF MacArrowHead::wingA() const { return arrowWing(from, to, width, -std::numbers::pi / 6); }
QPointF MacArrowHead::wingB() const { return arrowWing(from, to, width, std::numbers::pi / 6); }

QPainterPath MacArrowHead::path() const {
    QPainterPath path(wingA());
    path.lineTo(to);
    path.lineTo(wingB());
    return path;
}

QPainterPath MacStrokePath::path() const {
    const auto& points = m_stroke.points;
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.front());
    if (m_stroke.tool == MacAnnotationTool::arrow) {
        if (points.size() >= 2) path.lineTo(points.back());
        return path;
    }
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

QColor MacStrokePath::strokeColor() const {
    QColor color = m_stroke.color;
    color.setAlphaF(m_stroke.tool == MacAnnotationTool::highlighter ? 0.4f : 1.0f);
    return color;
}

double MacStrokePath::lineWidth() const {
    return m_stroke.tool == MacAnnotationTool::highlighter ? m_stroke.width * 3 : m_stroke.width;
}

std::optional<MacArrowHead> MacStrokePath::arrowHead() const {
    const auto& points = m_stroke.points;
    if (m_stroke.tool != MacAnnotationTool::arrow || points.size() < 2) return std::nullopt;
    return MacArrowHead{points[points.size() - 2], points.back(), m_stroke.color, m_stroke.width};
}

void MacStrokePath::paint(QPainter& painter) const {
    painter.strokePath(path(), roundPen(strokeColor(), lineWidth()));
    if (const auto head = arrowHead()) {
        QColor color = head->color;
        color.setAlphaF(1.0f);
        painter.strokePath(head->path(), roundPen(color, head->width));
    }
}

}  // namespace tamvelo
