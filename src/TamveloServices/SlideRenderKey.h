#pragma once
// The identity of one slide image request of the presentation display: the slide and the
// view's size rounded to a multiple of 8, so that resizing by a few points does not start a
// new render.
#include <QtGlobal>
#include <cmath>

namespace tamvelo {

struct SlideRenderKey {
    qint64 slide = 0;
    int width = 0;
    int height = 0;

    // Each side times 0.125, rounded to the nearest integer (halves away from zero), times 8.
    // Sizes that are not finite or do not fit an int give 0.
    static SlideRenderKey make(qint64 slide, double width, double height) {
        return {slide, roundedToEight(width), roundedToEight(height)};
    }
    static int roundedToEight(double length) {
        const double steps = std::round(length * 0.125);
        if (!std::isfinite(steps) || std::abs(steps) > double(INT_MAX / 8)) return 0;
        return int(steps) * 8;
    }
    bool operator==(const SlideRenderKey&) const = default;
};

}  // namespace tamvelo
