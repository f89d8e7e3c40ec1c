#include "BackendClient/WebAuthenticationSession.h"

namespace tamvelo {

QString WebAuthenticationError::localizedDescription() const {
    switch (m_code) {
    case Code::CanceledLogin: return QStringLiteral("The sign-in was cancelled.");
    case Code::PresentationContextNotProvided:
    case Code::PresentationContextInvalid: return QStringLiteral("The sign-in window could not be shown.");
    }
    return {};
}

}  // namespace tamvelo
