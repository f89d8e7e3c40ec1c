#pragma once
// The two JSON coder families, over one generic mechanism (see JSONFields.h for declaring types).
//
// Platform-default coder, for what travels to other devices and pages (Bluetooth, TVL, watch,
// queue and drag payloads): field names as keys; optionals left out when absent, never null;
// dates as seconds since 2001-01-01T00:00:00Z; UUIDs written upper-case, read in either case;
// bytes as strict Base64; an enumeration case with a payload as {"case":{...}}.
//
// Backend coder (`sharedJSONEncoder` / `sharedJSONDecoder`), for backend rows and cached rows:
// camelCase fields as snake_case keys at every level; dates as ISO 8601 in UTC, written
// without fraction and read with or without one; everything else as above.
//
// Both decoders are strict: a missing member, a null and a wrong type are told apart, and an
// unknown raw value fails the whole value. Decoding outside input never crashes: nesting is
// capped and every failure is a DecodingError.
#include "Platform/Error.h"
#include "Platform/JSONFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <concepts>
#include <map>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace tamvelo::json {

enum class KeyStyle { AsIs, SnakeCase };
enum class DateStyle { SecondsSince2001, Iso8601 };

struct CodingOptions {
    KeyStyle keys = KeyStyle::AsIs;
    DateStyle dates = DateStyle::SecondsSince2001;
};

inline constexpr CodingOptions platformDefaultCoding{KeyStyle::AsIs, DateStyle::SecondsSince2001};
inline constexpr CodingOptions backendCoding{KeyStyle::SnakeCase, DateStyle::Iso8601};

// Deeper values than this are refused, so hostile input cannot exhaust the stack.
inline constexpr int maxNestingDepth = 64;

class DecodingError final : public Error {
public:
    enum class Kind { TypeMismatch, ValueNotFound, KeyNotFound, DataCorrupted };

    DecodingError(Kind kind, QString debugDescription, QStringList codingPath = {});

    Kind kind() const { return m_kind; }
    // Member names and "Index N" entries from the top of the document to the failing value.
    const QStringList& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }
    QString localizedDescription() const override;

    void prependPath(const QString& component) { m_codingPath.prepend(component); }

private:
    Kind m_kind;
    QString m_debugDescription;
    QStringList m_codingPath;
};

class EncodingError final : public Error {
public:
    explicit EncodingError(QString debugDescription) : m_debugDescription(std::move(debugDescription)) {}
    const QString& debugDescription() const { return m_debugDescription; }
    QString localizedDescription() const override;

private:
    QString m_debugDescription;
};

// Key conversions, with the rules of the common camelCase/snake_case strategies:
// "pPresentationId" <-> "p_presentation_id", "avatar_url" -> "avatarUrl".
QString convertToSnakeCase(const QString& key);
QString convertFromSnakeCase(const QString& key);

// Parses an ISO 8601 internet date-time with fractional seconds, then without.
std::optional<QDateTime> parseIso8601(QStringView text);
QString formatIso8601(const QDateTime& date);

// A context that travels down one encode or decode.
struct Context {
    CodingOptions options;
    int depth = 0;
};

// Writes compact JSON text straight from values: members in declaration order, no spaces.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const QString& key);  // inside an object, before each member's value
    // A key already written as JSON with its colon ("\"name\":"), as declared fields keep them.
    void encodedKey(QByteArrayView keyJson);
    void string(QStringView text);
    void utf8String(QByteArrayView utf8);  // the same for text already in UTF-8
    void integer(qint64 value);
    void number(double value);  // finite values only
    void boolean(bool value);
    void null();
    void value(const QJsonValue& value);  // any JSON value, written in full
    QByteArray take() { return std::move(m_out); }

private:
    void separate();
    char* grow(qsizetype count);  // `count` more bytes at the end, to be filled in
    void put(char c) { *grow(1) = c; }
    void putAscii(QByteArrayView text);
    QByteArray m_out;
    bool m_needComma = false;
    bool m_afterKey = false;
};

// A type may take over its own coding by specialising Codec (static write and decode), or with
//   QJsonValue toJson(const Context&) const;   static T fromJson(const QJsonValue&, const Context&);
template <typename T, typename = void>
struct Codec;

