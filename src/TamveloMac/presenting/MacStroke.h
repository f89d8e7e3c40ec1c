#pragma once
// One annotation stroke drawn over a slide, and the tools that draw it. Values only.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>

namespace tamvelo {

// Listed in tool-bar order.
enum class MacAnnotationTool { pen, highlighter, arrow };

inline constexpr std::array<MacAnnotationTool, 3> kMacAnnotationTools{
    MacAnnotationTool::pen, MacAnnotationTool::highlighter, MacAnnotationTool::arrow};

inline QString rawValue(MacAnnotationTool tool) {
    switch (tool) {
    case MacAnnotationTool::pen: return QStringLiteral("pen");
    case MacAnnotationTool::highlighter: return QStringLiteral("highlighter");
    case MacAnnotationTool::arrow: return QStringLiteral("arrow");
    }
    return {};
}

inline std::optional<MacAnnotationTool> macAnnotationToolFromRaw(const QString& raw) {
    for (MacAnnotationTool tool : kMacAnnotationTools)
        if (rawValue(tool) == raw) return tool;
    return std::nullopt;
}

struct MacStroke {
    QUuid id;
    MacAnnotationTool tool = MacAnnotationTool::pen;
    QColor color;
    double width = 4;
    // Samples in the drawing area's points (origin top-left), in drag order.
    QList<QPointF> points;
    // The same samples divided by the area's size when each was taken; kept, never drawn.
    QList<QPointF> normalizedPoints;
};

}  // namespace tamvelo
