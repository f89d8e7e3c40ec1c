#pragma once
// Picks the section of the current slide and judges the time spent in it. Pure; any thread.
#include "TamveloServices/PaceSnapshot.h"
#include "TamveloServices/PresentationSection.h"

#include <optional>
#include <vector>

namespace tamvelo::SectionPacingCalculator {

// Of nested or overlapping sections the one that starts earliest is judged (the first in the
// list among equal starts). None when no usable section holds the slide or its target is not
// positive. Within 10 % of the target either way is on pace.
std::optional<PaceSnapshot> snapshot(const std::vector<PresentationSection>& sections, qint64 currentSlide,
                                     double elapsed);

}  // namespace tamvelo::SectionPacingCalculator
