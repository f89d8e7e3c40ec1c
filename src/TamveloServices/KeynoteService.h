#pragma once
// The Keynote application as the control service drives it.
#include "TamveloServices/PresentationAppDriver.h"

namespace tamvelo {

// What detection passes on when Keynote shows a presentation.
struct KeynotePresentationInfo {
    QString name;
    bool operator==(const KeynotePresentationInfo&) const = default;
};

class KeynoteService final : public PresentationAppDriver {
public:
    KeynoteService(Workspace& workspace, KeyEventPoster& keys, Clock& clock);
    static const PresentationAppProfile& appProfile();
};

}  // namespace tamvelo
