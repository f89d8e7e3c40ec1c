#include "TamveloCore/LocalizationConfig.h"

#include <QLocale>
#include <unicode/locid.h>
#include <unicode/unistr.h>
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

namespace {

// The locale data's name of the language alone (Qt names a language after its default
// territory or script: "español de España", "American English"), in `inLanguage`.
QString languageName(const QString& code, const QString& inLanguage) {
    if (!localeFor(code)) return code;
    const auto icuLocale = [](const QString& c) { return icu::Locale(QString(c).replace(u'-', u'_').toLatin1().constData()); };
    icu::UnicodeString name;
    icuLocale(code).getDisplayLanguage(icuLocale(inLanguage), name);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(name.getBuffer()), name.length());
    return text.isEmpty() || text == QString(code).section(u'-', 0, 0) ? code : text;
}

}  // namespace

QString nativeName(const QString& code) { return languageName(code, code); }

// Qt carries a language's name in itself and in English only; the locale data names it in
// every language the application speaks.
QString localizedName(const QString& code, const QString& inLanguage) { return languageName(code, inLanguage); }

bool isRTL(const QString& code) { return rtlLanguages().contains(code); }

bool isSupported(const QString& code) { return supportedLanguages().contains(code); }

}  // namespace tamvelo::LocalizationConfig
