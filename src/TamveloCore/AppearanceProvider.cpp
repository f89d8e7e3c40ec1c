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
