#pragma once
// One JSON value as TVL carries it in parameters, results and error data. Integers and
// fractions are kept apart by value: 3 and 3.0 read as int 3, 1.5 and 1e20 as double; text
// that spells a number stays text. Values nested deeper than the coder's cap are refused.
#include "Platform/JSONCoding.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tamvelo {

class AnyCodableValue {
public:
    enum class Kind { string, integer, fraction, boolean, array, object, null };
    using Array = std::vector<AnyCodableValue>;
    using Object = std::map<QString, AnyCodableValue>;

    AnyCodableValue() = default;  // null
    static AnyCodableValue string(QString text);
    static AnyCodableValue integer(qint64 value);
    static AnyCodableValue fraction(double value);
    static AnyCodableValue boolean(bool value);
    static AnyCodableValue array(Array values);
    static AnyCodableValue object(Object members);
    static AnyCodableValue null() { return {}; }

    Kind kind() const { return m_kind; }
    // int gives its value; a finite double in [-2^63, 2^63) gives it truncated toward zero.
    std::optional<qint64> intValue() const;
    std::optional<QString> stringValue() const;
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    const Array* arrayValue() const { return m_kind == Kind::array ? &m_array : nullptr; }
    const Object* objectValue() const { return m_kind == Kind::object ? &m_object : nullptr; }

    // Same case and equal payloads; doubles by IEEE rules; no equality across cases.
    friend bool operator==(const AnyCodableValue& a, const AnyCodableValue& b);

private:
    Kind m_kind = Kind::null;
    QString m_string;
    qint64 m_integer = 0;
    double m_fraction = 0;
    bool m_boolean = false;
    Array m_array;
    Object m_object;
};

using AnyCodableObject = std::map<QString, AnyCodableValue>;

}  // namespace tamvelo

namespace tamvelo::json {
template <>
struct Codec<AnyCodableValue> {
    // Fails with EncodingError for a NaN or infinite double.
    static void write(JsonWriter& writer, const AnyCodableValue& value, const Context& context);
    static AnyCodableValue decode(const QJsonValue& value, const Context& context);
};
// Parameter objects: a member may hold JSON null (the null value), unlike typed dictionaries.
template <>
struct Codec<AnyCodableObject> {
    static void write(JsonWriter& writer, const AnyCodableObject& members, const Context& context);
    static AnyCodableObject decode(const QJsonValue& value, const Context& context);
};
}  // namespace tamvelo::json
