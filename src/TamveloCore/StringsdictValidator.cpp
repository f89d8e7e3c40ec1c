#include "TamveloCore/StringsdictValidator.h"

#include "TamveloCore/LocalizationBundle.h"
#include "TamveloCore/LocalizationConfig.h"
#include "TamveloCore/LocalizationValidator.h"
#include "Platform/PropertyListParser.h"

#include <QRegularExpression>
#include <algorithm>

namespace tamvelo::StringsdictValidator {

namespace {

using Kind = StringsdictIssue::Kind;

struct Context {
    QString entryKey;
    QString table;
    QString locale;
    QSet<QString> required;
    QString bundle;
};

std::optional<QVariantMap> readRoot(const QString& table, const QString& locale, const QString& bundle) {
    const QString folder = LocalizationBundle(bundle).languageFolder(locale);
    if (folder.isEmpty()) return std::nullopt;
    const auto root = plist::readFile(folder + u'/' + table + QStringLiteral(".stringsdict"));
    if (!root || root->typeId() != QMetaType::QVariantMap) return std::nullopt;
    return root->toMap();
}

std::optional<PluralVariable> parseVariable(const QString& name, const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant type = map.value(QStringLiteral("NSStringFormatSpecTypeKey"));
    if (map.isEmpty() || type.typeId() != QMetaType::QString || type.toString() != u"NSStringPluralRuleType")
        return std::nullopt;
    PluralVariable variable;
    variable.name = name;
    for (const QString& category : allCategories()) {
        if (!map.contains(category)) continue;
        variable.categories.insert(category);
        const QVariant text = map.value(category);
        if (text.typeId() == QMetaType::QString) variable.values.insert(category, text.toString());
    }
    const QVariant valueType = map.value(QStringLiteral("NSStringFormatValueTypeKey"));
    if (valueType.typeId() == QMetaType::QString) variable.valueType = valueType.toString();
    return variable;
}

std::optional<PluralEntry> parseEntry(const QString& key, const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    PluralEntry entry;
    entry.key = key;
    const QVariant formatKey = map.value(QStringLiteral("NSStringLocalizedFormatKey"));
    if (formatKey.typeId() == QMetaType::QString) entry.formatKey = formatKey.toString();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (auto variable = parseVariable(it.key(), it.value())) entry.variables.append(*variable);
    return entry;
}

QSet<QString> captures(const QString& pattern, const QString& text, int group) {
    const QRegularExpression re(pattern);
    QSet<QString> result;
    if (!re.isValid()) return result;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(group)) result.insert(m.captured(group));
    }
    return result;
}

bool hasNoTranslatableText(const QString& text) {
    static const QRegularExpression variables(QStringLiteral(R"(%(?:\d+\$)?#@[^@]+@)"));
    static const QRegularExpression noise(QStringLiteral(R"([%\d$@#.,:;!?()\[\]\s-])"));
    QString rest = text;
    rest.replace(variables, QStringLiteral(" "));
    rest.remove(noise);
    return rest.isEmpty();
}

bool isAcceptedEnglish(const QString& text, const QString& locale) {
    // Plural texts that are right although English spells them the same ("slide" is Portuguese too).
    static const QHash<QString, QStringList> accepted = {
        {"fr", {"1 minute", "%d minutes"}},
        {"sv", {"1 presentation", "%lld presentation"}},
        {"pt", {"%lld slide", "%lld item"}},
        {"de", {"%#@slides@ in %2$@"}},
        {"it", {"%#@slides@ in %2$@"}},
        {"nl", {"%#@slides@ in %2$@"}},
    };
    if (accepted.value(locale).contains(text)) return true;
    return LocalizationValidator::isIntentionallyShared(text);
}

QSet<QString> positionalSpecifiers(const QString& table, const QString& key, const QString& variable,
                                   const QString& locale, const QString& bundle) {
    const auto root = readRoot(table, locale, bundle);
    if (!root) return {};
    const QVariant entry = root->value(key);
    if (entry.typeId() != QMetaType::QVariantMap) return {};
    const QVariant var = entry.toMap().value(variable);
    if (var.typeId() != QMetaType::QVariantMap) return {};
    const QVariant other = var.toMap().value(QStringLiteral("other"));
    if (other.typeId() != QMetaType::QString) return {};
    return captures(QStringLiteral(R"(%\d+\$d)"), other.toString(), 0);
}