namespace detail {

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept Record = requires { T::jsonFields(); } && !requires { T::jsonCaseName; };
template <typename T>
concept TaggedUnion = requires { T::jsonTaggedUnion; };
template <typename T>
concept RawEnum = std::is_enum_v<T> && requires(T t) { jsonRawValues(t); };
template <typename T>
concept SelfCoding = requires(const T& t, const QJsonValue& v, const Context& c) {
    { t.toJson(c) } -> std::same_as<QJsonValue>;
    { T::fromJson(v, c) } -> std::same_as<T>;
};

[[noreturn]] void typeMismatch(const char* expected, const QJsonValue& found);
[[noreturn]] void dataCorrupted(const QString& description);
void enterNested(Context& context);  // throws past the depth cap

// The keys of a type's fields, converted once per process and key style.
template <typename T>
const std::vector<QString>& fieldKeys(KeyStyle style) {
    static const auto build = [](KeyStyle s) {
        std::vector<QString> keys;
        std::apply(
            [&](const auto&... field) {
                (keys.push_back(field.explicitKey || s == KeyStyle::AsIs
                                    ? QString::fromUtf8(field.name)
                                    : convertToSnakeCase(QString::fromUtf8(field.name))),
                 ...);
            },
            T::jsonFields());
        return keys;
    };
    static const std::vector<QString> asIs = build(KeyStyle::AsIs);
    static const std::vector<QString> snake = build(KeyStyle::SnakeCase);
    return style == KeyStyle::AsIs ? asIs : snake;
}

// The same keys as Latin-1 text: looking them up that way skips a conversion per member.
template <typename T>
const std::vector<QByteArray>& fieldKeysLatin1(KeyStyle style) {
    static const auto build = [](KeyStyle s) {
        std::vector<QByteArray> out;
        for (const QString& key : fieldKeys<T>(s)) out.push_back(key.toLatin1());
        return out;
    };
    static const std::vector<QByteArray> asIs = build(KeyStyle::AsIs);
    static const std::vector<QByteArray> snake = build(KeyStyle::SnakeCase);
    return style == KeyStyle::AsIs ? asIs : snake;
}

// The same keys as JSON text with their colon, written as they are for every value.
template <typename T>
const std::vector<QByteArray>& fieldKeysJson(KeyStyle style) {
    static const auto build = [](KeyStyle s) {
        std::vector<QByteArray> out;
        for (const QString& key : fieldKeys<T>(s)) {
            JsonWriter writer;
            writer.string(key);
            out.push_back(writer.take() + ':');
        }
        return out;
    };
    static const std::vector<QByteArray> asIs = build(KeyStyle::AsIs);
    static const std::vector<QByteArray> snake = build(KeyStyle::SnakeCase);
    return style == KeyStyle::AsIs ? asIs : snake;
}

// Reading in snake_case matches a JSON key when its camelCase form is the field's name, so a
// field whose name does not survive the round trip (avatarURL) is never found.
template <typename T>
const std::vector<bool>& snakeKeyMatches() {
    static const std::vector<bool> matches = [] {
        std::vector<bool> out;
        std::apply(
            [&](const auto&... field) {
                (out.push_back(field.explicitKey ||
                               convertFromSnakeCase(convertToSnakeCase(QString::fromUtf8(field.name))) ==
                                   QString::fromUtf8(field.name)),
                 ...);
            },
            T::jsonFields());
        return out;
    }();
    return matches;
}

template <typename M>
void writeMember(JsonWriter& writer, QByteArrayView keyJson, const M& value, const Context& context) {
    if constexpr (IsOptional<M>::value) {
        if (!value) return;
        writer.encodedKey(keyJson);
        Codec<typename M::value_type>::write(writer, *value, context);
    } else {
        writer.encodedKey(keyJson);
        Codec<M>::write(writer, value, context);
    }
}

template <typename M>
void decodeMember(const QJsonObject& object, const QString& key, bool matchable, M& out, const Context& context,
                  const QByteArray* latin1Key = nullptr) {
    const QJsonValue value = !matchable ? QJsonValue(QJsonValue::Undefined)
                             : latin1Key ? object.value(QLatin1StringView(*latin1Key))
                                         : object.value(key);
    try {
        if constexpr (IsOptional<M>::value) {
            if (value.isUndefined() || value.isNull()) out.reset();
            else out = Codec<typename M::value_type>::decode(value, context);
        } else {
            if (value.isUndefined())
                throw DecodingError(DecodingError::Kind::KeyNotFound,
                                    QStringLiteral("No value associated with key \"%1\".").arg(key));
            if (value.isNull())
                throw DecodingError(DecodingError::Kind::ValueNotFound,
                                    QStringLiteral("Expected a value but found null instead."));
            out = Codec<M>::decode(value, context);
        }
    } catch (DecodingError& error) {
        error.prependPath(key);
        throw;
    }
}

template <typename T>
void writeFields(JsonWriter& writer, const T& value, const Context& context) {
    writer.beginObject();
    const auto& keys = fieldKeysJson<T>(context.options.keys);
    std::size_t index = 0;
    std::apply([&](const auto&... field) { (writeMember(writer, keys[index++], value.*(field.member), context), ...); },
               T::jsonFields());
    writer.endObject();
}

template <typename T>
T decodeFields(const QJsonObject& object, const Context& context) {
    T value{};
    const auto& keys = fieldKeys<T>(context.options.keys);
    const auto& latin1Keys = fieldKeysLatin1<T>(context.options.keys);
    const bool snake = context.options.keys == KeyStyle::SnakeCase;
    const std::vector<bool>& matches = snakeKeyMatches<T>();
    std::size_t index = 0;
    std::apply(
        [&](const auto&... field) {
            ((decodeMember(object, keys[index], !snake || matches[index], value.*(field.member), context,
                           &latin1Keys[index]),
              ++index),
             ...);
        },
        T::jsonFields());
    return value;
}

}  // namespace detail

