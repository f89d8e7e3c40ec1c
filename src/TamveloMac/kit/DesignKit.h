#pragma once
// The UI kit's logic for views: timer text, button metrics and colours, symbol-button labels
// and the one symbol lookup (an image source, empty for an unknown name). Stateless.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tamvelo {

class DesignKit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE static QString formattedTime(double seconds);
    // size: 0 small, 1 medium, 2 large → {font, dot, ring}
    Q_INVOKABLE static QVariantMap timerMetrics(int size);
    // size: 0 small, 1 medium, 2 large
    Q_INVOKABLE static QVariantMap buttonMetrics(int size);
    // variant: 0 primary, 1 secondary, 2 danger, 3 ghost → {fill, hoverFill, foreground, borderWidth, border}
    Q_INVOKABLE static QVariantMap buttonColors(int variant, bool dark);
    Q_INVOKABLE static QString iconButtonLabel(const QString& icon);
    Q_INVOKABLE static QColor iconButtonForeground(bool isActive, bool isHovered, bool dark);
    // "image://symbol/<name>?color=..." for a known symbol, empty otherwise.
    Q_INVOKABLE static QString symbolSource(const QString& name, const QColor& color);
    Q_INVOKABLE static bool hasSymbol(const QString& name);
    // The first `maximum` user-perceived characters of `text` (an emoji or a letter with its
    // combining marks counts as one): the bound of a capped text field.
    Q_INVOKABLE static QString limitedText(const QString& text, int maximum);
};

}  // namespace tamvelo
