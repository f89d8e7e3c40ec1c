#pragma once
// Assigns only when the value differs, so observers of `target` see no write for an equal
// value. Returns whether it assigned.
#include <utility>

namespace tamvelo {

template <typename T, typename U>
bool assignIfChanged(U&& value, T& target) {
    if (target == value) return false;
    target = std::forward<U>(value);
    return true;
}

}  // namespace tamvelo