// ---- scalars ----

template <> struct Codec<QString> {
    static void write(JsonWriter& w, const QString& v, const Context&) { w.string(v); }
    static QString decode(const QJsonValue& v, const Context&) {
        if (!v.isString()) detail::typeMismatch("a string", v);
        return v.toString();
    }
};

template <> struct Codec<bool> {
    static void write(JsonWriter& w, bool v, const Context&) { w.boolean(v); }
    static bool decode(const QJsonValue& v, const Context&) {
        if (!v.isBool()) detail::typeMismatch("a boolean", v);
        return v.toBool();
    }
};

std::int64_t decodeInteger(const QJsonValue& v, std::int64_t min, std::int64_t max);

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void write(JsonWriter& w, T v, const Context&) { w.integer(qint64(v)); }
    static T decode(const QJsonValue& v, const Context&) {
        constexpr std::int64_t max = std::is_same_v<T, std::uint64_t> ? std::numeric_limits<std::int64_t>::max()
                                                                       : std::int64_t(std::numeric_limits<T>::max());
        return T(decodeInteger(v, std::int64_t(std::numeric_limits<T>::min()), max));
    }
};

template <> struct Codec<double> {
    static void write(JsonWriter& w, double v, const Context&);
    static double decode(const QJsonValue& v, const Context&);
};

template <> struct Codec<QUuid> {
    static void write(JsonWriter& w, const QUuid& v, const Context&);
    static QUuid decode(const QJsonValue& v, const Context&);
};

template <> struct Codec<QDateTime> {
    static void write(JsonWriter& w, const QDateTime& v, const Context&);
    static QDateTime decode(const QJsonValue& v, const Context&);
};

template <> struct Codec<QByteArray> {
    static void write(JsonWriter& w, const QByteArray& v, const Context&);
    static QByteArray decode(const QJsonValue& v, const Context&);
};

template <> struct Codec<QUrl> {
    static void write(JsonWriter& w, const QUrl& v, const Context&);
    static QUrl decode(const QJsonValue& v, const Context&);
};

// Free-form JSON kept as it is (backend jsonb columns, JSON-RPC params handled elsewhere).
template <> struct Codec<QJsonValue> {
    static void write(JsonWriter& w, const QJsonValue& v, const Context&) { w.value(v); }
    static QJsonValue decode(const QJsonValue& v, const Context&) { return v; }
};
template <> struct Codec<QJsonObject> {
    static void write(JsonWriter& w, const QJsonObject& v, const Context&) { w.value(v); }
    static QJsonObject decode(const QJsonValue& v, const Context&) {
        if (!v.isObject()) detail::typeMismatch("an object", v);
        return v.toObject();
    }
};

// ---- containers ----

template <typename Sequence>
struct SequenceCodec {
    using Element = typename Sequence::value_type;
    static void write(JsonWriter& writer, const Sequence& values, const Context& context) {
        writer.beginArray();
        for (const auto& element : values) {
            if constexpr (detail::IsOptional<Element>::value) {
                if (element) Codec<typename Element::value_type>::write(writer, *element, context);
                else writer.null();
            } else {
                Codec<Element>::write(writer, element, context);
            }
        }
        writer.endArray();
    }
    static Sequence decode(const QJsonValue& v, const Context& outer) {
        if (!v.isArray()) detail::typeMismatch("an array", v);
        Context context = outer;
        detail::enterNested(context);
        const QJsonArray array = v.toArray();
        Sequence out;
        out.reserve(array.size());
        qsizetype index = 0;
        for (const QJsonValue& element : array) {
            try {
                if constexpr (detail::IsOptional<Element>::value) {
                    if (element.isNull()) out.push_back(std::nullopt);
                    else out.push_back(Codec<typename Element::value_type>::decode(element, context));
                } else {
                    if (element.isNull())
                        throw DecodingError(DecodingError::Kind::ValueNotFound,
                                            QStringLiteral("Expected a value but found null instead."));
                    out.push_back(Codec<Element>::decode(element, context));
                }
            } catch (DecodingError& error) {
                error.prependPath(QStringLiteral("Index %1").arg(index));
                throw;
            }
            ++index;
        }
        return out;
    }
};

