#include "TamveloDomain/Slide.h"

#include <QHashFunctions>

namespace tamvelo {

size_t qHash(const Slide& slide, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, slide.id);
    seed = combine(seed, slide.number);
    const auto add = [&](const auto& optional) {
        seed = combine(seed, optional.has_value());
        if (optional) seed = combine(seed, *optional);
    };
    add(slide.title);
    add(slide.notes);
    add(slide.thumbnailData);
    seed = combine(seed, slide.estimatedDuration.has_value());
    // -0.0 equals 0.0, so it must hash alike.
    if (slide.estimatedDuration) seed = combine(seed, *slide.estimatedDuration == 0.0 ? 0.0 : *slide.estimatedDuration);
    return seed;
}

}  // namespace tamvelo