StringsdictIssue issue(const Context& c, std::optional<QString> variable, Kind kind) {
    StringsdictIssue i;
    i.locale = c.locale;
    i.table = c.table;
    i.key = c.entryKey;
    i.variable = std::move(variable);
    i.kind = kind;
    return i;
}

void validateVariable(const PluralVariable& v, const PluralVariable* english, const Context& c,
                      QList<StringsdictIssue>& out) {
    if (!v.categories.contains(QStringLiteral("other"))) out.append(issue(c, v.name, Kind::missingOther));
    if (!v.categories.contains(c.required)) {
        StringsdictIssue i = issue(c, v.name, Kind::missingCategories);
        i.found = v.categories;
        i.expected = c.required;
        out.append(i);
    }
    if (!english) return;
    if (v.valueType != english->valueType) {
        StringsdictIssue i = issue(c, v.name, Kind::valueTypeMismatch);
        i.foundType = v.valueType;
        i.expectedType = english->valueType;
        out.append(i);
    }
    for (auto it = v.values.cbegin(); it != v.values.cend(); ++it) {
        const auto en = english->values.constFind(it.key());
        if (en == english->values.cend() || *en != it.value() || isAcceptedEnglish(it.value(), c.locale)) continue;
        StringsdictIssue i = issue(c, v.name + u'.' + it.key(), Kind::englishFallback);
        i.value = it.value();
        out.append(i);
    }
    const QSet<QString> expected = positionalSpecifiers(c.table, c.entryKey, v.name, QStringLiteral("en"), c.bundle);
    if (expected.isEmpty()) return;
    const QSet<QString> found = positionalSpecifiers(c.table, c.entryKey, v.name, c.locale, c.bundle);
    if (found != expected) {
        StringsdictIssue i = issue(c, v.name, Kind::positionalMismatch);
        i.found = found;
        i.expected = expected;
        out.append(i);
    }
}

void validateEntry(const PluralEntry& e, const QList<PluralVariable>& englishVariables, const QString& englishFormatKey,
                   const Context& context, QList<StringsdictIssue>& out) {
    const auto compare = [&](const QString& pattern, int group, Kind kind) {
        const QSet<QString> found = captures(pattern, e.formatKey, group);
        const QSet<QString> expected = captures(pattern, englishFormatKey, group);
        if (found == expected) return;
        StringsdictIssue i = issue(context, std::nullopt, kind);
        i.found = found;
        i.expected = expected;
        out.append(i);
    };
    compare(QStringLiteral("#@([A-Za-z0-9_]+)@"), 1, Kind::formatKeyVariableMismatch);
    compare(QStringLiteral(R"(%\d+\$)"), 0, Kind::formatKeyPositionalMismatch);
    QHash<QString, const PluralVariable*> english;
    for (const PluralVariable& v : englishVariables) english.insert(v.name, &v);
    if (e.formatKey == englishFormatKey && !hasNoTranslatableText(e.formatKey)
        && !isAcceptedEnglish(e.formatKey, context.locale)) {
        StringsdictIssue i = issue(context, std::nullopt, Kind::englishFallback);
        i.value = e.formatKey;
        out.append(i);
    }
    for (const PluralVariable& v : e.variables) validateVariable(v, english.value(v.name, nullptr), context, out);
}

QString list(const QSet<QString>& set) {
    QStringList items(set.begin(), set.end());
    std::sort(items.begin(), items.end());
    for (QString& item : items) item = u'"' + item + u'"';
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

}  // namespace

const QStringList& supportedLanguages() { return LocalizationConfig::supportedLanguages(); }

const QStringList& stringsdictTables() {
    static const QStringList tables = {"Common", "Accessibility", "Mac", "Library", "Settings", "Scripts"};
    return tables;
}

const QSet<QString>& allCategories() {
    static const QSet<QString> categories = {"zero", "one", "two", "few", "many", "other"};
    return categories;
}

QSet<QString> requiredCategories(const QString& locale) {
    // A fixed table, not the locale data's rules: a form the data knows beyond these (French
    // "many" for millions, Turkish "one") is welcome in a file but not demanded of it.
    static const QSet<QString> slavic = {"cs", "pl", "ru", "sk"};
    static const QSet<QString> otherOnly = {"id", "ja", "ko", "th", "tr", "vi", "zh", "zh-Hant"};
    if (locale == u"ar") return {"zero", "one", "two", "few", "many", "other"};
    if (slavic.contains(locale)) return {"one", "few", "many", "other"};
    if (locale == u"hr") return {"one", "few", "other"};
    if (otherOnly.contains(locale)) return {"other"};
    return {"one", "other"};
}

