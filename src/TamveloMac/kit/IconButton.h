#pragma once
// The square symbol button: what assistive technologies read for it, and its colours.
#include "TamveloCore/Colors.h"

#include <QString>
#include <optional>

namespace tamvelo {

class IconButton {
public:
    static constexpr double pressedScale = 0.92;
    static constexpr double symbolScale = 0.43;

    // The text read for a symbol: a localised label for the navigation symbols, otherwise the
    // symbol name with every "." turned into a space.
    static QString accessibilityLabel(const QString& icon);
    // The localisation key behind that label, when the symbol has one.
    static std::optional<QString> accessibilityLabelKey(const QString& icon);

    // White on the active colour while active, whatever the pointer does; otherwise primary
    // text under the pointer and secondary text at rest.
    static Color foreground(bool isActive, bool isHovered, ColorScheme scheme);
    // The fill behind the symbol when not active: the hover fill under the pointer, else none.
    static std::optional<Color> inactiveBackground(bool isHovered, ColorScheme scheme);
};

}  // namespace tamvelo
