#pragma once
// A printf-style formatter for localised texts. It understands "%@", "%d", "%i", "%ld",
// "%lld", "%u", "%lu", "%x", "%X", "%f" (with flags, width and precision), "%s", "%%", argument
// positions ("%2$@") and plural variables ("%#@name@"). It never reads past the arguments
// given (a surplus specifier is copied as written), and an argument's own text is inserted
// as it is, never scanned for specifiers. No locale: ASCII digits, no grouping.
#include "TamveloCore/FormatArgument.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <span>

namespace tamvelo {

// The forms of one plural variable of a plural-rule file: a text per category.
struct PluralVariableForms {
    QHash<QString, QString> forms;  // category -> text
    QString valueType;              // the conversion of the counted value ("d"), may be empty
};

// What "%#@name@" expands to, for one language.
struct PluralFormatContext {
    QString language;
    QHash<QString, PluralVariableForms> variables;
};

namespace StringFormatter {

QString format(QStringView format, std::span<const FormatArgument> args,
               const PluralFormatContext* plurals = nullptr);

}  // namespace StringFormatter

}  // namespace tamvelo
