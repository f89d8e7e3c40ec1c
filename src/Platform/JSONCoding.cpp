#include "Platform/JSONCoding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace tamvelo::json {
namespace {

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr qint64 referenceDateOffsetMs = 978307200000LL;

QString describeJsonType(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return QStringLiteral("nothing");
}

bool isBase64Strict(QByteArrayView text) {
    if (text.size() % 4 != 0) return false;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        if (c == '=') {
            ++padding;
            continue;
        }
        if (!alphabet || padding > 0) return false;
    }
    return padding <= 2;
}

bool isCanonicalUuidText(QStringView text) {
    if (text.size() != 36) return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

int digits(QStringView text, qsizetype from, qsizetype count, bool& ok) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

// Strict internet date-time: YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM).
std::optional<QDateTime> parseInternetDateTime(QStringView text, bool withFraction) {
    bool ok = true;
    if (text.size() < 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' ||
        text[16] != u':')
        return std::nullopt;
    const int year = digits(text, 0, 4, ok), month = digits(text, 5, 2, ok), day = digits(text, 8, 2, ok);
    const int hour = digits(text, 11, 2, ok), minute = digits(text, 14, 2, ok), second = digits(text, 17, 2, ok);
    if (!ok) return std::nullopt;
    qsizetype pos = 19;
    int millis = 0;
    if (withFraction) {
        if (pos >= text.size() || text[pos] != u'.') return std::nullopt;
        ++pos;
        const qsizetype start = pos;
        // Milliseconds are kept; finer digits are dropped.
        int kept = 0;
        for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
            if (kept < 3) {
                millis = millis * 10 + (text[pos].unicode() - u'0');
                ++kept;
            }
        }
        if (pos == start) return std::nullopt;
        for (; kept < 3; ++kept) millis *= 10;
    }
    if (pos >= text.size()) return std::nullopt;
    int offsetSeconds = 0;
    if (text[pos] == u'Z') {
        ++pos;
    } else if (text[pos] == u'+' || text[pos] == u'-') {
        if (text.size() - pos != 6 || text[pos + 3] != u':') return std::nullopt;
        const int oh = digits(text, pos + 1, 2, ok), om = digits(text, pos + 4, 2, ok);
        if (!ok || oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = (oh * 3600 + om * 60) * (text[pos] == u'-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // The instant in UTC straight from its parts: a date-time with an offset would be built
    // and converted for every value of a large list.
    constexpr qint64 unixEpochJulianDay = 2440588;
    const qint64 ms = (date.toJulianDay() - unixEpochJulianDay) * 86'400'000LL + time.msecsSinceStartOfDay() -
                      qint64(offsetSeconds) * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

}  // namespace

DecodingError::DecodingError(Kind kind, QString debugDescription, QStringList codingPath)
    : m_kind(kind), m_debugDescription(std::move(debugDescription)), m_codingPath(std::move(codingPath)) {}

QString DecodingError::localizedDescription() const {
    if (m_kind == Kind::KeyNotFound || m_kind == Kind::ValueNotFound)
        return QStringLiteral("The data couldn\u2019t be read because it is missing.");
    return QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
}

QString EncodingError::localizedDescription() const {
    return QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format.");
}

QString convertToSnakeCase(const QString& key) {
    if (key.isEmpty()) return key;
    // Words break before an upper-case letter that follows lower case, and a run of capitals
    // is one word up to the capital that starts the next lower-case word ("URLValue" -> url_value).
    QStringList words;
    qsizetype wordStart = 0;
    qsizetype search = 1;
    const qsizetype end = key.size();
    while (true) {
        qsizetype upper = search;
        while (upper < end && !key[upper].isUpper()) ++upper;
        if (upper >= end) break;
        words << key.mid(wordStart, upper - wordStart);
        qsizetype lower = upper;
        while (lower < end && !key[lower].isLower()) ++lower;
        if (lower >= end) {
            wordStart = upper;
            search = end;
            break;
        }
        if (lower == upper + 1) {
            wordStart = upper;
        } else {
            words << key.mid(upper, lower - 1 - upper);
            wordStart = lower - 1;
        }
        search = lower + 1;
    }
    words << key.mid(wordStart);
    for (QString& word : words) word = word.toLower();
    return words.join(u'_');
}

QString convertFromSnakeCase(const QString& key) {
    if (key.isEmpty()) return key;
    qsizetype first = 0;
    while (first < key.size() && key[first] == u'_') ++first;
    if (first == key.size()) return key;
    qsizetype last = key.size() - 1;
    while (last > first && key[last] == u'_') --last;
    const QString core = key.mid(first, last - first + 1);
    const QStringList parts = core.split(u'_', Qt::SkipEmptyParts);
    QString joined;
    if (parts.size() == 1) {
        joined = core;
    } else {
        joined = parts.front().toLower();
        for (qsizetype i = 1; i < parts.size(); ++i)
            joined += parts[i].left(1).toUpper() + parts[i].mid(1).toLower();
    }
    return key.left(first) + joined + key.mid(last + 1);
}

std::optional<QDateTime> parseIso8601(QStringView text) {
    if (auto date = parseInternetDateTime(text, true)) return date;
    return parseInternetDateTime(text, false);
}

namespace {

// "YYYY-MM-DDTHH:MM:SSZ" of the instant in UTC, whole seconds, into `out`; returns its length.
int formatIso8601(const QDateTime& date, char (&out)[32]) {
    constexpr qint64 msPerDay = 86'400'000;
    constexpr qint64 unixEpochJulianDay = 2440588;
    const qint64 ms = date.toMSecsSinceEpoch();
    const qint64 days = ms / msPerDay - (ms % msPerDay < 0 ? 1 : 0);
    const qint64 msOfDay = ms - days * msPerDay;
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(days + unixEpochJulianDay).getDate(&year, &month, &day);
    const int seconds = int(msOfDay / 1000);
    if (!date.isValid()) {
        year = month = day = 0;
    } else if (year >= 0 && year <= 9999) {
        const auto two = [&](int at, int value) {
            out[at] = char('0' + value / 10);
            out[at + 1] = char('0' + value % 10);
        };
        two(0, year / 100);
        two(2, year % 100);
        out[4] = '-';
        two(5, month);
        out[7] = '-';
        two(8, day);
        out[10] = 'T';
        two(11, seconds / 3600);
        out[13] = ':';
        two(14, seconds / 60 % 60);
        out[16] = ':';
        two(17, seconds % 60);
        out[19] = 'Z';
        return 20;
    }
    return std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, seconds / 3600,
                         seconds / 60 % 60, seconds % 60);
}

// Bytes a string needs as JSON text between its quotes; the same as its size when it needs no escapes.
qsizetype escapedSize(QByteArrayView utf8) {
    qsizetype size = 0;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f') size += 2;
        else if (c < 0x20) size += 6;
        else size += 1;
    }
    return size;
}

}  // namespace

QString formatIso8601(const QDateTime& date) {
    char text[32];
    return QString::fromLatin1(text, formatIso8601(date, text));
}

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_needComma) put(',');
}

