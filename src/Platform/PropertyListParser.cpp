#include "Platform/PropertyListParser.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace tamvelo::plist {

namespace {

constexpr int kMaxDepth = 64;  // nesting beyond this is refused rather than recursed into

// ---- The text form ----

class TextParser {
public:
    explicit TextParser(QStringView text) : m_s(text) {}

    std::optional<QVariant> parseDocument() {
        skipSpace();
        if (m_failed) return std::nullopt;
        if (atEnd()) return QVariant(QVariantMap{});
        std::optional<QVariant> result;
        if (peek() == u'{' || peek() == u'(' || peek() == u'<') {
            result = parseValue(0);
        } else {
            // A string table: key = value pairs without enclosing braces, or a lone string.
            const qsizetype save = m_i;
            auto first = parseString();
            if (!first) return std::nullopt;
            skipSpace();
            if (atEnd()) {
                result = QVariant(*first);
            } else {
                m_i = save;
                QVariantMap map;
                if (!parseEntries(map, std::nullopt, 0)) return std::nullopt;
                result = QVariant(map);
            }
        }
        skipSpace();
        if (!result || m_failed || !atEnd()) return std::nullopt;
        return result;
    }

private:
    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek() const { return m_s[m_i]; }

    void skipSpace() {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_i;
            } else if (c == u'/' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'/') {
                while (!atEnd() && peek() != u'\n') ++m_i;
            } else if (c == u'/' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'*') {
                const qsizetype end = m_s.indexOf(u"*/", m_i + 2);
                if (end < 0) {
                    m_failed = true;
                    m_i = m_s.size();
                    return;
                }
                m_i = end + 2;
            } else {
                return;
            }
        }
    }

    static bool isUnquotedChar(QChar c) {
        return (c.unicode() < 128 && (c.isLetterOrNumber() || QStringView(u"_$+/:.-").contains(c)));
    }

    std::optional<QString> parseString() {
        if (atEnd()) return std::nullopt;
        if (peek() == u'"' || peek() == u'\'') return parseQuoted(peek());
        const qsizetype start = m_i;
        while (!atEnd() && isUnquotedChar(peek())) ++m_i;
        if (m_i == start) return std::nullopt;
        return m_s.mid(start, m_i - start).toString();
    }

    std::optional<QString> parseQuoted(QChar quote) {
        ++m_i;
        QString out;
        while (!atEnd()) {
            const QChar c = m_s[m_i++];
            if (c == quote) return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd()) return std::nullopt;
            const QChar e = m_s[m_i++];
            switch (e.unicode()) {
            case u'n': out += u'\n'; break;
            case u't': out += u'\t'; break;
            case u'r': out += u'\r'; break;
            case u'a': out += QChar(7); break;
            case u'b': out += QChar(8); break;
            case u'f': out += QChar(12); break;
            case u'v': out += QChar(11); break;
            case u'U':
            case u'u': {
                uint code = 0;
                int digits = 0;
                while (digits < 4 && !atEnd()) {
                    const int h = QStringView(u"0123456789abcdef").indexOf(peek().toLower());
                    if (h < 0) break;
                    code = code * 16 + uint(h);
                    ++m_i;
                    ++digits;
                }
                if (digits == 0) return std::nullopt;
                out += QChar(char16_t(code));
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    uint code = uint(e.unicode() - u'0');
                    for (int k = 0; k < 2 && !atEnd() && peek() >= u'0' && peek() <= u'7'; ++k)
                        code = code * 8 + uint(m_s[m_i++].unicode() - u'0');
                    out += QChar(char16_t(code));
                } else {
                    out += e;  // \" \\ \' and any other escaped character stand for themselves
                }
            }
        }
        return std::nullopt;
    }

    // Reads `key = value;` pairs until `terminator` (or the end of the text when none).
    bool parseEntries(QVariantMap& map, std::optional<QChar> terminator, int depth) {
        while (true) {
            skipSpace();
            if (m_failed) return false;
            if (atEnd()) return !terminator.has_value();
            if (terminator && peek() == *terminator) {
                ++m_i;
                return true;
            }
            auto key = parseString();
            if (!key) return false;
            skipSpace();
            if (atEnd()) return false;
            if (peek() == u';') {  // `"key";` stands for `"key" = "key";`
                ++m_i;
                map.insert(*key, *key);
                continue;
            }
            if (peek() != u'=') return false;
            ++m_i;
            skipSpace();
            auto value = parseValue(depth + 1);
            if (!value) return false;
            skipSpace();
            if (atEnd() || peek() != u';') return false;
            ++m_i;
            map.insert(*key, *value);
        }
    }

    std::optional<QVariant> parseValue(int depth) {
        if (depth > kMaxDepth || atEnd()) return std::nullopt;
        const QChar c = peek();
        if (c == u'{') {
            ++m_i;
            QVariantMap map;
            if (!parseEntries(map, u'}', depth)) return std::nullopt;
            return QVariant(map);
        }
        if (c == u'(') {
            ++m_i;
            QVariantList list;
            skipSpace();
            if (!atEnd() && peek() == u')') {
                ++m_i;
                return QVariant(list);
            }
            while (true) {
                skipSpace();
                auto item = parseValue(depth + 1);
                if (!item) return std::nullopt;
                list.append(*item);
                skipSpace();
                if (atEnd()) return std::nullopt;
                if (peek() == u',') {
                    ++m_i;
                    skipSpace();
                    if (!atEnd() && peek() == u')') {
                        ++m_i;
                        return QVariant(list);
                    }
                    continue;
                }
                if (peek() == u')') {
                    ++m_i;
                    return QVariant(list);
                }
                return std::nullopt;
            }
        }
        if (c == u'<') {
            const qsizetype end = m_s.indexOf(u'>', m_i);
            if (end < 0) return std::nullopt;
            QByteArray hex = m_s.mid(m_i + 1, end - m_i - 1).toString().remove(u' ').toLatin1();
            m_i = end + 1;
            return QVariant(QByteArray::fromHex(hex));
        }
        auto text = parseString();
        if (!text) return std::nullopt;
        return QVariant(*text);
    }

    QStringView m_s;
    qsizetype m_i = 0;
    bool m_failed = false;
};

