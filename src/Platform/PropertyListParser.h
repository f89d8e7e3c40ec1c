#pragma once
// Reads property lists: the XML form and the old text form that string tables use
// (`"key" = "value";` lines, comments allowed). Values come back as QVariant: text as
// QString, dictionaries as QVariantMap, arrays as QVariantList, numbers, booleans, data and
// dates as their Qt types. Malformed input gives no value; it never crashes.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace tamvelo::plist {

std::optional<QVariant> parse(const QByteArray& data);
std::optional<QVariant> readFile(const QString& path);

// A string table: a dictionary whose every value is text. No value when the file is missing
// or unreadable, or its top level is not such a dictionary.
std::optional<QHash<QString, QString>> readStringsTable(const QString& path);

}  // namespace tamvelo::plist
