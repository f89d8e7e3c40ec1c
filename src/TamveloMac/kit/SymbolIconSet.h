#pragma once
// The application's own icon set: one SVG per symbol name, drawn with `currentColor`, found
// through this one lookup. An unknown name has no icon and draws nothing.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tamvelo {

class SymbolIconSet {
public:
    SymbolIconSet() = delete;

    static bool contains(const QString& name);
    static QStringList names();
    // The SVG text, with `currentColor` still in it; empty for an unknown name.
    static QByteArray svg(const QString& name);
    // The icon drawn in `color` at `size`; a null image for an unknown name.
    static QImage render(const QString& name, const QSize& size, const QColor& color);
    // Any SVG drawn with `currentColor`, in `color`; a null image when it cannot be drawn.
    static QImage renderSvg(QByteArray svg, const QSize& size, const QColor& color);
};

}  // namespace tamvelo
