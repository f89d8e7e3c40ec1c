#include "TamveloData/PresentationShareDetailDTO.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString PresentationShareDetailDTO::displayName() const {
    if (userDisplayName) return *userDisplayName;
    if (userEmail) return *userEmail;
    return L10n::localizedNonisolated(QStringLiteral("common.unknown"));
}

}  // namespace tamvelo
