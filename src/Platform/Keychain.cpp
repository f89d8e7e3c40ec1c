#include "Platform/Keychain.h"

namespace tamvelo {

QString KeychainError::localizedDescription() const {
    switch (m_code) {
    case Code::CouldNotDelete:
        return QStringLiteral("The keychain item could not be deleted.");
    case Code::AccessDeniedByUser:
        return QStringLiteral("Access to the keychain was denied by the user.");
    case Code::AccessDenied:
        return QStringLiteral("Access to the keychain was denied.");
    case Code::NoBackendAvailable:
        return QStringLiteral("No keychain service is available.");
    case Code::NotImplemented:
        return QStringLiteral("The keychain does not support this operation.");
    case Code::Other:
        break;
    }
    return QStringLiteral("The keychain operation failed.");
}

}  // namespace tamvelo