char* JsonWriter::grow(qsizetype count) {
    // QByteArray grows its capacity geometrically, so filling in place stays linear overall.
    const qsizetype at = m_out.size();
    m_out.resize(at + count);
    return m_out.data() + at;
}

void JsonWriter::putAscii(QByteArrayView text) {
    std::memcpy(grow(text.size()), text.data(), size_t(text.size()));
}

void JsonWriter::beginObject() {
    separate();
    put('{');
    m_needComma = false;
}

void JsonWriter::endObject() {
    put('}');
    m_needComma = true;
}

void JsonWriter::beginArray() {
    separate();
    put('[');
    m_needComma = false;
}

void JsonWriter::endArray() {
    put(']');
    m_needComma = true;
}

void JsonWriter::key(const QString& key) {
    if (m_needComma) put(',');
    m_needComma = false;
    m_afterKey = false;
    string(key);
    put(':');
    m_afterKey = true;
}

void JsonWriter::encodedKey(QByteArrayView keyJson) {
    if (m_needComma) put(',');
    putAscii(keyJson);
    m_needComma = false;
    m_afterKey = true;
}

void JsonWriter::string(QStringView text) {
    // Printable ASCII without quotes or backslashes, most text in practice, is copied across as
    // it is; anything else goes through UTF-8 and escaping.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f || u == u'"' || u == u'\\') return utf8String(text.toUtf8());
    }
    separate();
    char* out = grow(text.size() + 2);
    *out++ = '"';
    for (const QChar c : text) *out++ = char(c.unicode());
    *out = '"';
    m_needComma = true;
}

