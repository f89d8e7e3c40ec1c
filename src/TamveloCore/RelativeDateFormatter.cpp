#include "TamveloCore/RelativeDateFormatter.h"

#include "TamveloCore/LocalizationManager.h"

#include <array>
#include <cstdlib>

namespace tamvelo::RelativeDateFormatter {

namespace {

struct Unit {
    qint64 seconds;
    const char* singular;  // abbreviated unit names after CLDR's short English forms
    const char* plural;
};

// Largest unit first; a month and a year are counted as 30 and 365 days.
constexpr std::array<Unit, 7> kUnits = {{
    {365 * 86400, "yr.", "yr."},
    {30 * 86400, "mo.", "mo."},
    {7 * 86400, "wk.", "wk."},
    {86400, "day", "days"},
    {3600, "hr.", "hr."},
    {60, "min.", "min."},
    {1, "sec.", "sec."},
}};

}  // namespace

QString format(const QDateTime& date, const QDateTime& relativeTo) {
    return format(date, relativeTo, LocalizationManager::shared().currentLocale());
}

QString format(const QDateTime& date, const QDateTime& relativeTo, const QString& language) {
    // Only English relative texts ship so far; every language uses them until translated.
    Q_UNUSED(language);
    const qint64 delta = relativeTo.secsTo(date);  // negative: in the past
    const qint64 magnitude = std::llabs(delta);
    const Unit* unit = &kUnits.back();
    for (const Unit& u : kUnits) {
        if (magnitude >= u.seconds) {
            unit = &u;
            break;
        }
    }
    const qint64 count = magnitude / unit->seconds;
    const QString amount = QString::number(count) + u' '
                           + QString::fromLatin1(count == 1 ? unit->singular : unit->plural);
    return delta < 0 ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
}

}  // namespace tamvelo::RelativeDateFormatter
