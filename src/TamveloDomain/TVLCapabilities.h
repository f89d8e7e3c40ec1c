#pragma once
// What a presentation engine can do, with the TVL member names (a point inside a name is part
// of the one key, not a nested object).
#include "Platform/JSONFields.h"

#include <optional>

namespace tamvelo {

struct TVLDisplayCapabilities {
    bool blackout = false;
    bool whiteout = false;
    TAMVELO_JSON_FIELDS(TVLDisplayCapabilities, blackout, whiteout)
};

struct TVLCapabilities {
    bool navigationJump = false;
    bool navigationSections = false;
    bool lifecycle = false;
    std::optional<TVLDisplayCapabilities> display;
    bool contentNotes = false;
    bool contentMetadata = false;
    bool timer = false;

    TAMVELO_JSON_KEYED_FIELDS(TVLCapabilities, (navigationJump, "navigation.jump"),
                              (navigationSections, "navigation.sections"), (lifecycle, "lifecycle"),
                              (display, "display"), (contentNotes, "content.notes"),
                              (contentMetadata, "content.metadata"), (timer, "timer"))
};

}  // namespace tamvelo
