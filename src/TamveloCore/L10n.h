#pragma once
// Looks user-visible texts up by key. A key's string table follows from its beginning (the
// routing table); the text comes from the chosen language, else English, else the key itself.
// `localized` follows the application language and runs on the GUI thread only;
// `localizedNonisolated` reads the stored choice itself and runs on any thread.
#include "TamveloCore/FormatArgument.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace tamvelo::L10n {

enum class StringTable {
    app, common, settings, control, connection, onboarding, library, errors, accessibility,
    presenter, navigator, presentation, scripts, teleprompter, importStrings, browser, mac,
    support, remoteControl
};

QString rawValue(StringTable table);  // the table's file name without extension
std::optional<StringTable> stringTableFromRawValue(QStringView name);
std::span<const StringTable> allStringTables();

struct TableRoute {
    QStringView prefix;
    StringTable table;
};
std::span<const TableRoute> tableRoutes();
StringTable tableForKey(QStringView key);

// The user's first preferred system language reduced to a supported code when one of its
// prefixes is supported, else its first component; nothing when the list is empty.
std::optional<QString> preferredSupportedLanguage();
std::optional<QString> preferredSupportedLanguage(const QStringList& preferredLanguages);
// The system's preferred languages; tests may replace the source (nothing restores it).
QStringList systemPreferredLanguages();
void setPreferredLanguagesSource(std::function<QStringList()> source);

// The language the thread-agnostic lookup uses: the stored choice, else the preferred
// supported system language, else "en".
QString nonisolatedLanguage();

// The lookup chain in a given language and bundle (the core bundle unless named).
QString lookup(const QString& key, const QString& language, const QString& bundlePath = {});
// The same, then printf-style formatting with plural variables of that language.
QString lookupFormatted(const QString& key, const QString& language,
                        std::span<const FormatArgument> args, const QString& bundlePath = {});

QString localized(const QString& key);
QString localized(const QString& key, std::initializer_list<FormatArgument> args);
QString localizedWith(const QString& key, std::span<const FormatArgument> args);
// Values from QML as format arguments: integers, and doubles with a whole value, are
// integers; other doubles stay doubles; everything else is text.
std::vector<FormatArgument> argumentsFromValues(const QVariantList& values);
QString localizedWithValues(const QString& key, const QVariantList& values);
QString localizedNonisolated(const QString& key);
QString localizedNonisolated(const QString& key, std::initializer_list<FormatArgument> args);

// The key of a two-form plural accessor: "<base>.one" for exactly 1, else "<base>.other".
QString pluralKey(const QString& baseKey, qint64 count);

}  // namespace tamvelo::L10n

#include "TamveloCore/L10nAccessors.h"
