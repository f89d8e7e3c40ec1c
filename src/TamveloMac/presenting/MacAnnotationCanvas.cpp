#include "TamveloMac/presenting/MacAnnotationCanvas.h"

namespace tamvelo {

MacAnnotationCanvas::MacAnnotationCanvas(QObject* parent) : QObject(parent) {}

void MacAnnotationCanvas::setSelectedTool(MacAnnotationTool tool) {
    m_selectedTool = tool;
    emit selectedToolChanged();
}

void MacAnnotationCanvas::setSelectedToolName(const QString& name) {
    if (const auto tool = macAnnotationToolFromRaw(name)) setSelectedTool(*tool);
}

void MacAnnotationCanvas::setSelectedColor(const QColor& color) {
    m_selectedColor = color;
    emit selectedColorChanged();
}

void MacAnnotationCanvas::setStrokeWidth(double width) {
    m_strokeWidth = width;
    emit strokeWidthChanged();
}

void MacAnnotationCanvas::addPoint(double x, double y, double width, double height) {
    const QPointF absolute(x * width, y * height);
    const QPointF normalized(x, y);
    if (!m_currentStroke) {
        // Tool, colour and width are taken once, when the stroke starts.
        m_currentStroke = MacStroke{QUuid::createUuid(), m_selectedTool, m_selectedColor, m_strokeWidth,
                                    {absolute}, {normalized}};
    } else {
        m_currentStroke->points.append(absolute);
        m_currentStroke->normalizedPoints.append(normalized);
    }
    emit currentStrokeChanged();
}

void MacAnnotationCanvas::endStroke() {
    const bool commits = m_currentStroke && m_currentStroke->points.size() >= 2;
    if (commits) m_strokes.push_back(std::move(*m_currentStroke));
    m_currentStroke.reset();
    emit currentStrokeChanged();
    if (commits) emit strokesChanged();
}

void MacAnnotationCanvas::undo() {
    if (m_strokes.empty()) return;
    m_strokes.pop_back();
    emit strokesChanged();
}

void MacAnnotationCanvas::clear() {
    m_strokes.clear();
    m_currentStroke.reset();
    emit strokesChanged();
    emit currentStrokeChanged();
}

}  // namespace tamvelo
