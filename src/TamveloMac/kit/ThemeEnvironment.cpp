#include "TamveloMac/kit/ThemeEnvironment.h"

#include "TamveloCore/AppearanceProvider.h"
#include "TamveloMac/kit/TamveloTheme.h"

#include <QFontDatabase>

namespace tamvelo {

ThemeEnvironment::ThemeEnvironment(AppearanceProvider& appearance, QObject* parent)
    : QObject(parent), m_appearance(appearance), m_colors(new QQmlPropertyMap(this)), m_fonts(new QQmlPropertyMap(this)),
      m_animations(new QQmlPropertyMap(this)) {
    updateColors();
    for (const QString& name : TamveloTheme::fontTokenNames()) m_fonts->insert(name, toQFont(TamveloTheme::font(name)));
    m_animations->insert({{QStringLiteral("springQuick"), int(TamveloTheme::springQuick().response * 1000)},
                          {QStringLiteral("springStandard"), int(TamveloTheme::springStandard().response * 1000)},
                          {QStringLiteral("easeStandard"), int(TamveloTheme::easeStandard().duration * 1000)}});
    connect(&m_appearance, &AppearanceProvider::colorSchemeChanged, this, [this] {
        updateColors();
        emit changed();
    });
}

bool ThemeEnvironment::isDark() const { return m_appearance.isDark(); }

void ThemeEnvironment::updateColors() {
    const TamveloTheme theme(m_appearance.colorScheme());
    QVariantHash values;
    for (const QString& name : TamveloTheme::colorTokenNames())
        values.insert(name, theme.color(name).toQColor(theme.colorScheme()));
    m_colors->insert(values);
}

QFont ThemeEnvironment::toQFont(const ThemeFont& font) {
    QFont result = font.design == ThemeFont::Design::Monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                                 : QFont();
    result.setPointSize(ThemeFont::pointSize(font.style));
    switch (font.weight) {
    case ThemeFont::Weight::Regular: result.setWeight(QFont::Normal); break;
    case ThemeFont::Weight::Medium: result.setWeight(QFont::Medium); break;
    case ThemeFont::Weight::Semibold: result.setWeight(QFont::DemiBold); break;
    }
    return result;
}

QColor ThemeEnvironment::brandPrimary() const { return Color::hex(u"#2563eb").toQColor(ColorScheme::Light); }
QColor ThemeEnvironment::brandPrimaryLight() const { return Color::hex(u"#60a5fa").toQColor(ColorScheme::Light); }
QColor ThemeEnvironment::brandPrimaryTint() const {
    return Color::hex(u"#2563eb").withOpacity(0.12).toQColor(ColorScheme::Light);
}
QColor ThemeEnvironment::brandAdaptive() const {
    return Color::adaptive(QStringLiteral("#2563eb"), QStringLiteral("#60a5fa")).toQColor(m_appearance.colorScheme());
}

}  // namespace tamvelo
