#pragma once
// The plural category ("zero", "one", "two", "few", "many", "other") of a number in one of the
// application's languages, after the CLDR cardinal rules. Unknown languages use the English
// rule. Pure; any thread.
#include <QString>
#include <QStringView>

namespace tamvelo::PluralRules {

QString category(QStringView language, qint64 count);
// `fractionDigits` is the number of visible decimals as written ("1.50" has 2).
QString category(QStringView language, double value, int fractionDigits);

}  // namespace tamvelo::PluralRules
