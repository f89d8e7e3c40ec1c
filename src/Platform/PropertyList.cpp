#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace tamvelo {

namespace {

// Deeper nesting than any real property list; refusing it keeps recursion bounded.
constexpr int kMaxDepth = 64;
// Info.plist files are a few kilobytes; anything this large is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

class Parser {
public:
    explicit Parser(const QByteArray& xml) : m_reader(xml) {}

    std::optional<QVariantMap> parse() {
        if (!m_reader.readNextStartElement() || m_reader.name() != u"plist") return std::nullopt;
        if (!m_reader.readNextStartElement() || m_reader.name() != u"dict") return std::nullopt;
        std::optional<QVariant> top = parseValue(0);
        if (!top) return std::nullopt;
        // Nothing may follow the top dictionary inside <plist>.
        if (m_reader.readNextStartElement()) return std::nullopt;
        while (!m_reader.atEnd()) m_reader.readNext();
        if (m_reader.hasError()) return std::nullopt;
        return top->toMap();
    }

private:
    // The reader stands on the start element of a value; on success it stands on its end.
    std::optional<QVariant> parseValue(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        const QStringView name = m_reader.name();
        if (name == u"dict") return parseDict(depth);
        if (name == u"array") return parseArray(depth);

        const QString kind = name.toString();
        const QString text = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_reader.hasError()) return std::nullopt;
        if (kind == u"string") return QVariant(text);
        if (kind == u"integer") {
            bool ok = false;
            const qint64 v = text.trimmed().toLongLong(&ok, 10);
            return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
        }
        if (kind == u"real") {
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
        }
        if (kind == u"true" || kind == u"false") {
            if (!text.trimmed().isEmpty()) return std::nullopt;
            return QVariant(kind == u"true");
        }
        if (kind == u"date") {
            QDateTime v = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!v.isValid()) return std::nullopt;
            return QVariant(v.toUTC());
        }
        if (kind == u"data") {
            QByteArray compact = text.toLatin1();
            compact.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
            auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) return std::nullopt;
            return QVariant(*decoded);
        }
        return std::nullopt;
    }

    std::optional<QVariant> parseArray(int depth) {
        QVariantList list;
        while (m_reader.readNextStartElement()) {
            std::optional<QVariant> v = parseValue(depth + 1);
            if (!v) return std::nullopt;
            list.append(*v);
        }
        if (m_reader.hasError()) return std::nullopt;
        return QVariant(list);
    }

    std::optional<QVariant> parseDict(int depth) {
        QVariantMap map;
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() != u"key") return std::nullopt;
            const QString key = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_reader.hasError() || !m_reader.readNextStartElement()) return std::nullopt;
            std::optional<QVariant> v = parseValue(depth + 1);
            if (!v) return std::nullopt;
            map.insert(key, *v);
        }
        if (m_reader.hasError()) return std::nullopt;
        return QVariant(map);
    }

    QXmlStreamReader m_reader;
};

}  // namespace

PropertyList PropertyList::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return {};
    return fromXml(file.readAll());
}

PropertyList PropertyList::fromXml(const QByteArray& xml) {
    PropertyList list;
    if (std::optional<QVariantMap> values = Parser(xml).parse()) list.m_values = std::move(*values);
    return list;
}

std::optional<QString> PropertyList::string(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

}  // namespace tamvelo
