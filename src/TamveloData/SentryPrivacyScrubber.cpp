#include "TamveloData/SentryPrivacyScrubber.h"

#include "TamveloData/ErrorEvent.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <vector>

namespace tamvelo::SentryPrivacyScrubber {

namespace {

const QString kReplacement = QString::fromLatin1(replacement);

struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

// Patterns are compiled once; one that does not compile is left out and the others still run.
std::vector<Rule> compile(std::initializer_list<std::pair<const char*, const char*>> sources) {
    std::vector<Rule> rules;
    for (const auto& [pattern, replacementText] : sources) {
        QRegularExpression expression(QString::fromLatin1(pattern));
        if (!expression.isValid()) continue;
        expression.optimize();
        rules.push_back({expression, QString::fromLatin1(replacementText)});
    }
    return rules;
}

const std::vector<Rule>& rules() {
    static const std::vector<Rule> compiled = compile({
        // Query parameters whose name holds a credential word, or is "email": the value goes.
        {R"((?i)([?&](?:[A-Za-z0-9_\-]*(?:token|code|apikey|secret|password)[A-Za-z0-9_\-]*|email)=)[^&#\s"'<>]+)",
         "\\1[redacted]"},
        {R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})", "[redacted]"},
        {R"((?i)bearer\s+[A-Za-z0-9._\-]+)", "[redacted]"},
        {R"(eyJ[A-Za-z0-9._\-]+\.[A-Za-z0-9._\-]+\.[A-Za-z0-9._\-]+)", "[redacted]"},
        {R"((?i)(session\s*)?code[\s:=]+[A-Za-z0-9]{4,12}\b)", "[redacted]"},
        // Beyond the rules above: API keys, grant ids, the user's id, pairing and cookie
        // values, in query strings and in free text. The name stays, the value goes.
        {R"((?i)([?&][A-Za-z0-9_\-]*(?:grant|api[_\-]key|cookie|user[_\-]?id|pairing)[A-Za-z0-9_\-]*=)[^&#\s"'<>]+)",
         "\\1[redacted]"},
        {R"((?i)((?:x-)?api[_\-]?key["']?\s*[:=]\s*["']?)[^\s"'&,;]+)", "\\1[redacted]"},
        {R"((?i)(grant(?:[\s_\-]*id)?["']?\s*[:=]?\s*["']?)\{?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}?)",
         "\\1[redacted]"},
        {R"((?i)(pairing[\s_\-]*code["']?\s*[:=]?\s*["']?)[A-Za-z0-9]{4,12}\b)", "\\1[redacted]"},
        {R"((?i)((?:set-)?cookie["']?\s*[:=]\s*["']?)[^\r\n"']+)", "\\1[redacted]"},
    });
    return compiled;
}

const QSet<QString>& droppedBreadcrumbCategories() {
    static const QSet<QString> categories{QStringLiteral("http"), QStringLiteral("auth"), QStringLiteral("network")};
    return categories;
}

// A key without case and separators: "API-Key", "api_key" and "apiKey" all read "apikey".
QString normalisedKey(const QString& key) {
    QString out;
    out.reserve(key.size());
    for (const QChar c : key)
        if (c.isLetterOrNumber()) out += c.toLower();
    return out;
}

bool isSensitiveQueryName(const QString& name) {
    const QString lower = name.toLower();
    static const char* const words[] = {"token", "code", "apikey", "secret", "password"};
    for (const char* word : words)
        if (lower.contains(QLatin1String(word))) return true;
    if (lower == u"email") return true;
    const QString normalised = normalisedKey(name);
    static const char* const extra[] = {"apikey", "grant", "cookie", "userid", "pairing"};
    for (const char* word : extra)
        if (normalised.contains(QLatin1String(word))) return true;
    return false;
}

QString removeIdentifiers(QString text, const QStringList& identifiers) {
    for (const QString& identifier : identifiers)
        if (!identifier.isEmpty()) text.replace(identifier, kReplacement, Qt::CaseInsensitive);
    return text;
}

std::optional<QString> scrubOptional(const std::optional<QString>& text, const QStringList& identifiers) {
    if (!text) return std::nullopt;
    return scrubString(*text, identifiers);
}

}  // namespace

QString scrubString(const QString& text, const QStringList& identifiers) {
    QString out = removeIdentifiers(text, identifiers);
    for (const Rule& rule : rules()) out.replace(rule.pattern, rule.replacement);
    return out;
}