template <typename E> struct Codec<std::vector<E>> : SequenceCodec<std::vector<E>> {};
template <typename E> struct Codec<QList<E>> : SequenceCodec<QList<E>> {};

// Dictionaries with text keys; the keys are data, so no key style applies to them.
template <typename Map>
struct MapCodec {
    using Value = typename Map::mapped_type;
    static void write(JsonWriter& writer, const Map& map, const Context& context) {
        writer.beginObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if constexpr (std::is_same_v<Map, QMap<QString, Value>>) {
                writer.key(it.key());
                Codec<Value>::write(writer, it.value(), context);
            } else {
                writer.key(it->first);
                Codec<Value>::write(writer, it->second, context);
            }
        }
        writer.endObject();
    }
    static Map decode(const QJsonValue& v, const Context& outer) {
        if (!v.isObject()) detail::typeMismatch("an object", v);
        Context context = outer;
        detail::enterNested(context);
        const QJsonObject object = v.toObject();
        Map out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            try {
                if (it.value().isNull())
                    throw DecodingError(DecodingError::Kind::ValueNotFound,
                                        QStringLiteral("Expected a value but found null instead."));
                if constexpr (std::is_same_v<Map, QMap<QString, Value>>)
                    out.insert(it.key(), Codec<Value>::decode(it.value(), context));
                else out.emplace(it.key(), Codec<Value>::decode(it.value(), context));
            } catch (DecodingError& error) {
                error.prependPath(it.key());
                throw;
            }
        }
        return out;
    }
};
template <typename V> struct Codec<QMap<QString, V>> : MapCodec<QMap<QString, V>> {};
template <typename V> struct Codec<std::map<QString, V>> : MapCodec<std::map<QString, V>> {};

// ---- declared types ----

