#include "TamveloServices/SectionPacingCalculator.h"

#include <cmath>

namespace tamvelo::SectionPacingCalculator {

std::optional<PaceSnapshot> snapshot(const std::vector<PresentationSection>& sections, qint64 currentSlide,
                                     double elapsed) {
    // A strict "smaller start" keeps the first of equal starts, as a stable sort would.
    const PresentationSection* judged = nullptr;
    for (const auto& section : sections) {
        if (!section.isUsable() || !section.contains(currentSlide)) continue;
        if (!judged || section.slideStart < judged->slideStart) judged = &section;
    }
    if (!judged) return std::nullopt;

    const double target = judged->targetDuration;
    if (std::isnan(target) || target <= 0) return std::nullopt;

    const double margin = 0.1 * target;
    PaceVerdict verdict = PaceVerdict::onPace;
    if (elapsed > target + margin)
        verdict = PaceVerdict::behind;
    else if (elapsed < target - margin)
        verdict = PaceVerdict::ahead;
    return PaceSnapshot{judged->id, judged->title, elapsed, target, verdict};
}

}  // namespace tamvelo::SectionPacingCalculator
