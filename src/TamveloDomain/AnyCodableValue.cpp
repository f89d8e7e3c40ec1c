#include "TamveloDomain/AnyCodableValue.h"

#include <cmath>

namespace tamvelo {

AnyCodableValue AnyCodableValue::string(QString text) {
    AnyCodableValue v;
    v.m_kind = Kind::string;
    v.m_string = std::move(text);
    return v;
}
AnyCodableValue AnyCodableValue::integer(qint64 value) {
    AnyCodableValue v;
    v.m_kind = Kind::integer;
    v.m_integer = value;
    return v;
}
AnyCodableValue AnyCodableValue::fraction(double value) {
    AnyCodableValue v;
    v.m_kind = Kind::fraction;
    v.m_fraction = value;
    return v;
}
AnyCodableValue AnyCodableValue::boolean(bool value) {
    AnyCodableValue v;
    v.m_kind = Kind::boolean;
    v.m_boolean = value;
    return v;
}
AnyCodableValue AnyCodableValue::array(Array values) {
    AnyCodableValue v;
    v.m_kind = Kind::array;
    v.m_array = std::move(values);
    return v;
}
AnyCodableValue AnyCodableValue::object(Object members) {
    AnyCodableValue v;
    v.m_kind = Kind::object;
    v.m_object = std::move(members);
    return v;
}

std::optional<qint64> AnyCodableValue::intValue() const {
    if (m_kind == Kind::integer) return m_integer;
    if (m_kind != Kind::fraction || !std::isfinite(m_fraction)) return std::nullopt;
    const double truncated = std::trunc(m_fraction);
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) return std::nullopt;
    return qint64(truncated);
}

std::optional<QString> AnyCodableValue::stringValue() const {
    if (m_kind == Kind::string) return m_string;
    return std::nullopt;
}

std::optional<double> AnyCodableValue::doubleValue() const {
    if (m_kind == Kind::fraction) return m_fraction;
    return std::nullopt;
}

std::optional<bool> AnyCodableValue::boolValue() const {
    if (m_kind == Kind::boolean) return m_boolean;
    return std::nullopt;
}

bool operator==(const AnyCodableValue& a, const AnyCodableValue& b) {
    if (a.m_kind != b.m_kind) return false;
    switch (a.m_kind) {
    case AnyCodableValue::Kind::string: return a.m_string == b.m_string;
    case AnyCodableValue::Kind::integer: return a.m_integer == b.m_integer;
    case AnyCodableValue::Kind::fraction: return a.m_fraction == b.m_fraction;
    case AnyCodableValue::Kind::boolean: return a.m_boolean == b.m_boolean;
    case AnyCodableValue::Kind::array: return a.m_array == b.m_array;
    case AnyCodableValue::Kind::object: return a.m_object == b.m_object;
    case AnyCodableValue::Kind::null: return true;
    }
    return false;
}

}  // namespace tamvelo

namespace tamvelo::json {

void Codec<AnyCodableValue>::write(JsonWriter& writer, const AnyCodableValue& value, const Context& context) {
    using Kind = AnyCodableValue::Kind;
    switch (value.kind()) {
    case Kind::string: writer.string(*value.stringValue()); return;
    case Kind::integer: writer.integer(*value.intValue()); return;
    case Kind::fraction: Codec<double>::write(writer, *value.doubleValue(), context); return;
    case Kind::boolean: writer.boolean(*value.boolValue()); return;
    case Kind::array:
        writer.beginArray();
        for (const auto& element : *value.arrayValue()) write(writer, element, context);
        writer.endArray();
        return;
    case Kind::object: Codec<AnyCodableObject>::write(writer, *value.objectValue(), context); return;
    case Kind::null: writer.null(); return;
    }
}

AnyCodableValue Codec<AnyCodableValue>::decode(const QJsonValue& value, const Context& outer) {
    switch (value.type()) {
    case QJsonValue::Null: return AnyCodableValue::null();
    case QJsonValue::Bool: return AnyCodableValue::boolean(value.toBool());
    case QJsonValue::Double: {
        // The value decides, not its spelling: 3.0 and 3e0 are the integer 3.
        const double asDouble = value.toDouble();
        const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
        if (exact != std::numeric_limits<qint64>::min() || asDouble == -9223372036854775808.0)
            return AnyCodableValue::integer(exact);
        return AnyCodableValue::fraction(asDouble);
    }
    case QJsonValue::String: return AnyCodableValue::string(value.toString());
    case QJsonValue::Array: {
        Context context = outer;
        detail::enterNested(context);
        AnyCodableValue::Array out;
        const QJsonArray array = value.toArray();
        out.reserve(std::size_t(array.size()));
        qsizetype index = 0;
        for (const QJsonValue& element : array) {
            try {
                out.push_back(decode(element, context));
            } catch (DecodingError& error) {
                error.prependPath(QStringLiteral("Index %1").arg(index));
                throw;
            }
            ++index;
        }
        return AnyCodableValue::array(std::move(out));
    }
    case QJsonValue::Object: return AnyCodableValue::object(Codec<AnyCodableObject>::decode(value, outer));
    case QJsonValue::Undefined: break;
    }
    throw DecodingError(DecodingError::Kind::DataCorrupted, QStringLiteral("Unable to decode value"));
}

void Codec<AnyCodableObject>::write(JsonWriter& writer, const AnyCodableObject& members, const Context& context) {
    writer.beginObject();
    for (const auto& [key, member] : members) {
        writer.key(key);
        Codec<AnyCodableValue>::write(writer, member, context);
    }
    writer.endObject();
}

AnyCodableObject Codec<AnyCodableObject>::decode(const QJsonValue& value, const Context& outer) {
    if (!value.isObject()) detail::typeMismatch("an object", value);
    Context context = outer;
    detail::enterNested(context);
    AnyCodableObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        try {
            out.emplace(it.key(), Codec<AnyCodableValue>::decode(it.value(), context));
        } catch (DecodingError& error) {
            error.prependPath(it.key());
            throw;
        }
    }
    return out;
}

}  // namespace tamvelo::json
