#pragma once
// Checks the plural-rule files (".stringsdict") of every supported language against the
// English ones: file present, same entries, same variables and positional arguments in the
// format keys, the plural categories each language needs, value types, untranslated texts.
// Reads files only; any thread. A bundle is the folder that holds the "<code>.lproj" folders.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tamvelo::StringsdictValidator {

struct PluralVariable {
    QString name;
    QSet<QString> categories;
    QHash<QString, QString> values;
    std::optional<QString> valueType;
    bool operator==(const PluralVariable&) const = default;
};

struct PluralEntry {
    QString key;
    QList<PluralVariable> variables;
    QString formatKey;
    bool operator==(const PluralEntry&) const = default;
};

struct StringsdictIssue {
    enum class Kind {
        missingCategories,
        positionalMismatch,
        formatKeyVariableMismatch,
        formatKeyPositionalMismatch,
        valueTypeMismatch,
        englishFallback,
        missingKey,
        extraKey,
        missingOther,
        missingFile,
    };
    QString locale;
    QString table;
    QString key;
    std::optional<QString> variable;
    Kind kind = Kind::missingFile;
    // What the kind carries: `found` with `expected` (for missingCategories, the required set);
    // the value types for valueTypeMismatch; the untranslated text for englishFallback.
    QSet<QString> found;
    QSet<QString> expected;
    std::optional<QString> foundType;
    std::optional<QString> expectedType;
    QString value;

    bool operator==(const StringsdictIssue&) const = default;
};

const QStringList& supportedLanguages();
inline QString baseLanguage() { return QStringLiteral("en"); }
const QStringList& stringsdictTables();
const QSet<QString>& allCategories();
QSet<QString> requiredCategories(const QString& locale);

QList<StringsdictIssue> validateAll(const QString& bundle);
QList<StringsdictIssue> validate(const QString& locale, const QString& bundle);
QString describe(const StringsdictIssue& issue);
std::optional<QList<PluralEntry>> entries(const QString& table, const QString& locale, const QString& bundle);
QSet<QString> keys(const QString& table, const QString& locale, const QString& bundle);

}  // namespace tamvelo::StringsdictValidator
