#pragma once
// The theme as views see it: every token of TamveloTheme resolved for the current colour
// scheme (from the appearance provider), plus the brand colours. Views bind to `colors`,
// `fonts` and `animations` and redraw when the scheme changes. GUI thread.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantMap>

namespace tamvelo {

class AppearanceProvider;
struct ThemeFont;

class ThemeEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY changed)
    Q_PROPERTY(QVariantMap fonts READ fonts CONSTANT)
    Q_PROPERTY(QVariantMap animations READ animations CONSTANT)
    Q_PROPERTY(QColor brandPrimary READ brandPrimary CONSTANT)
    Q_PROPERTY(QColor brandPrimaryLight READ brandPrimaryLight CONSTANT)
    Q_PROPERTY(QColor brandPrimaryTint READ brandPrimaryTint CONSTANT)
    Q_PROPERTY(QColor brandAdaptive READ brandAdaptive NOTIFY changed)

public:
    explicit ThemeEnvironment(AppearanceProvider& appearance, QObject* parent = nullptr);

    bool isDark() const;
    QVariantMap colors() const;
    QVariantMap fonts() const;
    QVariantMap animations() const;  // durations in milliseconds by token
    QColor brandPrimary() const;
    QColor brandPrimaryLight() const;
    QColor brandPrimaryTint() const;
    QColor brandAdaptive() const;

    static QFont toQFont(const ThemeFont& font);

signals:
    void changed();

private:
    AppearanceProvider& m_appearance;
};

}  // namespace tamvelo
