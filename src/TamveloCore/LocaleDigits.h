#pragma once
// Numbers in the digits of the application language. The localised formats write ASCII digits,
// while dates relative to now come from the locale data in the language's own digits (Arabic:
// "قبل ٣ دقائق"); a count or duration shown beside such a date goes through here, so that one row
// reads in one kind of digits ("٣٠ شريحة", not "30 شريحة"). GUI thread.
#include <QString>
#include <QtGlobal>

namespace tamvelo::LocaleDigits {

// `text` with each ASCII digit written as the digit of the same value in the language's default
// numbering system (ICU's, as the relative dates use); unchanged for languages that write ASCII
// digits. The one-argument form follows the application language.
QString apply(const QString& text);
QString apply(const QString& text, const QString& language);

// `key`'s localised text for `count` (its plural form), its number in those digits.
QString count(const QString& key, qint64 count);

}  // namespace tamvelo::LocaleDigits
