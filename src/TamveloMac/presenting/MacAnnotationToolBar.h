#pragma once
// What the annotation overlay's tool bar offers and how its buttons look: the tools, the eight
// colours and three widths, the symbol and fill colours of a tool button by state, and the
// accessibility labels. Stateless; the overlay's canvas holds the choices.
#include <QColor>
#include <QObject>
#include <QVariantList>

namespace tamvelo {

class MacAnnotationToolBar : public QObject {
    Q_OBJECT
    // [{raw, icon, label, identifier}] in tool order.
    Q_PROPERTY(QVariantList tools READ tools CONSTANT)
    // [{color, name}]: red, orange, yellow, green, blue, purple, pink, white.
    Q_PROPERTY(QVariantList colors READ colors CONSTANT)
    // 2, 4 and 8 points.
    Q_PROPERTY(QVariantList widths READ widths CONSTANT)

public:
    using QObject::QObject;

    static QVariantList tools();
    static QVariantList colors();
    static QVariantList widths();

    Q_INVOKABLE static QColor buttonSymbolColor(bool disabled, bool selected, bool hovered, bool dark);
    Q_INVOKABLE static QColor buttonFill(bool selected, bool hovered, bool dark);
    Q_INVOKABLE static double widthSwatchDiameter(double width) { return 2.5 * width + 6; }
    Q_INVOKABLE static QString colorLabel(const QString& colorName);
    Q_INVOKABLE static QString widthLabel(double width);
    Q_INVOKABLE static QString widthIdentifier(double width);
    // "undo", "clear" or "close".
    Q_INVOKABLE static QString actionLabel(const QString& action);
};

}  // namespace tamvelo
