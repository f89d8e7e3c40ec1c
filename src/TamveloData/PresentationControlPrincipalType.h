#pragma once
// Who holds a control grant: the presenter running the session, a co-presenter who joined it,
// or a device paired with its code.
#include "Platform/JSONFields.h"

namespace tamvelo {

enum class PresentationControlPrincipalType { host, coPresenter, pairedDevice };
TAMVELO_JSON_RAW_ENUM(PresentationControlPrincipalType, (host, "host"), (coPresenter, "co_presenter"),
                      (pairedDevice, "paired_device"))

}  // namespace tamvelo