void JsonWriter::utf8String(QByteArrayView utf8) {
    separate();
    static constexpr char hex[] = "0123456789abcdef";
    char* out = grow(escapedSize(utf8) + 2);
    *out++ = '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const auto escape = [&](char e) {
            *out++ = '\\';
            *out++ = e;
        };
        switch (c) {
        case '"': escape('"'); break;
        case '\\': escape('\\'); break;
        case '\n': escape('n'); break;
        case '\r': escape('r'); break;
        case '\t': escape('t'); break;
        case '\b': escape('b'); break;
        case '\f': escape('f'); break;
        default:
            if (c < 0x20) {
                for (const char e : {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]}) *out++ = e;
            } else {
                *out++ = ch;
            }
        }
    }
    *out = '"';
    m_needComma = true;
}

void JsonWriter::integer(qint64 value) {
    separate();
    char text[24];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    putAscii(QByteArrayView(text, end - text));
    m_needComma = true;
}

void JsonWriter::number(double value) {
    // Whole numbers that a double holds exactly are written without fraction or exponent.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0) return integer(qint64(value));
    separate();
    m_out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    m_needComma = true;
}

void JsonWriter::boolean(bool value) {
    separate();
    putAscii(value ? QByteArrayView("true") : QByteArrayView("false"));
    m_needComma = true;
}

void JsonWriter::null() {
    separate();
    putAscii("null");
    m_needComma = true;
}

void JsonWriter::value(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: null(); break;
    case QJsonValue::Bool: boolean(value.toBool()); break;
    case QJsonValue::Double: {
        const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
        if (exact != std::numeric_limits<qint64>::min()) integer(exact);
        else if (std::isfinite(value.toDouble())) number(value.toDouble());
        else throw EncodingError(QStringLiteral("Unable to encode a non-finite number in JSON."));
        break;
    }
    case QJsonValue::String: string(value.toString()); break;
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue& element : value.toArray()) this->value(element);
        endArray();
        break;
    }
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            key(it.key());
            this->value(it.value());
        }
        endObject();
        break;
    }
    }
}

namespace detail {

void typeMismatch(const char* expected, const QJsonValue& found) {
    throw DecodingError(DecodingError::Kind::TypeMismatch,
                        QStringLiteral("Expected %1 but found %2 instead.")
                            .arg(QString::fromUtf8(expected), describeJsonType(found)));
}

void dataCorrupted(const QString& description) {
    throw DecodingError(DecodingError::Kind::DataCorrupted, description);
}

void enterNested(Context& context) {
    if (++context.depth > maxNestingDepth)
        dataCorrupted(QStringLiteral("The JSON is nested more than %1 levels deep.").arg(maxNestingDepth));
}

}  // namespace detail

std::int64_t decodeInteger(const QJsonValue& v, std::int64_t min, std::int64_t max) {
    if (!v.isDouble()) detail::typeMismatch("a number", v);
    // Integral numbers keep their exact 64-bit value; 3.0 reads as 3, 3.5 or 1e20 do not.
    const double asDouble = v.toDouble();
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    const bool integral = exact != std::numeric_limits<qint64>::min() || asDouble == -9223372036854775808.0;
    if (!integral || exact < min || exact > max)
        detail::dataCorrupted(QStringLiteral("Parsed JSON number <%1> does not fit.")
                                  .arg(QString::number(asDouble, 'g', 17)));
    return exact;
}

void Codec<double>::write(JsonWriter& writer, double v, const Context&) {
    if (!std::isfinite(v)) throw EncodingError(QStringLiteral("Unable to encode %1 directly in JSON.").arg(v));
    writer.number(v);
}

double Codec<double>::decode(const QJsonValue& v, const Context&) {
    if (!v.isDouble()) detail::typeMismatch("a number", v);
    return v.toDouble();
}

void Codec<QUuid>::write(JsonWriter& writer, const QUuid& v, const Context&) {
    // The canonical upper-case text, straight from the fields.
    static constexpr char hex[] = "0123456789ABCDEF";
    char text[36];
    int at = 0;
    const auto put = [&](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text[at++] = hex[(value >> shift) & 0xf];
    };
    put(v.data1, 8);
    text[at++] = '-';
    put(v.data2, 4);
    text[at++] = '-';
    put(v.data3, 4);
    text[at++] = '-';
    put(quint64(v.data4[0]) << 8 | v.data4[1], 4);
    text[at++] = '-';
    for (int i = 2; i < 8; ++i) put(v.data4[i], 2);
    writer.utf8String(QByteArrayView(text, 36));
}

