#include "TamveloData/AccountDeletionError.h"

namespace tamvelo {

// For logs and error reports only; the screens show their own localised texts.
QString AccountDeletionError::localizedDescription() const {
    switch (m_kind) {
    case Kind::serverRejected: return QStringLiteral("The server rejected the account deletion (%1).").arg(m_code);
    case Kind::notAuthenticated: return QStringLiteral("The account deletion needs a fresh sign-in.");
    case Kind::network: return QStringLiteral("The account deletion did not reach the server.");
    case Kind::invalidResponse: return QStringLiteral("The server gave an unreadable answer to the account deletion.");
    }
    return {};
}

}  // namespace tamvelo
