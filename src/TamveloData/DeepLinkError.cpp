#include "TamveloData/DeepLinkError.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

// Built with the thread-safe look-up: an error report may ask for the text off the main thread.
QString DeepLinkError::localizedDescription() const {
    switch (m_kind) {
    case Kind::alreadyHasAccess: return L10n::localizedNonisolated(QStringLiteral("share.alreadyShared"));
    case Kind::linkExpired: break;
    case Kind::contactNotFound: return L10n::localizedNonisolated(QStringLiteral("share.userNotFound"));
    }
    return L10n::localizedNonisolated(QStringLiteral("share.joinError"));
}

}  // namespace tamvelo
