#include "TamveloCore/LocalizationEnvironment.h"

#include "TamveloCore/L10n.h"
#include "TamveloCore/LocaleDigits.h"
#include "TamveloCore/LocalizationManager.h"

#include <QVariantMap>

namespace tamvelo {

LocalizationEnvironment::LocalizationEnvironment(LocalizationManager* manager, QObject* parent)
    : QObject(parent), m_manager(manager ? *manager : LocalizationManager::shared()) {
    connect(&m_manager, &LocalizationManager::currentLocaleChanged, this,
            &LocalizationEnvironment::currentLocaleChanged);
}

QString LocalizationEnvironment::currentLocale() const { return m_manager.currentLocale(); }

Qt::LayoutDirection LocalizationEnvironment::layoutDirection() const { return m_manager.layoutDirection(); }

QLocale LocalizationEnvironment::locale() const { return QLocale(m_manager.currentLocale()); }

QVariantList LocalizationEnvironment::languages() const {
    QVariantList list;
    for (const LanguageEntry& entry : m_manager.supportedLanguages()) {
        list.append(QVariantMap{{"code", entry.code},
                                {"name", entry.name},
                                {"nativeName", entry.nativeName},
                                {"showsName", entry.name != entry.nativeName}});
    }
    return list;
}

QString LocalizationEnvironment::pickerTitle() const { return text(QStringLiteral("settings.general.language")); }

QString LocalizationEnvironment::text(const QString& key) const {
    return L10n::lookup(key, m_manager.currentLocale());
}

QString LocalizationEnvironment::format(const QString& key, const QVariantList& values) const {
    return L10n::lookupFormatted(key, m_manager.currentLocale(), L10n::argumentsFromValues(values));
}

QString LocalizationEnvironment::digits(const QString& text) const {
    return LocaleDigits::apply(text, m_manager.currentLocale());
}

void LocalizationEnvironment::setLocale(const QString& code) { m_manager.setLocale(code); }

QString LocalizationEnvironment::nativeDisplayName(const QString& code) const {
    return m_manager.nativeDisplayName(code);
}

QString LocalizationEnvironment::displayName(const QString& code) const { return m_manager.displayName(code); }

}  // namespace tamvelo
