#pragma once
// Backend rows that are one thing however their other columns change: the JSON coding lists
// every field, while equality and hashing use the row id alone, so lists and sets key by it.
#include "Platform/JSONFields.h"

#include <QHashFunctions>
#include <QUuid>

#define TAMVELO_ROW_FIELDS(Type, ...)                                                            \
    static constexpr auto jsonFields() {                                                         \
        using JsonSelf [[maybe_unused]] = Type;                                                  \
        return std::make_tuple(TAMVELO_JSON_FOR_EACH(TAMVELO_JSON_FIELD_, __VA_ARGS__));         \
    }                                                                                            \
    friend bool operator==(const Type& a, const Type& b) { return a.id == b.id; }                \
    friend size_t qHash(const Type& row, size_t seed = 0) { return ::qHash(row.id, seed); }
