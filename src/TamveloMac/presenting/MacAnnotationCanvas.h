#pragma once
// The strokes drawn over one slide and the settings for the next stroke. One canvas belongs to
// one annotation overlay and goes with it; nothing is stored or sent. Every change of a field
// announces itself so that the drawing area and the tool bar redraw. Main thread only.
#include "TamveloMac/presenting/MacStroke.h"

#include <QColor>
#include <QObject>
#include <optional>
#include <vector>

namespace tamvelo {

class MacAnnotationCanvas : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedTool READ selectedToolName WRITE setSelectedToolName NOTIFY selectedToolChanged)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY selectedColorChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(int strokeCount READ strokeCount NOTIFY strokesChanged)
    Q_PROPERTY(bool hasCurrentStroke READ hasCurrentStroke NOTIFY currentStrokeChanged)

public:
    // The platform's standard red: the colour a fresh canvas draws with.
    static QColor standardRed() { return QColor(255, 59, 48); }

    explicit MacAnnotationCanvas(QObject* parent = nullptr);

    const std::vector<MacStroke>& strokes() const { return m_strokes; }
    const std::optional<MacStroke>& currentStroke() const { return m_currentStroke; }
    MacAnnotationTool selectedTool() const { return m_selectedTool; }
    void setSelectedTool(MacAnnotationTool tool);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& color);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    int strokeCount() const { return int(m_strokes.size()); }
    bool hasCurrentStroke() const { return m_currentStroke.has_value(); }

    // (x, y): a sample divided by the area's size; (width, height): the area's size in points.
    // Starts a stroke with the current settings when none is in progress.
    Q_INVOKABLE void addPoint(double x, double y, double width, double height);
    // Keeps the stroke in progress when it has at least two samples; drops it otherwise.
    Q_INVOKABLE void endStroke();
    // Removes the newest committed stroke; the stroke in progress stays.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void clear();

signals:
    void strokesChanged();
    void currentStrokeChanged();
    void selectedToolChanged();
    void selectedColorChanged();
    void strokeWidthChanged();

private:
    QString selectedToolName() const { return rawValue(m_selectedTool); }
    void setSelectedToolName(const QString& name);

    std::vector<MacStroke> m_strokes;
    std::optional<MacStroke> m_currentStroke;
    MacAnnotationTool m_selectedTool = MacAnnotationTool::pen;
    QColor m_selectedColor = standardRed();
    double m_strokeWidth = 4.0;
};

}  // namespace tamvelo
