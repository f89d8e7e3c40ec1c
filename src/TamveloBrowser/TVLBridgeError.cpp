#include "TamveloBrowser/TVLBridgeError.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString TVLBridgeError::localizedDescription() const {
    switch (m_kind) {
    case Kind::capabilityNotSupported:
        return L10n::localizedNonisolated(QStringLiteral("error.tvl.capabilityNotSupported"), {m_capability});
    case Kind::webViewUnavailable: return L10n::localizedNonisolated(QStringLiteral("error.tvl.webViewUnavailable"));
    case Kind::encodingFailed: return L10n::localizedNonisolated(QStringLiteral("error.tvl.encodingFailed"));
    case Kind::notInitialized: return L10n::localizedNonisolated(QStringLiteral("error.tvl.notInitialized"));
    }
    return {};
}

}  // namespace tamvelo
