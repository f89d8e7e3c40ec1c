#pragma once
// The theme as views see it: every token of TamveloTheme resolved for the current colour
// scheme (from the appearance provider), plus the brand colours. Views bind to `colors`,
// `fonts` and `animations` and redraw when the scheme changes. The three are maps made once
// (colours change in place with the scheme): views read them in every binding, so a read
// builds nothing. GUI thread.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlPropertyMap>
#include <QVariantMap>

namespace tamvelo {

class AppearanceProvider;
struct ThemeFont;

class ThemeEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QQmlPropertyMap* colors READ colors CONSTANT)
    Q_PROPERTY(QQmlPropertyMap* fonts READ fonts CONSTANT)
    Q_PROPERTY(QQmlPropertyMap* animations READ animations CONSTANT)
    Q_PROPERTY(QColor brandPrimary READ brandPrimary CONSTANT)
    Q_PROPERTY(QColor brandPrimaryLight READ brandPrimaryLight CONSTANT)
    Q_PROPERTY(QColor brandPrimaryTint READ brandPrimaryTint CONSTANT)
    Q_PROPERTY(QColor brandAdaptive READ brandAdaptive NOTIFY changed)

public:
    explicit ThemeEnvironment(AppearanceProvider& appearance, QObject* parent = nullptr);

    bool isDark() const;
    QQmlPropertyMap* colors() const { return m_colors; }
    QQmlPropertyMap* fonts() const { return m_fonts; }
    QQmlPropertyMap* animations() const { return m_animations; }  // durations in milliseconds by token
    QColor brandPrimary() const;
    QColor brandPrimaryLight() const;
    QColor brandPrimaryTint() const;
    QColor brandAdaptive() const;

    static QFont toQFont(const ThemeFont& font);

signals:
    void changed();

private:
    void updateColors();

    AppearanceProvider& m_appearance;
    QQmlPropertyMap* m_colors;
    QQmlPropertyMap* m_fonts;
    QQmlPropertyMap* m_animations;
};

}  // namespace tamvelo
