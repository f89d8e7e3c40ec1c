#include "TamveloCore/StringFormatter.h"

#include "TamveloCore/PluralRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace tamvelo::StringFormatter {

namespace {

// Widths and precisions beyond these are clamped: a translated text must not be able to make
// the formatter build huge strings.
constexpr int kMaxWidth = 256;
constexpr int kMaxPrecision = 64;

struct Specifier {
    qsizetype end = 0;            // index just past the specifier
    std::optional<qsizetype> position;  // 1-based, when written with "n$"
    QString pluralVariable;       // for "%#@name@"
    QString flags;
    int width = -1;
    int precision = -1;
    QString length;
    QChar conversion;
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads a run of digits at `i`; returns -1 when there is none. Saturates instead of overflowing.
qint64 readNumber(QStringView s, qsizetype& i) {
    if (i >= s.size() || !isDigit(s[i])) return -1;
    qint64 value = 0;
    while (i < s.size() && isDigit(s[i])) {
        if (value < 1'000'000'000) value = value * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    return value;
}

// Parses the specifier starting at the "%" at `start`; nothing when it is not one.
std::optional<Specifier> parse(QStringView s, qsizetype start) {
    Specifier sp;
    qsizetype i = start + 1;
    {
        qsizetype j = i;
        const qint64 n = readNumber(s, j);
        if (n >= 1 && j < s.size() && s[j] == u'$') {
            sp.position = qsizetype(n);
            i = j + 1;
        }
    }
    if (i + 1 < s.size() && s[i] == u'#' && s[i + 1] == u'@') {
        const qsizetype close = s.indexOf(u'@', i + 2);
        if (close <= i + 2) return std::nullopt;
        sp.pluralVariable = s.mid(i + 2, close - i - 2).toString();
        sp.end = close + 1;
        return sp;
    }
    while (i < s.size() && QStringView(u"-+ #0").contains(s[i])) sp.flags.append(s[i++]);
    if (i < s.size() && s[i] == u'*') return std::nullopt;  // widths from arguments are refused
    sp.width = int(readNumber(s, i));
    if (i < s.size() && s[i] == u'.') {
        ++i;
        if (i < s.size() && s[i] == u'*') return std::nullopt;
        sp.precision = std::max(0, int(readNumber(s, i)));
    }
    while (i < s.size() && QStringView(u"hlqLzjt").contains(s[i])) sp.length.append(s[i++]);
    if (i >= s.size()) return std::nullopt;
    const QChar c = s[i];
    if (!QStringView(u"@dDiuUxXoOfFeEgGaAcCsS").contains(c)) return std::nullopt;
    sp.conversion = c;
    sp.end = i + 1;
    return sp;
}

QString printfFormat(const Specifier& sp, QStringView lengthAndConversion) {
    QString f = QStringLiteral("%") + sp.flags;
    if (sp.width >= 0) f += QString::number(std::min(sp.width, kMaxWidth));
    if (sp.precision >= 0) f += u'.' + QString::number(std::min(sp.precision, kMaxPrecision));
    return f + lengthAndConversion.toString();
}

QString renderInteger(const Specifier& sp, const FormatArgument& arg) {
    const QChar c = sp.conversion;
    const qint64 v = arg.toInteger();
    if (c == u'd' || c == u'D' || c == u'i') {
        return QString::asprintf(printfFormat(sp, u"lld").toLatin1().constData(), (long long)v);
    }
    // Unsigned conversions see the value's bits at the width the length modifier names.
    const bool wide = sp.length.contains(u'l') || sp.length.contains(u'q')
                      || sp.length.contains(u'j') || sp.length.contains(u'z')
                      || sp.length.contains(u't') || c == u'U' || c == u'O';
    const unsigned long long u = wide ? (unsigned long long)(quint64(v))
                                      : (unsigned long long)(quint32(quint64(v)));
    const char16_t conv = c == u'U' ? u'u' : c == u'O' ? u'o' : c.unicode();
    const QString tail = QStringLiteral("ll") + QChar(conv);
    return QString::asprintf(printfFormat(sp, tail).toLatin1().constData(), u);
}

// C's rounding of the exact binary value (12.5 reads "12" with no decimals, ties to even)
// with ASCII digits whatever the process locale; Qt's formatting rounds ties away from zero.
QString renderFloating(const Specifier& sp, double value) {
    const QChar conversion = sp.conversion;
    const char16_t lower = conversion.toLower().unicode();
    const std::chars_format style = lower == u'e'   ? std::chars_format::scientific
                                    : lower == u'g' ? std::chars_format::general
                                    : lower == u'a' ? std::chars_format::hex
                                                    : std::chars_format::fixed;
    const int precision = sp.precision >= 0 ? std::min(sp.precision, kMaxPrecision) : 6;
    std::array<char, 400> digits{};  // the largest double in fixed form with the widest precision fits
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value, style, precision);
    if (error != std::errc()) return {};
    QString text = QString::fromLatin1(digits.data(), end - digits.data());
    const bool negative = text.startsWith(u'-');
    const bool finite = std::isfinite(value);
    if (lower == u'a' && finite) text.insert(negative ? 1 : 0, QStringLiteral("0x"));
    if (conversion.isUpper()) text = text.toUpper();
    if (!negative && sp.flags.contains(u'+')) text.prepend(u'+');
    else if (!negative && sp.flags.contains(u' ')) text.prepend(u' ');
    const qsizetype width = std::min(sp.width, kMaxWidth);
    if (text.size() >= width) return text;
    const qsizetype padding = width - text.size();
    if (sp.flags.contains(u'-')) return text + QString(padding, u' ');
    if (sp.flags.contains(u'0') && finite) {
        const qsizetype afterSign = text.startsWith(u'-') || text.startsWith(u'+') || text.startsWith(u' ') ? 1 : 0;
        return text.insert(afterSign, QString(padding, u'0'));
    }
    return QString(padding, u' ') + text;
}

QString render(const Specifier& sp, const FormatArgument& arg) {
    const QChar c = sp.conversion;
    if (c == u'@' || c == u's' || c == u'S' || arg.isText()) return arg.toText();
    if (QStringView(u"dDiuUxXoO").contains(c)) return renderInteger(sp, arg);
    if (c == u'c' || c == u'C') {
        const qint64 code = arg.toInteger();
        if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
        const char32_t cp = char32_t(code);
        return QString::fromUcs4(&cp, 1);
    }
    return renderFloating(sp, arg.toDouble());
}

QString pluralCategory(const QString& language, const FormatArgument& arg) {
    if (arg.isInteger()) return PluralRules::category(language, arg.toInteger());
    const QString text = arg.toText();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return QStringLiteral("other");
    const qsizetype dot = text.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(text.size() - dot - 1);
    return PluralRules::category(language, value, decimals);
}

QString formatFrom(QStringView s, std::span<const FormatArgument> args,
                   const PluralFormatContext* plurals, qsizetype firstSequential) {
    QString out;
    out.reserve(s.size());
    qsizetype next = firstSequential;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype percent = s.indexOf(u'%', i);
        if (percent < 0) {
            out += s.mid(i);
            break;
        }
        out += s.mid(i, percent - i);
        if (percent + 1 < s.size() && s[percent + 1] == u'%') {
            out += u'%';
            i = percent + 2;
            continue;
        }
        const std::optional<Specifier> sp = parse(s, percent);
        if (!sp) {
            out += u'%';
            i = percent + 1;
            continue;
        }
        const qsizetype index = sp->position ? *sp->position - 1 : next++;
        if (index < 0 || index >= qsizetype(args.size())) {
            out += s.mid(percent, sp->end - percent);  // no argument for it: shown as written
            i = sp->end;
            continue;
        }
        if (!sp->pluralVariable.isEmpty()) {
            const PluralVariableForms* variable = nullptr;
            if (plurals) {
                const auto it = plurals->variables.constFind(sp->pluralVariable);
                if (it != plurals->variables.constEnd()) variable = &it.value();
            }
            QString form;
            bool found = false;
            if (variable) {
                const QString category = pluralCategory(plurals->language, args[index]);
                for (const QString& c : {category, QStringLiteral("other")}) {
                    if (variable->forms.contains(c)) {
                        form = variable->forms.value(c);
                        found = true;
                        break;
                    }
                }
            }
            if (found) {
                // The form's own unnumbered specifiers refer to the counted value. Forms are not
                // expanded again, so a variable cannot refer to itself.
                out += formatFrom(form, args, nullptr, index);
            } else {
                out += s.mid(percent, sp->end - percent);
            }
            i = sp->end;
            continue;
        }
        out += render(*sp, args[index]);
        i = sp->end;
    }
    return out;
}

}  // namespace

QString format(QStringView format, std::span<const FormatArgument> args,
               const PluralFormatContext* plurals) {
    return formatFrom(format, args, plurals, 0);
}

}  // namespace tamvelo::StringFormatter