QUuid Codec<QUuid>::decode(const QJsonValue& v, const Context&) {
    if (!v.isString()) detail::typeMismatch("a string", v);
    const QString text = v.toString();
    if (!isCanonicalUuidText(text)) detail::dataCorrupted(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    // The text is known canonical: read its 32 hex digits straight into the 16 bytes.
    std::array<uchar, 16> bytes{};
    int nibble = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'-') continue;
        const int digit = u <= u'9' ? u - u'0' : (u | 0x20) - u'a' + 10;
        bytes[size_t(nibble / 2)] = uchar(bytes[size_t(nibble / 2)] << 4 | digit);
        ++nibble;
    }
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), 16));
}

void Codec<QDateTime>::write(JsonWriter& writer, const QDateTime& v, const Context& context) {
    if (!v.isValid()) throw EncodingError(QStringLiteral("Unable to encode an invalid date."));
    if (context.options.dates == DateStyle::Iso8601) {
        char text[32];
        return writer.utf8String(QByteArrayView(text, formatIso8601(v, text)));
    }
    // Whole milliseconds first, then one division, so the text is the shortest exact form.
    writer.number(double(v.toMSecsSinceEpoch() - referenceDateOffsetMs) / 1000.0);
}

QDateTime Codec<QDateTime>::decode(const QJsonValue& v, const Context& context) {
    if (context.options.dates == DateStyle::Iso8601) {
        if (!v.isString()) detail::typeMismatch("a string", v);
        const QString text = v.toString();
        if (auto date = parseIso8601(text)) return *date;
        detail::dataCorrupted(QStringLiteral("Expected ISO8601 date string, got: ") + text);
    }
    if (!v.isDouble()) detail::typeMismatch("a number", v);
    const double seconds = v.toDouble();
    const double ms = std::round(seconds * 1000.0) + double(referenceDateOffsetMs);
    // QDateTime's range is far wider than any real date; refuse what it cannot hold.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.0e15) detail::dataCorrupted(QStringLiteral("Date out of range."));
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

void Codec<QByteArray>::write(JsonWriter& writer, const QByteArray& v, const Context&) {
    writer.utf8String(v.toBase64());
}

QByteArray Codec<QByteArray>::decode(const QJsonValue& v, const Context&) {
    if (!v.isString()) detail::typeMismatch("a string", v);
    const QByteArray text = v.toString().toLatin1();
    if (!isBase64Strict(text)) detail::dataCorrupted(QStringLiteral("Encountered Data is not valid Base64."));
    return QByteArray::fromBase64(text);
}

void Codec<QUrl>::write(JsonWriter& writer, const QUrl& v, const Context&) {
    writer.utf8String(v.toEncoded());
}

QUrl Codec<QUrl>::decode(const QJsonValue& v, const Context&) {
    if (!v.isString()) detail::typeMismatch("a string", v);
    const QUrl url(v.toString(), QUrl::StrictMode);
    if (v.toString().isEmpty() || !url.isValid()) detail::dataCorrupted(QStringLiteral("Invalid URL string."));
    return url;
}

QJsonValue parseDocument(QByteArrayView text) {
    // Read in place: the parser keeps nothing of its input, and a large answer is not copied.
    const QByteArray trimmed = QByteArray::fromRawData(text.data(), text.size()).trimmed();
    const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');
    QJsonParseError error{};
    // A lone scalar is wrapped in an array, the one form the document parser takes.
    const QJsonDocument document =
        QJsonDocument::fromJson(container ? trimmed : QByteArray('[' + trimmed + ']'), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw DecodingError(DecodingError::Kind::DataCorrupted,
                            QStringLiteral("The given data was not valid JSON. ") + error.errorString());
    if (!container) {
        const QJsonArray wrapper = document.array();
        if (wrapper.size() != 1)
            throw DecodingError(DecodingError::Kind::DataCorrupted, QStringLiteral("The given data was not valid JSON."));
        return wrapper.first();
    }
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

const JSONEncoder& platformJSONEncoder() {
    static const JSONEncoder encoder(platformDefaultCoding);
    return encoder;
}

const JSONDecoder& platformJSONDecoder() {
    static const JSONDecoder decoder(platformDefaultCoding);
    return decoder;
}

}  // namespace tamvelo::json

namespace tamvelo {

const json::JSONEncoder& sharedJSONEncoder() {
    static const json::JSONEncoder encoder(json::backendCoding);
    return encoder;
}

const json::JSONDecoder& sharedJSONDecoder() {
    static const json::JSONDecoder decoder(json::backendCoding);
    return decoder;
}

}  // namespace tamvelo
