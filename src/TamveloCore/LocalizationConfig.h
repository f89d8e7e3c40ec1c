#pragma once
// The languages the application is translated into, in their fixed order ("en" first), the
// right-to-left ones, and names of languages. Pure; any thread.
#include <QString>
#include <QStringList>

namespace tamvelo::LocalizationConfig {

const QStringList& supportedLanguages();
const QStringList& rtlLanguages();
inline QString defaultLanguage() { return QStringLiteral("en"); }

// The language's name in itself; the code when the locale data has none.
QString nativeName(const QString& code);
// The language's name in `inLanguage` (a supported code); the code when there is none.
QString localizedName(const QString& code, const QString& inLanguage);
bool isRTL(const QString& code);
bool isSupported(const QString& code);

}  // namespace tamvelo::LocalizationConfig
