#pragma once
// The PowerPoint application as the control service drives it.
#include "TamveloServices/PresentationAppDriver.h"

namespace tamvelo {

// What detection passes on when PowerPoint shows a presentation.
struct PowerPointPresentationInfo {
    QString name;
    bool operator==(const PowerPointPresentationInfo&) const = default;
};

class PowerPointService final : public PresentationAppDriver {
public:
    PowerPointService(Workspace& workspace, KeyEventPoster& keys, Clock& clock);
    static const PresentationAppProfile& appProfile();
};

}  // namespace tamvelo