QString decodeText(const QByteArray& data) {
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                  : QStringConverter::Utf16BE);
        return decoder(data.mid(2));
    }
    const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
    return QString::fromUtf8(body);
}

// ---- The XML form ----

std::optional<QVariant> readXmlValue(QXmlStreamReader& xml, int depth);

std::optional<QVariant> readXmlDict(QXmlStreamReader& xml, int depth) {
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key") return std::nullopt;
        const QString key = xml.readElementText();
        if (xml.hasError() || !xml.readNextStartElement()) return std::nullopt;
        auto value = readXmlValue(xml, depth + 1);
        if (!value) return std::nullopt;
        map.insert(key, *value);
    }
    if (xml.hasError()) return std::nullopt;
    return QVariant(map);
}

std::optional<QVariant> readXmlValue(QXmlStreamReader& xml, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const QStringView name = xml.name();
    if (name == u"dict") return readXmlDict(xml, depth);
    if (name == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            auto item = readXmlValue(xml, depth + 1);
            if (!item) return std::nullopt;
            list.append(*item);
        }
        if (xml.hasError()) return std::nullopt;
        return QVariant(list);
    }
    if (name == u"true" || name == u"false") {
        const bool value = name == u"true";
        // <true/> and <false/> hold nothing; text or children inside them is malformed.
        if (!xml.readElementText().isEmpty() || xml.hasError()) return std::nullopt;
        return QVariant(value);
    }
    const QString element = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError()) return std::nullopt;
    if (element == u"string") return QVariant(text);
    bool ok = false;
    if (element == u"integer") {
        const qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    if (element == u"real") {
        const double v = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    if (element == u"data") {
        QByteArray compact = text.toLatin1();
        compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional<QVariant>(QVariant(*decoded)) : std::nullopt;
    }
    if (element == u"date") {
        const QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return when.isValid() ? std::optional<QVariant>(QVariant(when)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QVariant> parseXml(const QByteArray& data) {
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != u"plist") return std::nullopt;
    if (!xml.readNextStartElement()) return std::nullopt;
    auto value = readXmlValue(xml, 0);
    if (!value) return std::nullopt;
    // Only the closing plist element may follow, and nothing after it.
    if (xml.readNextStartElement() || xml.hasError()) return std::nullopt;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) return std::nullopt;
    }
    if (xml.hasError()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<QVariant> parse(const QByteArray& data) {
    const QString text = decodeText(data);
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.startsWith(u"<?xml") || trimmed.startsWith(u"<!DOCTYPE") || trimmed.startsWith(u"<plist"))
        return parseXml(data);
    if (data.startsWith("bplist")) return std::nullopt;  // the binary form is not used here
    return TextParser(text).parseDocument();
}

std::optional<QVariant> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parse(file.readAll());
}

std::optional<QHash<QString, QString>> readStringsTable(const QString& path) {
    const auto root = readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = root->toMap();
    QHash<QString, QString> table;
    table.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString) return std::nullopt;
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

}  // namespace tamvelo::plist