bool isSensitiveKey(const QString& key) {
    const QString lower = key.toLower();
    static const char* const words[] = {"email", "token", "password", "secret", "apikey", "authorization"};
    for (const char* word : words)
        if (lower.contains(QLatin1String(word))) return true;
    if (lower == u"code" || lower.contains(u"session_code") || lower.contains(u"sessioncode")) return true;
    // The same words however the key separates them, and the other secrets of this system.
    const QString normalised = normalisedKey(key);
    static const char* const extra[] = {"apikey", "cookie", "grantid", "pairingcode", "userid", "sessioncode"};
    for (const char* word : extra)
        if (normalised.contains(QLatin1String(word))) return true;
    return normalised == u"code";
}

QJsonObject scrubDictionary(const std::optional<QJsonObject>& map, const QStringList& identifiers) {
    if (!map) return {};
    QJsonObject out;
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (isSensitiveKey(it.key())) out.insert(it.key(), kReplacement);
        else if (it.value().isString()) out.insert(it.key(), scrubString(it.value().toString(), identifiers));
        else out.insert(it.key(), it.value());
    }
    return out;
}

QMap<QString, QString> scrubTags(const std::optional<QMap<QString, QString>>& tags, const QStringList& identifiers) {
    QMap<QString, QString> out;
    if (!tags) return out;
    for (auto it = tags->begin(); it != tags->end(); ++it)
        out.insert(it.key(), isSensitiveKey(it.key()) ? kReplacement : scrubString(it.value(), identifiers));
    return out;
}

QMap<QString, QString> scrubHeaders(const QMap<QString, QString>& headers) {
    QMap<QString, QString> out;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const QString name = it.key().toLower();
        const bool sensitive = name == u"authorization" || name == u"cookie" || name == u"apikey" ||
                               name.contains(u"token") || name.contains(u"auth") || isSensitiveKey(name);
        out.insert(it.key(), sensitive ? kReplacement : it.value());
    }
    return out;
}

QString scrubURL(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return text;
    if (url.hasQuery()) {
        QUrlQuery query(url);
        QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
        for (auto& [name, value] : items)
            if (isSensitiveQueryName(name)) value = kReplacement;
        query.setQueryItems(items);
        url.setQuery(query);
    }
    if (url.hasFragment()) url.setFragment(kReplacement);
    const QString rebuilt = url.toString();
    return rebuilt.isEmpty() ? text : rebuilt;
}

ErrorEvent& scrub(ErrorEvent& event) {
    // The signed-in user's id goes too, from the user record and from every text.
    QStringList identifiers;
    if (event.user) {
        if (event.user->id && !event.user->id->isEmpty()) identifiers << *event.user->id;
        event.user->id.reset();
        event.user->email.reset();
        event.user->username.reset();
        event.user->ipAddress.reset();
        event.user->name.reset();
        if (event.user->data) event.user->data = scrubDictionary(event.user->data, identifiers);
    }
    if (event.request) {
        if (event.request->url) event.request->url = removeIdentifiers(scrubURL(*event.request->url), identifiers);
        event.request->queryString.reset();
        event.request->fragment.reset();
        event.request->cookies.reset();
        if (event.request->headers) event.request->headers = scrubHeaders(*event.request->headers);
    }
    event.extra = scrubDictionary(event.extra, identifiers);
    event.tags = scrubTags(event.tags, identifiers);
    if (event.message) {
        event.message->formatted = scrubOptional(event.message->formatted, identifiers);
        if (event.message->params)
            for (QString& parameter : *event.message->params) parameter = scrubString(parameter, identifiers);
    }
    for (ErrorEvent::Exception& exception : event.exception.values) {
        exception.value = scrubString(exception.value, identifiers);
        exception.type = scrubString(exception.type, identifiers);
        exception.module = scrubOptional(exception.module, identifiers);
        if (exception.mechanism) {
            exception.mechanism->description = scrubOptional(exception.mechanism->description, identifiers);
            exception.mechanism->helpLink = scrubOptional(exception.mechanism->helpLink, identifiers);
            if (exception.mechanism->data)
                exception.mechanism->data = scrubDictionary(exception.mechanism->data, identifiers);
        }
    }
    for (ErrorEvent::Breadcrumb& breadcrumb : event.breadcrumbs.values) {
        breadcrumb.message = scrubOptional(breadcrumb.message, identifiers);
        if (breadcrumb.data) {
            breadcrumb.data = scrubDictionary(breadcrumb.data, identifiers);
            if (droppedBreadcrumbCategories().contains(breadcrumb.category.value_or(QString()).toLower()))
                breadcrumb.data = QJsonObject();
        }
    }
    return event;
}

}  // namespace tamvelo::SentryPrivacyScrubber
