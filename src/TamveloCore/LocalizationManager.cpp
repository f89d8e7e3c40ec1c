#include "TamveloCore/LocalizationManager.h"

#include "Platform/Log.h"
#include "TamveloCore/PrivacyLogger.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationConfig.h"

#include <QLocale>

namespace tamvelo {

namespace {

// Native names of the scripts that supported codes carry (CLDR's names, written in the
// script's own language), since Qt has script names in English only.
QString nativeScriptName(QLocale::Script script) {
    switch (script) {
    case QLocale::TraditionalHanScript: return QStringLiteral("繁體");
    case QLocale::SimplifiedHanScript: return QStringLiteral("简体");
    default: return {};
    }
}

}  // namespace

LocalizationManager::LocalizationManager(UserDefaults& defaults,
                                         std::function<QStringList()> preferredLanguages,
                                         QObject* parent)
    : QObject(parent), m_defaults(defaults) {
    const std::optional<QString> stored = m_defaults.stringValue(QString::fromLatin1(kPreferredLocaleKey));
    const QStringList preferred = preferredLanguages ? preferredLanguages() : L10n::systemPreferredLanguages();
    QString candidate = stored.value_or(
        L10n::preferredSupportedLanguage(preferred).value_or(LocalizationConfig::defaultLanguage()));
    if (!LocalizationConfig::isSupported(candidate)) candidate = LocalizationConfig::defaultLanguage();
    m_currentLocale = candidate;
    // Written only when it changes: each write goes to disk, and this runs at every start.
    if (m_defaults.stringList(QString::fromLatin1(kAppleLanguagesKey)) != QStringList{candidate})
        m_defaults.set(QString::fromLatin1(kAppleLanguagesKey), QStringList{candidate});
}

LocalizationManager& LocalizationManager::shared() {
    static LocalizationManager* instance = new LocalizationManager(UserDefaults::standard());
    return *instance;
}

void LocalizationManager::setCurrentLocale(const QString& code) {
    const QString previous = m_currentLocale;
    m_currentLocale = code;
    emit currentLocaleChanged(code);
    if (previous == code) return;
    m_defaults.set(QString::fromLatin1(kPreferredLocaleKey), code);
    m_defaults.set(QString::fromLatin1(kAppleLanguagesKey), QStringList{code});
    const Logger& log = PrivacyLogger::localization().logger();
    if (log.isEnabled(LogLevel::Info)) log.info(u"Locale changed to: %s", code);
    emit localeDidChange(code);
}

void LocalizationManager::setLocale(const QString& code) {
    if (!LocalizationConfig::isSupported(code)) {
        PrivacyLogger::localization().logger().error(u"Attempted to set unsupported locale: %s", code);
        return;
    }
    setCurrentLocale(code);
}

Qt::LayoutDirection LocalizationManager::layoutDirection() const {
    return isRTL() ? Qt::RightToLeft : Qt::LeftToRight;
}

bool LocalizationManager::isRTL() const { return LocalizationConfig::isRTL(m_currentLocale); }

QList<LanguageEntry> LocalizationManager::supportedLanguages() const {
    QList<LanguageEntry> entries;
    for (const QString& code : LocalizationConfig::supportedLanguages())
        entries.append({code, LocalizationConfig::localizedName(code, m_currentLocale), nativeDisplayName(code)});
    return entries;
}

QString LocalizationManager::nativeDisplayName(const QString& code) const {
    const QString base = LocalizationConfig::nativeName(code);
    if (!code.contains(u'-') && !code.contains(u'_')) return base;
    const QLocale locale(code);
    if (locale.language() == QLocale::C) return base;
    const QString script = nativeScriptName(locale.script());
    if (script.isEmpty()) return base;
    return base + QChar(0xFF08) + script + QChar(0xFF09);
}

QString LocalizationManager::displayName(const QString& code) const {
    return LocalizationConfig::localizedName(code, m_currentLocale);
}

QString LocalizationManager::currentLocaleDisplayName() const {
    return LocalizationConfig::localizedName(m_currentLocale, m_currentLocale);
}

QString LocalizationManager::currentLocaleNativeName() const {
    return LocalizationConfig::nativeName(m_currentLocale);
}

bool LocalizationManager::isSupported(const QString& code) const {
    return LocalizationConfig::isSupported(code);
}

}  // namespace tamvelo
