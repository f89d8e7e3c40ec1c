#include "TamveloCore/LocalizationValidator.h"

#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationBundle.h"
#include "TamveloCore/LocalizationConfig.h"
#include "Platform/PropertyListParser.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tamvelo {

bool EnglishFallbackLeak::operator<(const EnglishFallbackLeak& other) const {
    const auto key = [](const EnglishFallbackLeak& l) {
        return std::tuple(l.table.normalized(QString::NormalizationForm_C),
                          l.key.normalized(QString::NormalizationForm_C),
                          l.locale.normalized(QString::NormalizationForm_C));
    };
    return key(*this) < key(other);
}

size_t qHash(const EnglishFallbackLeak& leak, size_t seed) {
    return qHashMulti(seed, leak.table, leak.key, leak.locale);
}

bool ValidationResult::isValid() const {
    return std::all_of(missingKeys.begin(), missingKeys.end(), [](const TableKeys& t) { return t.keys.isEmpty(); })
           && formatMismatches.isEmpty();
}

qint64 ValidationResult::totalMissingCount() const {
    qint64 n = 0;
    for (const TableKeys& t : missingKeys) n += t.keys.size();
    return n;
}

qint64 ValidationResult::totalExtraCount() const {
    qint64 n = 0;
    for (const TableKeys& t : extraKeys) n += t.keys.size();
    return n;
}

namespace LocalizationValidator {

namespace {

std::optional<QHash<QString, QString>> readTable(const QString& table, const QString& locale, const QString& bundle) {
    const QString folder = LocalizationBundle(bundle).languageFolder(locale);
    if (folder.isEmpty()) return std::nullopt;
    return plist::readStringsTable(folder + u'/' + table + QStringLiteral(".strings"));
}

bool hasFolder(const QString& locale, const QString& bundle) {
    return !LocalizationBundle(bundle).languageFolder(locale).isEmpty();
}

QStringList sorted(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

QList<TableKeys> difference(const QString& from, const QString& minus, const QString& bundle) {
    QList<TableKeys> result;
    for (const QString& table : tables()) {
        const QSet<QString> diff = keysFromTable(table, from, bundle) - keysFromTable(table, minus, bundle);
        if (!diff.isEmpty()) result.append({table, sorted(diff)});
    }
    return result;
}

}  // namespace

const QStringList& tables() {
    static const QStringList names = [] {
        QStringList list;
        for (L10n::StringTable t : L10n::allStringTables()) list.append(L10n::rawValue(t));
        return list;
    }();
    return names;
}

const QStringList& supportedLanguages() { return LocalizationConfig::supportedLanguages(); }

const QSet<QString>& sharedTerms() {
    static const QSet<QString> terms = {
        "tamvelo", "keynote", "powerpoint", "pdf", "canva", "figma", "gamma", "pitch", "prezi",
        "visme", "slidebean", "powtoon", "mentimeter", "google", "slides", "iphone", "ipad", "mac",
        "macos", "ios", "web", "apple", "watch", "tv", "bluetooth", "url", "https", "even", "glasses",
        "ok", "no", "aa", "pt", "min", "live", "version"};
    return terms;
}

const QStringList& sharedPhrases() {
    static const QStringList phrases = {"slides.com", "reveal.js", "beautiful.ai", "google slides",
                                        "apple watch", "apple tv", "even glasses", "app store",
                                        "tamvelo support"};
    return phrases;
}

QSet<QString> keysFromTable(const QString& table, const QString& locale, const QString& bundle) {
    const auto t = readTable(table, locale, bundle);
    if (!t) return {};
    return QSet<QString>(t->keyBegin(), t->keyEnd());
}

QSet<QString> allKeys(const QString& locale, const QString& bundle) {
    QSet<QString> keys;
    for (const QString& table : tables()) keys.unite(keysFromTable(table, locale, bundle));
    return keys;
}

QList<TableKeys> missingKeys(const QString& baseLocale, const QString& targetLocale, const QString& bundle) {
    return difference(baseLocale, targetLocale, bundle);
}

QList<TableKeys> extraKeys(const QString& baseLocale, const QString& targetLocale, const QString& bundle) {
    return difference(targetLocale, baseLocale, bundle);
}

QStringList formatSpecifiers(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(%(\d+\$)?[-+ #0]*(\d+|\*)?(\.\d+|\.\*)?[hlLzjt]*([@dDuUxXoOfeEgGcCsSpaAF]))"));
    struct Found {
        QString conversion;
        std::optional<qint64> position;
    };
    QList<Found> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(0) > 0 && text[m.capturedStart(0) - 1] == u'%') continue;
        Found f{m.captured(4), std::nullopt};
        if (m.hasCaptured(1)) {
            bool ok = false;
            const qint64 position = m.captured(1).chopped(1).toLongLong(&ok);
            if (ok) f.position = position;
        }
        found.append(f);
    }
    const bool allPositional =
        !found.isEmpty() && std::all_of(found.begin(), found.end(), [](const Found& f) { return f.position.has_value(); });
    if (allPositional)
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return *a.position < *b.position; });
    QStringList conversions;
    for (const Found& f : found) conversions.append(f.conversion);
    return conversions;
}

