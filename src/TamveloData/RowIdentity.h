#pragma once
// Backend rows that are one thing however their other columns change: the JSON coding lists
// every field, while equality and hashing use the row id alone, so lists and sets key by it.
#include "Platform/JSONFields.h"

#include <QHashFunctions>
#include <optional>
#include <QUuid>

#define TAMVELO_ROW_FIELDS(Type, ...)                                                            \
    static constexpr auto jsonFields() {                                                         \
        using JsonSelf [[maybe_unused]] = Type;                                                  \
        return std::make_tuple(TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_FIELD_, __VA_ARGS__));         \
    }                                                                                            \
    friend bool operator==(const Type& a, const Type& b) { return a.id == b.id; }                \
    friend size_t qHash(const Type& row, size_t seed = 0) { return ::qHash(row.id, seed); }

// The same for rows known by another identifying field (a share id, a user id).
#define TAMVELO_ROW_FIELDS_KEYED_BY(Type, key, ...)                                              \
    static constexpr auto jsonFields() {                                                         \
        using JsonSelf [[maybe_unused]] = Type;                                                  \
        return std::make_tuple(TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_FIELD_, __VA_ARGS__));         \
    }                                                                                            \
    friend bool operator==(const Type& a, const Type& b) { return a.key == b.key; }              \
    friend size_t qHash(const Type& row, size_t seed = 0) { return ::qHash(row.key, seed); }

namespace tamvelo {
// A hash of optional values that tells an absent value from every present one.
template <typename T>
size_t qHashOptional(const std::optional<T>& value, size_t seed = 0) {
    return value ? ::qHash(*value, seed) ^ 0x9e3779b9u : seed;
}
}  // namespace tamvelo
