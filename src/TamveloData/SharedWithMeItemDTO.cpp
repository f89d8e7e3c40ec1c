#include "TamveloData/SharedWithMeItemDTO.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString SharedWithMeItemDTO::displayTitle() const {
    if (presentationName && !presentationName->isEmpty()) return *presentationName;
    return L10n::localizedNonisolated(QStringLiteral("common.untitled"));
}

}  // namespace tamvelo