QList<FormatMismatch> validateFormatStrings(const QString& baseLocale, const QString& targetLocale,
                                            const QString& bundle) {
    QList<FormatMismatch> mismatches;
    if (!hasFolder(baseLocale, bundle) || !hasFolder(targetLocale, bundle)) return mismatches;
    for (const QString& table : tables()) {
        const auto base = readTable(table, baseLocale, bundle);
        const auto target = readTable(table, targetLocale, bundle);
        if (!base || !target) continue;
        for (auto it = base->cbegin(); it != base->cend(); ++it) {
            const auto translated = target->constFind(it.key());
            if (translated == target->cend()) continue;
            const QStringList b = formatSpecifiers(it.value());
            const QStringList t = formatSpecifiers(*translated);
            if (b.isEmpty()) continue;
            if (b.size() != t.size()) mismatches.append({table, it.key(), b.size(), t.size()});
            else if (b != t) mismatches.append({table, it.key(), b.size(), -1});
        }
    }
    return mismatches;
}

bool isIntentionallyShared(const QString& text) {
    static const QRegularExpression specifier(QStringLiteral(
        R"(%(\d+\$)?[-+ #0]*\d*(\.\d+)?(l{0,2}|h{0,2}|[Lzjt])?[@dDuUxXoOfeEgGcCsSpaAF%])"));
    static const QRegularExpression letters(QStringLiteral("[a-z]{2,}"));
    static const QList<QRegularExpression> termPatterns = [] {
        QList<QRegularExpression> list;
        for (const QString& term : sharedTerms())
            list.append(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(term) + QStringLiteral("\\b"),
                                           QRegularExpression::UseUnicodePropertiesOption));
        return list;
    }();
    QString rest = text;
    rest.replace(specifier, QStringLiteral(" "));
    rest = rest.toLower();
    for (const QString& phrase : sharedPhrases()) rest.replace(phrase, QStringLiteral(" "));
    for (const QRegularExpression& term : termPatterns) rest.replace(term, QStringLiteral(" "));
    return !letters.match(rest).hasMatch();
}

QList<EnglishFallbackLeak> englishFallbackLeaks(const QString& baseLocale, const QString& bundle,
                                                const std::function<bool(const QString&)>& predicate) {
    QList<EnglishFallbackLeak> leaks;
    for (const QString& table : tables()) {
        const auto base = readTable(table, baseLocale, bundle);
        if (!base) continue;
        for (const QString& locale : supportedLanguages()) {
            if (locale == baseLocale) continue;
            const auto target = readTable(table, locale, bundle);
            if (!target) continue;
            for (auto it = base->cbegin(); it != base->cend(); ++it) {
                const auto translated = target->constFind(it.key());
                if (translated == target->cend()) continue;
                if (translated->normalized(QString::NormalizationForm_C)
                    != it.value().normalized(QString::NormalizationForm_C))
                    continue;
                if (predicate && predicate(it.value())) continue;
                leaks.append({table, it.key(), locale});
            }
        }
    }
    std::sort(leaks.begin(), leaks.end());
    return leaks;
}

ValidationResult validate(const QString& targetLocale, const QString& bundle) {
    return {targetLocale, missingKeys(baseLanguage(), targetLocale, bundle),
            extraKeys(baseLanguage(), targetLocale, bundle),
            validateFormatStrings(baseLanguage(), targetLocale, bundle)};
}

QList<ValidationResult> validateAll(const QString& bundle) {
    QList<ValidationResult> results;
    for (const QString& locale : supportedLanguages())
        if (locale != baseLanguage()) results.append(validate(locale, bundle));
    return results;
}

QList<StringsdictValidator::StringsdictIssue> stringsdictIssues(const QString& targetLocale, const QString& bundle) {
    return StringsdictValidator::validate(targetLocale, bundle);
}

QString generateReport(const QString& bundle) {
    QString report = QStringLiteral("# Localization Validation Report\n\n");
    for (const ValidationResult& result : validateAll(bundle)) {
        const auto plurals = StringsdictValidator::validate(result.locale, bundle);
        report += QStringLiteral("## ") + result.locale + QStringLiteral("\n\n");
        const bool anyMissing = std::any_of(result.missingKeys.begin(), result.missingKeys.end(),
                                            [](const TableKeys& t) { return !t.keys.isEmpty(); });
        if (!anyMissing && result.formatMismatches.isEmpty() && plurals.isEmpty()) {
            report += QStringLiteral("\u2705 All keys present, format strings valid, plurals correct\n\n");
            continue;
        }
        if (result.totalMissingCount() >= 1) {
            report += QStringLiteral("### Missing Keys (%1)\n").arg(result.totalMissingCount());
            for (const TableKeys& t : result.missingKeys)
                if (!t.keys.isEmpty()) report += QStringLiteral("- **") + t.table + QStringLiteral("**: ") + t.keys.join(QStringLiteral(", ")) + u'\n';
            report += u'\n';
        }
        if (!result.formatMismatches.isEmpty()) {
            report += QStringLiteral("### Format String Mismatches\n");
            for (const FormatMismatch& m : result.formatMismatches)
                report += QStringLiteral("- ") + m.table + u'/' + m.key + QStringLiteral(": expected ")
                          + QString::number(m.baseArgs) + QStringLiteral(" args, found ")
                          + QString::number(m.targetArgs) + u'\n';
            report += u'\n';
        }
        if (!plurals.isEmpty()) {
            report += QStringLiteral("### Plural (.stringsdict) Issues (") + QString::number(plurals.size())
                      + QStringLiteral(")\n");
            for (const auto& issue : plurals)
                report += QStringLiteral("- ") + StringsdictValidator::describe(issue) + u'\n';
            report += u'\n';
        }
    }
    return report;
}

}  // namespace LocalizationValidator

}  // namespace tamvelo
