#include "TamveloCore/AppearanceProvider.h"

#include "Platform/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tamvelo {

namespace {

ColorScheme systemScheme() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return ColorScheme::Light;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? ColorScheme::Dark : ColorScheme::Light;
}

struct PaletteMember {
    const char* name;
    Color (*color)();
};

// The stored palette, then the style palette's members that have no stored twin.
constexpr PaletteMember kPalette[] = {
    {"tamveloBrand", [] { return Color::tamveloBrand(); }},
    {"tamveloBrandAdaptive", [] { return Color::tamveloBrandAdaptive(); }},
    {"tamveloBrandLight", [] { return Color::tamveloBrandLight(); }},
    {"tamveloBrandDark", [] { return Color::tamveloBrandDark(); }},
    {"tamveloBrandSubtle", [] { return Color::tamveloBrandSubtle(); }},
    {"tamveloCyan", [] { return Color::tamveloCyan(); }},
    {"tamveloAccentLight", [] { return Color::tamveloAccentLight(); }},
    {"tamveloWebAccent", [] { return Color::tamveloWebAccent(); }},
    {"tamveloBackground", [] { return Color::tamveloBackground(); }},
    {"tamveloBackgroundElevated", [] { return Color::tamveloBackgroundElevated(); }},
    {"tamveloBackgroundSecondary", [] { return Color::tamveloBackgroundSecondary(); }},
    {"tamveloBorder", [] { return Color::tamveloBorder(); }},
    {"tamveloBackgroundLight", [] { return Color::tamveloBackgroundLight(); }},
    {"tamveloBackgroundElevatedLight", [] { return Color::tamveloBackgroundElevatedLight(); }},
    {"tamveloTextPrimary", [] { return Color::tamveloTextPrimary(); }},
    {"tamveloTextSecondary", [] { return Color::tamveloTextSecondary(); }},
    {"tamveloTextTertiary", [] { return Color::tamveloTextTertiary(); }},
    {"tamveloTextPrimaryLight", [] { return Color::tamveloTextPrimaryLight(); }},
    {"tamveloTextSecondaryLight", [] { return Color::tamveloTextSecondaryLight(); }},
    {"tamveloSuccess", [] { return Color::tamveloSuccess(); }},
    {"tamveloWarning", [] { return Color::tamveloWarning(); }},
    {"tamveloError", [] { return Color::tamveloError(); }},
    {"tamveloInfo", [] { return Color::tamveloInfo(); }},
    {"teleprompterBackground", [] { return Color::teleprompterBackground(); }},
    {"teleprompterText", [] { return Color::teleprompterText(); }},
    {"teleprompterHighlight", [] { return Color::teleprompterHighlight(); }},
    {"teleprompterDimmed", [] { return Color::teleprompterDimmed(); }},
    {"tamveloConnected", ShapeStyle::tamveloConnected},
    {"tamveloLive", ShapeStyle::tamveloLive},
    {"tamveloWaiting", ShapeStyle::tamveloWaiting},
};

}  // namespace

AppearanceProvider::AppearanceProvider(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults) {
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key != QLatin1String(kAppearanceKey)) return;
        emit appearanceChanged();
        refresh();
    });
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    m_scheme = colorScheme();
}

int AppearanceProvider::appearance() const {
    return int(m_defaults.intValue(QString::fromLatin1(kAppearanceKey), System));
}

void AppearanceProvider::setAppearance(int appearance) {
    m_defaults.set(QString::fromLatin1(kAppearanceKey), appearance);
}

ColorScheme AppearanceProvider::colorScheme() const {
    switch (appearance()) {
    case Light: return ColorScheme::Light;
    case Dark: return ColorScheme::Dark;
    default: return systemScheme();
    }
}

QVariantMap AppearanceProvider::palette() const {
    const ColorScheme scheme = colorScheme();
    QVariantMap colors;
    for (const PaletteMember& member : kPalette)
        colors.insert(QString::fromLatin1(member.name), member.color().toQColor(scheme));
    return colors;
}

bool AppearanceProvider::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) refresh();
    return QObject::eventFilter(watched, event);
}

void AppearanceProvider::refresh() {
    const ColorScheme scheme = colorScheme();
    if (scheme == m_scheme) return;
    m_scheme = scheme;
    emit colorSchemeChanged();
}

}  // namespace tamvelo
