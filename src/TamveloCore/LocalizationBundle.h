#pragma once
// The string tables and plural-rule files of the core resource bundle: one "<code>.lproj"
// folder per language holding "<Table>.strings" and, for some tables, "<Table>.stringsdict".
// Parsed tables are kept once read: the files are read-only resources.
#include "TamveloCore/StringFormatter.h"

#include <QHash>
#include <QString>
#include <memory>

namespace tamvelo {

// One plural entry of a plural-rule file, ready for the formatter.
struct PluralFormatEntry {
    QString formatKey;
    QHash<QString, PluralVariableForms> variables;
};

// The texts of one table in one language.
struct LocalizedTable {
    QHash<QString, QString> strings;
    QHash<QString, PluralFormatEntry> plurals;

    // The text of a key, plural entries first; empty optional when the table lacks it.
    std::optional<QString> text(const QString& key) const;
};

class LocalizationBundle {
public:
    explicit LocalizationBundle(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    // The language's folder, or an empty text when the bundle has none.
    QString languageFolder(const QString& code) const;
    // The table in that language; null when the language folder is missing. A missing or
    // unreadable file inside an existing folder gives an empty table.
    std::shared_ptr<const LocalizedTable> table(const QString& code, const QString& tableName) const;

private:
    QString m_path;
};

}  // namespace tamvelo
