#include "TamveloMac/kit/ThemeEnvironment.h"

#include "TamveloCore/AppearanceProvider.h"
#include "TamveloMac/kit/TamveloTheme.h"

#include <QFontDatabase>

namespace tamvelo {

ThemeEnvironment::ThemeEnvironment(AppearanceProvider& appearance, QObject* parent)
    : QObject(parent), m_appearance(appearance) {
    connect(&m_appearance, &AppearanceProvider::colorSchemeChanged, this, &ThemeEnvironment::changed);
}

bool ThemeEnvironment::isDark() const { return m_appearance.isDark(); }

QVariantMap ThemeEnvironment::colors() const {
    const TamveloTheme theme(m_appearance.colorScheme());
    QVariantMap map;
    for (const QString& name : TamveloTheme::colorTokenNames())
        map.insert(name, theme.color(name).toQColor(theme.colorScheme()));
    return map;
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

QVariantMap ThemeEnvironment::fonts() const {
    QVariantMap map;
    for (const QString& name : TamveloTheme::fontTokenNames()) map.insert(name, toQFont(TamveloTheme::font(name)));
    return map;
}

QVariantMap ThemeEnvironment::animations() const {
    return {{QStringLiteral("springQuick"), int(TamveloTheme::springQuick().response * 1000)},
            {QStringLiteral("springStandard"), int(TamveloTheme::springStandard().response * 1000)},
            {QStringLiteral("easeStandard"), int(TamveloTheme::easeStandard().duration * 1000)}};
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
