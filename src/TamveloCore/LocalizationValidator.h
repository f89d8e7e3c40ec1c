#pragma once
// Checks the string tables of every supported language against English: missing and extra
// keys, format specifiers that disagree, and texts left identical to English. Reads files
// only, keeps no state, any thread. A bundle is the folder that holds the "<code>.lproj"
// folders (the core bundle is coreResourceBundle()).
#include "TamveloCore/StringsdictValidator.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace tamvelo {

struct FormatMismatch {
    QString table;
    QString key;
    qint64 baseArgs = 0;
    qint64 targetArgs = 0;  // -1: same count, different conversions
    bool operator==(const FormatMismatch&) const = default;
};

struct EnglishFallbackLeak {
    QString table;
    QString key;
    QString locale;
    bool operator==(const EnglishFallbackLeak&) const = default;
    bool operator<(const EnglishFallbackLeak& other) const;
};
size_t qHash(const EnglishFallbackLeak& leak, size_t seed = 0);

struct TableKeys {
    QString table;
    QStringList keys;  // sorted
    bool operator==(const TableKeys&) const = default;
};

struct ValidationResult {
    QString locale;
    QList<TableKeys> missingKeys;
    QList<TableKeys> extraKeys;
    QList<FormatMismatch> formatMismatches;

    bool isValid() const;
    qint64 totalMissingCount() const;
    qint64 totalExtraCount() const;
};

namespace LocalizationValidator {

const QStringList& tables();
inline QString baseLanguage() { return QStringLiteral("en"); }
const QStringList& supportedLanguages();
const QSet<QString>& sharedTerms();
const QStringList& sharedPhrases();

QSet<QString> keysFromTable(const QString& table, const QString& locale, const QString& bundle);
QSet<QString> allKeys(const QString& locale, const QString& bundle);
QList<TableKeys> missingKeys(const QString& baseLocale, const QString& targetLocale, const QString& bundle);
QList<TableKeys> extraKeys(const QString& baseLocale, const QString& targetLocale, const QString& bundle);
QList<FormatMismatch> validateFormatStrings(const QString& baseLocale, const QString& targetLocale,
                                            const QString& bundle);
bool isIntentionallyShared(const QString& text);
QList<EnglishFallbackLeak> englishFallbackLeaks(const QString& baseLocale, const QString& bundle,
                                                const std::function<bool(const QString&)>& isIntentionallyShared);
ValidationResult validate(const QString& targetLocale, const QString& bundle);
QList<ValidationResult> validateAll(const QString& bundle);
// The conversion characters of a text's format specifiers, by position when all have one.
QStringList formatSpecifiers(const QString& text);

// The Markdown report of every language's findings.
QString generateReport(const QString& bundle);
QList<StringsdictValidator::StringsdictIssue> stringsdictIssues(const QString& targetLocale,
                                                                 const QString& bundle);

}  // namespace LocalizationValidator

}  // namespace tamvelo
