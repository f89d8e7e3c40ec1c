#pragma once
// Metrics and colours of the kit's text button, by size, variant and colour scheme. The
// buttons read no enabled state: a disabled button keeps these colours.
#include "TamveloCore/Colors.h"

namespace tamvelo {

class TamveloButton {
public:
    enum class Variant { Primary, Secondary, Danger, Ghost };
    enum class Size { Small, Medium, Large };

    struct Metrics {
        int horizontalPadding = 0;
        int verticalPadding = 0;
        int cornerRadius = 0;
        int iconSize = 0;   // semibold
        int titleSize = 0;
        bool titleSemibold = false;  // medium otherwise
        bool operator==(const Metrics&) const = default;
    };

    struct Colors {
        Color fill;
        Color hoverFill;
        Color foreground;
        double borderWidth = 0;  // 0: no border
        Color border;
        bool operator==(const Colors&) const = default;
    };

    static constexpr double pressedScale = 0.97;
    static Metrics metrics(Size size);
    static Colors colors(Variant variant, ColorScheme scheme);
};

}  // namespace tamvelo
