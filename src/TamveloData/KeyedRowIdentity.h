#pragma once
// Rows known by an identifying field other than `id` (a share id, a user id): the JSON coding
// lists every field, equality and hashing use that field alone. And a hash for records that
// compare every field, optional ones included.
#include "TamveloData/RowIdentity.h"

#include <optional>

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