template <typename T>
struct Codec<T, std::enable_if_t<detail::Record<T>>> {
    static void write(JsonWriter& writer, const T& value, const Context& context) {
        detail::writeFields(writer, value, context);
    }
    static T decode(const QJsonValue& v, const Context& outer) {
        if (!v.isObject()) detail::typeMismatch("an object", v);
        Context context = outer;
        detail::enterNested(context);
        return detail::decodeFields<T>(v.toObject(), context);
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::RawEnum<T>>> {
    static void write(JsonWriter& writer, T value, const Context&) {
        const std::string_view text = rawValueText(value);
        writer.utf8String(QByteArrayView(text.data(), qsizetype(text.size())));
    }
    static T decode(const QJsonValue& v, const Context&) {
        if (!v.isString()) detail::typeMismatch("a string", v);
        const QString text = v.toString();
        if (auto value = fromRawValue<T>(text)) return *value;
        detail::dataCorrupted(QStringLiteral("Cannot initialize ") + unqualifiedTypeName(typeid(T).name()) +
                              QStringLiteral(" from invalid String value ") + text);
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::TaggedUnion<T>>> {
    using Cases = decltype(T::value);

    static void write(JsonWriter& writer, const T& value, const Context& context) {
        std::visit(
            [&](const auto& alternative) {
                using Case = std::decay_t<decltype(alternative)>;
                writer.beginObject();
                writer.key(caseKey<Case>(context));
                detail::writeFields(writer, alternative, context);
                writer.endObject();
            },
            value.value);
    }

    static T decode(const QJsonValue& v, const Context& outer) {
        if (!v.isObject()) detail::typeMismatch("an object", v);
        Context context = outer;
        detail::enterNested(context);
        const QJsonObject object = v.toObject();
        std::optional<T> result;
        int found = 0;
        tryCases(object, context, result, found, std::make_index_sequence<std::variant_size_v<Cases>>{});
        if (found != 1)
            throw DecodingError(DecodingError::Kind::TypeMismatch,
                                QStringLiteral("Invalid number of keys found, expected one."));
        return std::move(*result);
    }

private:
    // Case names are converted once per process and key style, not on every value.
    template <typename Case>
    static const QString& caseKey(const Context& context) {
        static const QString asIs = QString::fromUtf8(Case::jsonCaseName);
        static const QString snake = convertToSnakeCase(asIs);
        return context.options.keys == KeyStyle::SnakeCase ? snake : asIs;
    }

    template <std::size_t... I>
    static void tryCases(const QJsonObject& object, const Context& context, std::optional<T>& result, int& found,
                         std::index_sequence<I...>) {
        // Count every recognised case first: two case names fail even if the first would read.
        ((found += object.contains(caseKey<std::variant_alternative_t<I, Cases>>(context)) ? 1 : 0), ...);
        if (found != 1) return;
        (readCase<std::variant_alternative_t<I, Cases>>(object, context, result), ...);
    }

    template <typename Case>
    static void readCase(const QJsonObject& object, const Context& context, std::optional<T>& result) {
        const QString& key = caseKey<Case>(context);
        const auto it = object.constFind(key);
        if (it == object.constEnd()) return;
        try {
            if (!it.value().isObject()) detail::typeMismatch("an object", it.value());
            result = T{detail::decodeFields<Case>(it.value().toObject(), context)};
        } catch (DecodingError& error) {
            error.prependPath(key);
            throw;
        }
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::SelfCoding<T>>> {
    static void write(JsonWriter& writer, const T& value, const Context& context) {
        writer.value(value.toJson(context));
    }
    static T decode(const QJsonValue& v, const Context& context) { return T::fromJson(v, context); }
};

// Reads one member of an object by the coder's rules, for types that code themselves
// (lenient readers): absent or null give std::nullopt, a wrong type still fails.
template <typename M>
std::optional<M> readOptional(const QJsonObject& object, const QString& fieldName, const Context& context) {
    const QString key =
        context.options.keys == KeyStyle::SnakeCase ? convertToSnakeCase(fieldName) : fieldName;
    std::optional<M> out;
    detail::decodeMember(object, key, true, out, context);
    return out;
}

template <typename M>
M readRequired(const QJsonObject& object, const QString& fieldName, const Context& context) {
    const QString key =
        context.options.keys == KeyStyle::SnakeCase ? convertToSnakeCase(fieldName) : fieldName;
    M out{};
    detail::decodeMember(object, key, true, out, context);
    return out;
}

// Reads a record leniently: a member that is missing or null keeps the field's default value,
// while a member of the wrong type still fails. For the records that older peers send in part.
template <typename T>
T decodeLenientRecord(const QJsonValue& value, const Context& outer) {
    if (!value.isObject()) detail::typeMismatch("an object", value);
    Context context = outer;
    detail::enterNested(context);
    const QJsonObject object = value.toObject();
    T record{};
    const auto readField = [&](const auto& field) {
        auto& member = record.*(field.member);
        using M = std::decay_t<decltype(member)>;
        const QString name = QString::fromUtf8(field.name);
        if constexpr (detail::IsOptional<M>::value) {
            member = readOptional<typename M::value_type>(object, name, context);
        } else if (auto read = readOptional<M>(object, name, context)) {
            member = std::move(*read);
        }
    };
    std::apply([&](const auto&... field) { (readField(field), ...); }, T::jsonFields());
    return record;
}

// Text to value. A top-level scalar (a lone string or number) is allowed.
QJsonValue parseDocument(QByteArrayView text);

class JSONEncoder {
public:
    constexpr explicit JSONEncoder(CodingOptions options) : m_options(options) {}
    template <typename T>
    QByteArray encode(const T& value) const {
        JsonWriter writer;
        Codec<T>::write(writer, value, Context{m_options});
        return writer.take();
    }
    // The same JSON as a value, for embedding in a larger document.
    template <typename T>
    QJsonValue encodeToValue(const T& value) const {
        return parseDocument(encode(value));
    }
    CodingOptions options() const { return m_options; }

private:
    CodingOptions m_options;
};

class JSONDecoder {
public:
    constexpr explicit JSONDecoder(CodingOptions options) : m_options(options) {}
    template <typename T>
    T decodeValue(const QJsonValue& value) const {
        if (value.isNull() || value.isUndefined())
            throw DecodingError(DecodingError::Kind::ValueNotFound,
                                QStringLiteral("Expected a value but found null instead."));
        return Codec<T>::decode(value, Context{m_options});
    }
    template <typename T>
    T decode(QByteArrayView text) const {
        return decodeValue<T>(parseDocument(text));
    }
    CodingOptions options() const { return m_options; }

private:
    CodingOptions m_options;
};

// The coders of the wire formats.
const JSONEncoder& platformJSONEncoder();
const JSONDecoder& platformJSONDecoder();

}  // namespace tamvelo::json

namespace tamvelo {
// The coders of every backend record.
const json::JSONEncoder& sharedJSONEncoder();
const json::JSONDecoder& sharedJSONDecoder();
}  // namespace tamvelo
