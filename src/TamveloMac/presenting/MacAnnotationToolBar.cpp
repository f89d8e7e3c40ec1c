#include "TamveloMac/presenting/MacAnnotationToolBar.h"

#include "TamveloCore/L10nAccessors.h"
#include "TamveloMac/presenting/MacStroke.h"

namespace tamvelo {

namespace {

QString toolIcon(MacAnnotationTool tool) {
    switch (tool) {
    case MacAnnotationTool::pen: return QStringLiteral("pencil.tip");
    case MacAnnotationTool::highlighter: return QStringLiteral("highlighter");
    case MacAnnotationTool::arrow: return QStringLiteral("arrow.up.right");
    }
    return {};
}

QColor toolBarAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

QVariantList MacAnnotationToolBar::tools() {
    QVariantList list;
    for (MacAnnotationTool tool : kMacAnnotationTools) {
        const QString raw = rawValue(tool);
        // The label is the raw value with a capital first letter, as the tool bar has always read.
        list.append(QVariantMap{{QStringLiteral("raw"), raw},
                                {QStringLiteral("icon"), toolIcon(tool)},
                                {QStringLiteral("label"), raw.left(1).toUpper() + raw.mid(1)},
                                {QStringLiteral("identifier"), QStringLiteral("macAnnotation.tool.") + raw}});
    }
    return list;
}

QVariantList MacAnnotationToolBar::colors() {
    static const std::pair<const char*, QColor> offered[] = {
        {"red", QColor(255, 59, 48)},   {"orange", QColor(255, 149, 0)}, {"yellow", QColor(255, 204, 0)},
        {"green", QColor(52, 199, 89)}, {"blue", QColor(0, 122, 255)},   {"purple", QColor(175, 82, 222)},
        {"pink", QColor(255, 45, 85)},  {"white", QColor(Qt::white)}};
    QVariantList list;
    for (const auto& [name, color] : offered)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("color"), color}});
    return list;
}

QVariantList MacAnnotationToolBar::widths() { return {2.0, 4.0, 8.0}; }

QColor MacAnnotationToolBar::buttonSymbolColor(bool disabled, bool selected, bool hovered, bool dark) {
    if (disabled) return QColor(dark ? "#4b5563" : "#d1d5db");
    if (selected) return QColor(Qt::white);
    if (hovered) return dark ? QColor(Qt::white) : QColor("#1a1a1a");
    return QColor(dark ? "#9ca3af" : "#6b7280");
}

QColor MacAnnotationToolBar::buttonFill(bool selected, bool hovered, bool dark) {
    if (selected) return QColor("#2563eb");
    if (hovered) return dark ? toolBarAlpha(Qt::white, 0.04) : toolBarAlpha(Qt::black, 0.03);
    return QColor(Qt::transparent);
}

QString MacAnnotationToolBar::colorLabel(const QString& colorName) {
    return L10n::Accessibility::Annotation::colorLabel(colorName);
}

QString MacAnnotationToolBar::widthLabel(double width) {
    return L10n::Accessibility::Annotation::strokeWidth(qint64(width));
}

QString MacAnnotationToolBar::widthIdentifier(double width) {
    return QStringLiteral("macAnnotation.width.%1").arg(qint64(width));
}

QString MacAnnotationToolBar::actionLabel(const QString& action) {
    if (action == QLatin1String("undo")) return L10n::Accessibility::Annotation::undo();
    if (action == QLatin1String("clear")) return L10n::Accessibility::Annotation::clearAll();
    return L10n::Accessibility::Annotation::closeAnnotations();
}

}  // namespace tamvelo
