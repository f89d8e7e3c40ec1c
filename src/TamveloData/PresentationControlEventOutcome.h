#pragma once
// What became of a remote command the host handled, as recorded in the backend.
#include "Platform/JSONFields.h"

namespace tamvelo {

enum class PresentationControlEventOutcome { accepted, rejected, executed, failed };
TAMVELO_JSON_RAW_ENUM(PresentationControlEventOutcome, (accepted, "accepted"), (rejected, "rejected"),
                      (executed, "executed"), (failed, "failed"))

}  // namespace tamvelo
