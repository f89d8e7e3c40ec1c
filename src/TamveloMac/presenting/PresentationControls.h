#pragma once
// The slide-number widgets every presenting surface reuses: the slide counter, the progress
// rail and the thumbnail cell. They own no model: callers pass plain values on every render
// and act on the callbacks themselves. This object holds their metrics, colours and labels
// for the QML views (SlideCounter.qml, ProgressRail.qml, ThumbnailCell.qml). Stateless.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tamvelo {

class PresentationControls : public QObject {
    Q_OBJECT
public:
    enum class CounterSize { small, medium, large };
    Q_ENUM(CounterSize)

    struct CounterFonts {
        int current;
        int slash;
        int total;
        bool operator==(const CounterFonts&) const = default;
    };

    using QObject::QObject;

    // Slide counter: nothing at all below slide 1; the "/" and the total only from a total of 1.
    Q_INVOKABLE static bool counterIsShown(qint64 current) { return current >= 1; }
    Q_INVOKABLE static bool counterShowsTotal(qint64 total) { return total >= 1; }
    static CounterFonts counterFonts(CounterSize size);
    // {current, slash, total} point sizes; size: 0 small, 1 medium, 2 large.
    Q_INVOKABLE static QVariantMap counterFontSizes(int size);
    // role: "current", "slash" or "total".
    Q_INVOKABLE static QColor counterColor(const QString& role, bool dark);
    Q_INVOKABLE static QString counterAccessibilityLabel(qint64 current, qint64 total);

    // Progress rail: one segment per slide, at least one; segments never narrower than 4 points.
    Q_INVOKABLE static int railSegmentCount(qint64 total);
    Q_INVOKABLE static double railSegmentWidth(double railWidth, qint64 total);
    Q_INVOKABLE static double railRowWidth(double railWidth, qint64 total);
    Q_INVOKABLE static double railSegmentHeight(qint64 segment, qint64 current) { return segment == current ? 4 : 2; }
    Q_INVOKABLE static bool railSegmentIsFilled(qint64 segment, qint64 current) { return segment <= current; }
    Q_INVOKABLE static QColor railSegmentColor(qint64 segment, qint64 current, bool dark);
    Q_INVOKABLE static QString railAccessibilityLabel();
    Q_INVOKABLE static QString slideLabel(qint64 number);

    // Thumbnail cell: border, glow, scale and number colour by selection and hover.
    Q_INVOKABLE static double cellBorderWidth(bool selected) { return selected ? 2 : 1; }
    Q_INVOKABLE static QColor cellBorderColor(bool selected, bool hovered, bool dark);
    Q_INVOKABLE static QColor cellGlowColor(bool selected);
    Q_INVOKABLE static double cellScale(bool selected, bool hovered) { return hovered && !selected ? 1.03 : 1.0; }
    Q_INVOKABLE static QColor cellLabelColor(bool selected, bool dark);
    Q_INVOKABLE static QColor cellSurfaceColor(bool dark);
};

}  // namespace tamvelo
