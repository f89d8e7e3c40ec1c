#include "TamveloCore/RelativeDateFormatter.h"

#include "TamveloCore/LocalizationManager.h"

#include <QTimeZone>

#include <unicode/uloc.h>
#include <unicode/ureldatefmt.h>

#include <array>
#include <memory>

namespace tamvelo::RelativeDateFormatter {

namespace {

struct FormatterCloser {
    void operator()(URelativeDateTimeFormatter* formatter) const { ureldatefmt_close(formatter); }
};
using FormatterPointer = std::unique_ptr<URelativeDateTimeFormatter, FormatterCloser>;

// One formatter for the whole process, opened again only when the language changes.
struct SharedFormatter {
    QString language;
    FormatterPointer formatter;
};

FormatterPointer open(const QString& language) {
    // Language codes are BCP 47 tags ("zh-Hant"); ICU wants its own locale ids ("zh_Hant").
    std::array<char, ULOC_FULLNAME_CAPACITY> localeId{};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(language.toLatin1().constData(), localeId.data(), int32_t(localeId.size()),
                        nullptr, &status);
    if (U_FAILURE(status)) localeId = {'e', 'n'};
    status = U_ZERO_ERROR;
    FormatterPointer formatter(ureldatefmt_open(localeId.data(), nullptr, UDAT_STYLE_SHORT,
                                                UDISPCTX_CAPITALIZATION_NONE, &status));
    if (U_FAILURE(status)) return nullptr;
    return formatter;
}

URelativeDateTimeFormatter* formatterFor(const QString& language) {
    static SharedFormatter shared;
    if (!shared.formatter || shared.language != language) {
        shared.formatter = open(language);
        if (!shared.formatter) shared.formatter = open(QStringLiteral("en"));
        shared.language = language;
    }
    return shared.formatter.get();
}

struct Component {
    URelativeDateTimeUnit unit;
    qint64 value;
};

// `date` as seen in the time zone of `zone`.
QDateTime inZoneOf(const QDateTime& date, const QDateTime& zone) {
    switch (zone.timeSpec()) {
    case Qt::TimeZone: return date.toTimeZone(zone.timeZone());
    case Qt::OffsetFromUTC: return date.toOffsetFromUtc(zone.offsetFromUtc());
    default: return date.toTimeSpec(zone.timeSpec());
    }
}

// The largest non-zero calendar component of the span from `from` to `to` (from <= to);
// seconds when every component is zero.
Component largestComponent(const QDateTime& from, const QDateTime& to) {
    const QDate a = from.date();
    const QDate b = to.date();
    qint64 months = (qint64(b.year()) - a.year()) * 12 + (b.month() - a.month());
    if (months > 0 && from.addMonths(int(months)) > to) --months;
    if (months >= 12) return {UDAT_REL_UNIT_YEAR, months / 12};
    if (months > 0) return {UDAT_REL_UNIT_MONTH, months};
    qint64 days = a.daysTo(b);
    if (days > 0 && from.addDays(days) > to) --days;
    if (days >= 7) return {UDAT_REL_UNIT_WEEK, days / 7};
    if (days > 0) return {UDAT_REL_UNIT_DAY, days};
    const qint64 seconds = from.secsTo(to);
    if (seconds >= 3600) return {UDAT_REL_UNIT_HOUR, seconds / 3600};
    if (seconds >= 60) return {UDAT_REL_UNIT_MINUTE, seconds / 60};
    return {UDAT_REL_UNIT_SECOND, seconds};
}

}  // namespace

QString format(const QDateTime& date, const QDateTime& relativeTo) {
    return format(date, relativeTo, LocalizationManager::shared().currentLocale());
}

QString format(const QDateTime& date, const QDateTime& relativeTo, const QString& language) {
    const QDateTime when = inZoneOf(date, relativeTo);
    // What happened this very second has happened: it reads "0 sec. ago", never "in 0 sec.".
    const bool past = when <= relativeTo;
    const Component component = past ? largestComponent(when, relativeTo) : largestComponent(relativeTo, when);
    // -0.0 picks the past pattern for a zero count.
    const double offset = past ? -double(component.value) : double(component.value);

    URelativeDateTimeFormatter* formatter = formatterFor(language);
    if (!formatter) return QString::number(qint64(offset));
    std::array<char16_t, 128> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ureldatefmt_formatNumeric(formatter, offset, component.unit, buffer.data(),
                                                     int32_t(buffer.size()), &status);
    if (U_FAILURE(status)) return QString::number(qint64(offset));
    return QString::fromUtf16(buffer.data(), length);
}

}  // namespace tamvelo::RelativeDateFormatter
