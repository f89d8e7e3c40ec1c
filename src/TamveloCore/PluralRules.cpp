#include "TamveloCore/PluralRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvelo::PluralRules {

namespace {

// The CLDR operands of a number: n absolute value, i integer digits, v number of visible
// fraction digits, f visible fraction digits as an integer.
struct Operands {
    double n = 0;
    qint64 i = 0;
    int v = 0;
    qint64 f = 0;
};

bool in(qint64 x, qint64 lo, qint64 hi) { return x >= lo && x <= hi; }

QString categoryFor(QStringView lang, const Operands& o) {
    const qint64 i = o.i;
    const bool integer = o.v == 0;
    const bool isOne = integer && i == 1;
    if (lang == u"ar") {
        if (!integer) return QStringLiteral("other");
        if (i == 0) return QStringLiteral("zero");
        if (i == 1) return QStringLiteral("one");
        if (i == 2) return QStringLiteral("two");
        if (in(i % 100, 3, 10)) return QStringLiteral("few");
        if (in(i % 100, 11, 99)) return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (lang == u"cs" || lang == u"sk") {
        if (isOne) return QStringLiteral("one");
        if (integer && in(i, 2, 4)) return QStringLiteral("few");
        if (!integer) return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (lang == u"pl") {
        if (isOne) return QStringLiteral("one");
        if (!integer) return QStringLiteral("other");
        if (in(i % 10, 2, 4) && !in(i % 100, 12, 14)) return QStringLiteral("few");
        return QStringLiteral("many");
    }
    if (lang == u"ru") {
        if (!integer) return QStringLiteral("other");
        if (i % 10 == 1 && i % 100 != 11) return QStringLiteral("one");
        if (in(i % 10, 2, 4) && !in(i % 100, 12, 14)) return QStringLiteral("few");
        return QStringLiteral("many");
    }
    if (lang == u"hr") {
        const qint64 f10 = o.f % 10, f100 = o.f % 100;
        if ((integer && i % 10 == 1 && i % 100 != 11) || (f10 == 1 && f100 != 11 && !integer))
            return QStringLiteral("one");
        if ((integer && in(i % 10, 2, 4) && !in(i % 100, 12, 14))
            || (!integer && in(f10, 2, 4) && !in(f100, 12, 14)))
            return QStringLiteral("few");
        return QStringLiteral("other");
    }
    if (lang == u"fr") {
        if (i == 0 || i == 1) return QStringLiteral("one");
        if (integer && i != 0 && i % 1000000 == 0) return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (lang == u"pt") {
        if (in(i, 0, 1)) return QStringLiteral("one");
        if (integer && i != 0 && i % 1000000 == 0) return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (lang == u"es" || lang == u"it") {
        if (lang == u"es" ? o.n == 1 : isOne) return QStringLiteral("one");
        if (integer && i != 0 && i % 1000000 == 0) return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (lang == u"hi" || lang == u"bn") {
        return (i == 0 || o.n == 1) ? QStringLiteral("one") : QStringLiteral("other");
    }
    if (lang == u"da") {
        return (o.n == 1 || (o.f != 0 && (i == 0 || i == 1))) ? QStringLiteral("one")
                                                                : QStringLiteral("other");
    }
    if (lang == u"fil") {
        const bool one = (integer && in(i, 1, 3)) || (integer && i % 10 != 4 && i % 10 != 6 && i % 10 != 9)
                         || (!integer && o.f % 10 != 4 && o.f % 10 != 6 && o.f % 10 != 9);
        return one ? QStringLiteral("one") : QStringLiteral("other");
    }
    if (lang == u"el" || lang == u"hu" || lang == u"tr") {
        return o.n == 1 ? QStringLiteral("one") : QStringLiteral("other");
    }
    if (lang == u"id" || lang == u"ja" || lang == u"ko" || lang == u"th" || lang == u"vi"
        || lang == u"zh" || lang.startsWith(u"zh-")) {
        return QStringLiteral("other");
    }
    // en, de, nl, sv, fi, nb and every language without its own rule.
    return isOne ? QStringLiteral("one") : QStringLiteral("other");
}

QStringView baseLanguage(QStringView language) {
    // "zh-Hant" keeps its script (same rule as "zh"); a region suffix does not matter.
    if (language.startsWith(u"zh")) return language;
    const qsizetype cut = language.indexOf(u'-');
    return cut < 0 ? language : language.left(cut);
}

}  // namespace

QString category(QStringView language, qint64 count) {
    Operands o;
    const quint64 magnitude = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    o.i = qint64(std::min<quint64>(magnitude, quint64(std::numeric_limits<qint64>::max())));
    o.n = double(magnitude);
    return categoryFor(baseLanguage(language), o);
}

QString category(QStringView language, double value, int fractionDigits) {
    if (!std::isfinite(value)) return QStringLiteral("other");
    Operands o;
    o.n = std::fabs(value);
    o.i = o.n >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(o.n);
    o.v = std::clamp(fractionDigits, 0, 9);
    if (o.v > 0) {
        const double scaled = std::round((o.n - double(o.i)) * std::pow(10.0, o.v));
        o.f = qint64(scaled);
    }
    return categoryFor(baseLanguage(language), o);
}

}  // namespace tamvelo::PluralRules
