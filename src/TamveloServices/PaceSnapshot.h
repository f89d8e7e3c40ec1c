#pragma once
// Whether the presenter is on pace in the current section, as remotes are told.
#include "Platform/JSONFields.h"

#include <QString>

namespace tamvelo {

enum class PaceVerdict { onPace, behind, ahead };
TAMVELO_JSON_RAW_ENUM(PaceVerdict, (onPace, "onPace"), (behind, "behind"), (ahead, "ahead"))

struct PaceSnapshot {
    QString sectionId;
    QString sectionTitle;
    double elapsed = 0;  // seconds in the section
    double target = 0;   // the section's planned seconds
    PaceVerdict verdict = PaceVerdict::onPace;

    TAMVELO_JSON_FIELDS(PaceSnapshot, sectionId, sectionTitle, elapsed, target, verdict)
};

}  // namespace tamvelo
