#pragma once
// Declaring how a type becomes JSON, once, next to its fields. Light on purpose: record
// headers include this; only code that encodes or decodes includes JSONCoding.h.
//
//   struct Slide {
//       QUuid id;
//       qint64 number = 0;
//       std::optional<double> estimatedDuration;
//       TAMVELO_JSON_FIELDS(Slide, id, number, estimatedDuration)
//   };
//
// Records whose members have names of their own list them as (member, "key"):
//   TAMVELO_JSON_KEYED_FIELDS(ControlStatus, (sessionId, "session_id"), (state, "state"))
// Such keys are used exactly as written by every coder.
//
// An enumeration with payloads is a struct holding `std::variant<Case...> value`, marked with
// TAMVELO_JSON_TAGGED_UNION; each case is a struct that names itself with
// TAMVELO_JSON_CASE("caseName", fields...) or TAMVELO_JSON_KEYED_CASE("caseName", (m, "_0")).
//
// An enumeration with text raw values declares them after the enum, in its namespace:
//   TAMVELO_JSON_RAW_ENUM(PresentationSoftware, (keynote, "Keynote"), (unknown, "Unknown"))
#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace tamvelo::json {

template <typename Owner, typename Member>
struct Field {
    const char* name;
    Member Owner::*member;
    bool explicitKey;  // used as written, never converted to another key style
};

template <typename Enum, std::size_t N>
using RawValueTable = std::array<std::pair<Enum, std::string_view>, N>;

// The raw text of a raw-value enumeration case, in UTF-8 (empty for a value with none).
template <typename Enum>
constexpr std::string_view rawValueText(Enum value) {
    for (const auto& [candidate, text] : jsonRawValues(Enum{}))
        if (candidate == value) return text;
    return {};
}

template <typename Enum>
QString rawValue(Enum value) {
    const std::string_view text = rawValueText(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The case whose raw text is exactly `text` (case-sensitive, no trimming), if any.
template <typename Enum>
std::optional<Enum> fromRawValue(QStringView text) {
    for (const auto& [candidate, raw] : jsonRawValues(Enum{}))
        if (QAnyStringView::compare(text, QUtf8StringView(raw.data(), qsizetype(raw.size()))) == 0)
            return candidate;
    return std::nullopt;
}

}  // namespace tamvelo::json

#define TAMVELO_JSON_PARENS ()
#define TAMVELO_JSON_EXPAND(...) \
    TAMVELO_JSON_EXPAND4(TAMVELO_JSON_EXPAND4(TAMVELO_JSON_EXPAND4(TAMVELO_JSON_EXPAND4(__VA_ARGS__))))
#define TAMVELO_JSON_EXPAND4(...) \
    TAMVELO_JSON_EXPAND3(TAMVELO_JSON_EXPAND3(TAMVELO_JSON_EXPAND3(TAMVELO_JSON_EXPAND3(__VA_ARGS__))))
#define TAMVELO_JSON_EXPAND3(...) \
    TAMVELO_JSON_EXPAND2(TAMVELO_JSON_EXPAND2(TAMVELO_JSON_EXPAND2(TAMVELO_JSON_EXPAND2(__VA_ARGS__))))
#define TAMVELO_JSON_EXPAND2(...) __VA_ARGS__
#define TAMVELO_JSON_FOR_EACH(macro, ...) \
    __VA_OPT__(TAMVELO_JSON_EXPAND(TAMVELO_JSON_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TAMVELO_JSON_FOR_EACH_HELPER(macro, first, ...) \
    macro(first) __VA_OPT__(, TAMVELO_JSON_FOR_EACH_AGAIN TAMVELO_JSON_PARENS(macro, __VA_ARGS__))
#define TAMVELO_JSON_FOR_EACH_AGAIN() TAMVELO_JSON_FOR_EACH_HELPER

#define TAMVELO_JSON_FIELD_(member) \
    ::tamvelo::json::Field<JsonSelf, decltype(JsonSelf::member)>{#member, &JsonSelf::member, false}
#define TAMVELO_JSON_KEYED_FIELD_(pair) TAMVELO_JSON_KEYED_FIELD_I pair
#define TAMVELO_JSON_KEYED_FIELD_I(member, key) \
    ::tamvelo::json::Field<JsonSelf, decltype(JsonSelf::member)>{key, &JsonSelf::member, true}

#define TAMVELO_JSON_FIELDS(Type, ...)                                                        \
    static constexpr auto jsonFields() {                                                      \
        using JsonSelf [[maybe_unused]] = Type;                                               \
        return std::make_tuple(TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_FIELD_, __VA_ARGS__));      \
    }                                                                                         \
    friend bool operator==(const Type&, const Type&) = default;

#define TAMVELO_JSON_KEYED_FIELDS(Type, ...)                                                  \
    static constexpr auto jsonFields() {                                                      \
        using JsonSelf [[maybe_unused]] = Type;                                               \
        return std::make_tuple(TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_KEYED_FIELD_, __VA_ARGS__)); \
    }                                                                                         \
    friend bool operator==(const Type&, const Type&) = default;

#define TAMVELO_JSON_CASE(Type, caseName, ...)        \
    static constexpr const char* jsonCaseName = caseName; \
    TAMVELO_JSON_FIELDS(Type __VA_OPT__(, ) __VA_ARGS__)

#define TAMVELO_JSON_KEYED_CASE(Type, caseName, ...)  \
    static constexpr const char* jsonCaseName = caseName; \
    TAMVELO_JSON_KEYED_FIELDS(Type __VA_OPT__(, ) __VA_ARGS__)

#define TAMVELO_JSON_TAGGED_UNION(Type)             \
    static constexpr bool jsonTaggedUnion = true;   \
    friend bool operator==(const Type&, const Type&) = default;

#define TAMVELO_JSON_RAW_VALUE_(pair) TAMVELO_JSON_RAW_VALUE_I pair
#define TAMVELO_JSON_RAW_VALUE_I(enumerator, text) std::pair{JsonEnum::enumerator, std::string_view(text)}
#define TAMVELO_JSON_RAW_ENUM(Enum, ...)                                                   \
    [[maybe_unused]] constexpr auto jsonRawValues(Enum) {                                  \
        using JsonEnum = Enum;                                                             \
        return std::array{TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_RAW_VALUE_, __VA_ARGS__)};    \
    }