std::optional<QList<PluralEntry>> entries(const QString& table, const QString& locale, const QString& bundle) {
    const auto root = readRoot(table, locale, bundle);
    if (!root) return std::nullopt;
    QList<PluralEntry> result;
    for (auto it = root->cbegin(); it != root->cend(); ++it)
        if (auto entry = parseEntry(it.key(), it.value())) result.append(*entry);
    return result;
}

QSet<QString> keys(const QString& table, const QString& locale, const QString& bundle) {
    QSet<QString> result;
    if (const auto list = entries(table, locale, bundle))
        for (const PluralEntry& e : *list) result.insert(e.key);
    return result;
}

QList<StringsdictIssue> validate(const QString& locale, const QString& bundle) {
    QList<StringsdictIssue> out;
    if (locale == u"en") return out;
    const QSet<QString> required = requiredCategories(locale);
    for (const QString& table : stringsdictTables()) {
        const auto english = entries(table, QStringLiteral("en"), bundle);
        if (!english) continue;
        const auto own = entries(table, locale, bundle);
        Context context{QString(), table, locale, required, bundle};
        if (!own) {
            out.append(issue(context, std::nullopt, Kind::missingFile));
            continue;
        }
        QHash<QString, const PluralEntry*> englishByKey;
        for (const PluralEntry& e : *english) englishByKey.insert(e.key, &e);
        QSet<QString> ownKeys;
        for (const PluralEntry& e : *own) ownKeys.insert(e.key);
        QStringList missing, extra;
        for (const PluralEntry& e : *english)
            if (!ownKeys.contains(e.key)) missing.append(e.key);
        for (const PluralEntry& e : *own)
            if (!englishByKey.contains(e.key)) extra.append(e.key);
        std::sort(missing.begin(), missing.end());
        std::sort(extra.begin(), extra.end());
        for (const QString& key : missing) {
            context.entryKey = key;
            out.append(issue(context, std::nullopt, Kind::missingKey));
        }
        for (const QString& key : extra) {
            context.entryKey = key;
            out.append(issue(context, std::nullopt, Kind::extraKey));
        }
        for (const PluralEntry& e : *own) {
            const PluralEntry* en = englishByKey.value(e.key, nullptr);
            if (!en) continue;
            context.entryKey = e.key;
            validateEntry(e, en->variables, en->formatKey, context, out);
        }
    }
    return out;
}

QList<StringsdictIssue> validateAll(const QString& bundle) {
    QList<StringsdictIssue> out;
    for (const QString& locale : supportedLanguages())
        if (locale != u"en") out.append(validate(locale, bundle));
    return out;
}

QString describe(const StringsdictIssue& i) {
    const QString head = u'[' + i.locale + QStringLiteral("] ");
    if (i.kind == Kind::missingFile) return head + i.table + QStringLiteral(".stringsdict: file missing");
    QString line = head + i.table + u'/' + i.key;
    if (i.variable) line += u'/' + *i.variable;
    switch (i.kind) {
    case Kind::missingCategories:
        return line + QStringLiteral(": missing required plural categories ") + list(i.expected - i.found)
               + QStringLiteral(" (have ") + list(i.found) + QStringLiteral(", require ") + list(i.expected) + u')';
    case Kind::positionalMismatch:
        return line + QStringLiteral(": positional specifiers ") + list(i.found) + QStringLiteral(" != expected ") + list(i.expected);
    case Kind::formatKeyVariableMismatch:
        return line + QStringLiteral(": format-key variable refs ") + list(i.found) + QStringLiteral(" != expected ") + list(i.expected);
    case Kind::formatKeyPositionalMismatch:
        return line + QStringLiteral(": format-key positional refs ") + list(i.found) + QStringLiteral(" != expected ") + list(i.expected);
    case Kind::valueTypeMismatch:
        return line + QStringLiteral(": value type ") + i.foundType.value_or(QStringLiteral("nil"))
               + QStringLiteral(" != expected ") + i.expectedType.value_or(QStringLiteral("nil"));
    case Kind::englishFallback:
        return line + QStringLiteral(": untranslated English plural value '") + i.value + u'\'';
    case Kind::missingKey: return line + QStringLiteral(": plural key missing");
    case Kind::extraKey: return line + QStringLiteral(": orphan plural key not in English");
    case Kind::missingOther: return line + QStringLiteral(": missing mandatory 'other' category");
    case Kind::missingFile: break;
    }
    return line;
}

}  // namespace tamvelo::StringsdictValidator
