#pragma once
// A text as the sharing views read it: the text, or null for none.
#include <QString>
#include <QVariant>
#include <optional>

namespace tamvelo {

inline QVariant optionalText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

}  // namespace tamvelo
