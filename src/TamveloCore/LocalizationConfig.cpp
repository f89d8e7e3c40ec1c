#include "TamveloCore/LocalizationConfig.h"

#include <QLocale>
#include <optional>

namespace tamvelo::LocalizationConfig {

namespace {

// QLocale turns an unknown code into the "C" locale; such a code has no name.
std::optional<QLocale> localeFor(const QString& code) {
    const QLocale locale(code);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return std::nullopt;
    return locale;
}

}  // namespace

const QStringList& supportedLanguages() {
    static const QStringList codes = {
        QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("bn"), QStringLiteral("cs"),
        QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("el"), QStringLiteral("es"),
        QStringLiteral("fi"), QStringLiteral("fil"), QStringLiteral("fr"), QStringLiteral("hi"),
        QStringLiteral("hr"), QStringLiteral("hu"), QStringLiteral("id"), QStringLiteral("it"),
        QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("nb"), QStringLiteral("nl"),
        QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ru"), QStringLiteral("sk"),
        QStringLiteral("sv"), QStringLiteral("th"), QStringLiteral("tr"), QStringLiteral("vi"),
        QStringLiteral("zh"), QStringLiteral("zh-Hant")};
    return codes;
}

const QStringList& rtlLanguages() {
    static const QStringList codes = {QStringLiteral("ar")};
    return codes;
}

QString nativeName(const QString& code) {
    const auto locale = localeFor(code);
    if (!locale) return code;
    // Qt names English after its default territory ("American English"); the language
    // itself is meant here.
    if (locale->language() == QLocale::English) return QStringLiteral("English");
    const QString name = locale->nativeLanguageName();
    return name.isEmpty() ? code : name;
}

QString localizedName(const QString& code) {
    const auto locale = localeFor(code);
    if (!locale) return code;
    // Qt carries a language's name in itself and in English only: the current locale's
    // own language gets the native name, every other locale the English one.
    const QLocale current;
    if (current.language() == locale->language() && current.language() != QLocale::English)
        return nativeName(code);
    const QString name = QLocale::languageToString(locale->language());
    return name.isEmpty() ? code : name;
}

bool isRTL(const QString& code) { return rtlLanguages().contains(code); }

bool isSupported(const QString& code) { return supportedLanguages().contains(code); }

}  // namespace tamvelo::LocalizationConfig
