#include "TamveloCore/DeepLinkParser.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <cctype>

namespace tamvelo {

size_t qHash(const DeepLink& link, size_t seed) {
    seed = ::qHash(int(link.kind), seed);
    switch (link.kind) {
    case DeepLink::Kind::authLoginCallback:
    case DeepLink::Kind::authPasswordResetCallback: return ::qHash(link.url, seed);
    case DeepLink::Kind::joinPresentation: return ::qHash(link.token, seed);
    case DeepLink::Kind::joinSession: return ::qHash(link.code, seed);
    case DeepLink::Kind::addContact: return ::qHash(link.userId, seed);
    }
    return seed;
}

namespace DeepLinkParser {

namespace {

struct Components {
    QString scheme;
    std::optional<QString> host;
    QString path;
    std::optional<QList<std::pair<QString, std::optional<QString>>>> queryItems;
};

bool isAllowedUrlChar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') return true;
    if (u >= u'A' && u <= u'Z') return true;
    if (u >= u'0' && u <= u'9') return true;
    return QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(c);
}

std::optional<QString> decode(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') continue;
        if (i + 2 >= text.size() || !isxdigit(text[i + 1].toLatin1()) || !isxdigit(text[i + 2].toLatin1()))
            return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toLatin1());
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() != bytes) return std::nullopt;  // not valid UTF-8
    return decoded;
}

// Splits a link the way RFC 3986 does, without resolving it; no value for malformed text.
std::optional<Components> split(const QString& text) {
    for (QChar c : text)
        if (!isAllowedUrlChar(c)) return std::nullopt;
    static const QRegularExpression shape(
        QStringLiteral(R"(^(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(?:\?([^#]*))?(?:#(.*))?$)"));
    static const QRegularExpression schemeShape(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*$)"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    Components c;
    c.scheme = m.captured(1);
    if (m.hasCaptured(1) && !schemeShape.match(c.scheme).hasMatch()) return std::nullopt;
    if (m.hasCaptured(2)) {
        QString authority = m.captured(2);
        authority = authority.mid(authority.lastIndexOf(u'@') + 1);
        static const QRegularExpression port(QStringLiteral(R"(:\d*$)"));
        if (!authority.startsWith(u'[')) authority.remove(port);
        const auto host = decode(authority);
        if (!host) return std::nullopt;
        c.host = *host;
    }
    const auto path = decode(m.captured(3));
    if (!path) return std::nullopt;
    c.path = *path;
    if (m.hasCaptured(4)) {
        QList<std::pair<QString, std::optional<QString>>> items;
        const QString query = m.captured(4);
        if (!query.isEmpty()) {
            for (const QString& item : query.split(u'&')) {
                const qsizetype eq = item.indexOf(u'=');
                const auto name = decode(eq < 0 ? QStringView(item) : QStringView(item).left(eq));
                if (!name) return std::nullopt;
                std::optional<QString> value;
                if (eq >= 0) {
                    value = decode(QStringView(item).mid(eq + 1));
                    if (!value) return std::nullopt;
                }
                items.append({*name, value});
            }
        }
        c.queryItems = items;
    }
    return c;
}

QStringList pathWords(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

std::optional<DeepLink> session(const QString& word) {
    const QString code = word.toUpper();
    if (!isValidSessionCode(code)) return std::nullopt;
    return DeepLink::joinSession(code);
}

std::optional<DeepLink> join(const QString& word) {
    if (!isValidToken(word)) return std::nullopt;
    return DeepLink::joinPresentation(word);
}

std::optional<DeepLink> customScheme(const QString& url, const Components& c) {
    if (!c.host) return std::nullopt;
    const QString host = c.host->toLower();
    if (host == QLatin1String(loginCallbackHost)) return DeepLink::authLoginCallback(url);
    if (host == QLatin1String(resetCallbackHost)) return DeepLink::authPasswordResetCallback(url);
    const QStringList words = pathWords(c.path);
    if (host == u"session") return words.isEmpty() ? std::nullopt : session(words.first());
    if (host == u"join") return words.isEmpty() ? std::nullopt : join(words.first());
    if (host == u"contact") {
        if (!c.queryItems) return std::nullopt;
        for (const auto& [name, value] : *c.queryItems) {
            if (name != u"id") continue;
            if (!value) return std::nullopt;
            static const QRegularExpression uuid(QStringLiteral(
                R"(\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\z)"));
            if (!uuid.match(*value).hasMatch()) return std::nullopt;
            return DeepLink::addContact(QUuid::fromString(*value));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<DeepLink> webLink(const Components& c) {
    const QStringList words = pathWords(c.path);
    if (words.size() != 2) return std::nullopt;
    if (words[0] == u"s") return session(words[1]);
    if (words[0] == u"join") return join(words[1]);
    return std::nullopt;
}

}  // namespace

const QSet<QString>& webSchemes() {
    static const QSet<QString> schemes = {QStringLiteral("https"), QStringLiteral("http")};
    return schemes;
}

QString sessionLinkHost() { return QStringLiteral(TAMVELO_SESSION_LINK_HOST).toLower(); }

QString shareLinkHost() { return QStringLiteral(TAMVELO_SHARE_LINK_HOST).toLower(); }

const QSet<QString>& universalLinkHosts() {
    static const QSet<QString> hosts = [] {
        QSet<QString> set{sessionLinkHost(), shareLinkHost()};
        for (const QString& host : QStringLiteral(TAMVELO_WEB_LINK_HOSTS).split(u',', Qt::SkipEmptyParts))
            set.insert(host.trimmed().toLower());
        return set;
    }();
    return hosts;
}

std::optional<DeepLink> parse(const QString& url) {
    const auto c = split(url);
    if (!c) return std::nullopt;
    if (c->scheme.isEmpty()) return std::nullopt;
    const QString lowered = c->scheme.toLower();
    if (lowered == QLatin1String(scheme)) return customScheme(url, *c);
    if (webSchemes().contains(lowered) && c->host && universalLinkHosts().contains(c->host->toLower()))
        return webLink(*c);
    return std::nullopt;
}

std::optional<DeepLink> parse(const QUrl& url) { return parse(url.toString(QUrl::FullyEncoded)); }

bool isValidSessionCode(const QString& code) {
    if (code.size() != 6) return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'2' && u <= u'9') || (u >= u'A' && u <= u'H') || (u >= u'J' && u <= u'N')
                        || (u >= u'P' && u <= u'Z');
        if (!ok) return false;
    }
    return true;
}

bool isValidToken(const QString& token) {
    if (token.isEmpty() || token.size() > 128) return false;
    for (QChar c : token) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                        || u == u'-' || u == u'_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace DeepLinkParser

}  // namespace tamvelo
