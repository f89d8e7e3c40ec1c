#include "TamveloData/ShareLinkPreviewDTO.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString ShareLinkPreviewDTO::displayTitle() const {
    if (presentationName && !presentationName->isEmpty()) return *presentationName;
    return L10n::localizedNonisolated(QStringLiteral("common.untitled"));
}

}  // namespace tamvelo
