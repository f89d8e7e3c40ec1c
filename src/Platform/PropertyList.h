#pragma once
// An XML property list (the Info.plist format): the top dictionary of a file as typed values.
// Values keep their kind so that callers can tell a string from a number:
//   <string> QString, <integer> qint64, <real> double, <true/>/<false/> bool,
//   <date> QDateTime (UTC), <data> QByteArray, <array> QVariantList, <dict> QVariantMap.
// A missing, unreadable or malformed file reads as an empty list; reading never throws.
#include <QString>
#include <QVariantMap>
#include <optional>

class QByteArray;

namespace tamvelo {

class PropertyList {
public:
    PropertyList() = default;

    static PropertyList readFile(const QString& path);
    static PropertyList fromXml(const QByteArray& xml);

    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    // The value under the key, of whatever kind; invalid when absent.
    QVariant value(const QString& key) const { return m_values.value(key); }
    // The value under the key when it is a <string>; none when absent or of another kind.
    std::optional<QString> string(const QString& key) const;
    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

}  // namespace tamvelo
