#include "TamveloCore/BLEConnectionState.h"

#include "TamveloCore/BluetoothText.h"

namespace tamvelo {

QString BLEConnectionState::statusText() const {
    switch (m_kind) {
    case Kind::disconnected: return bluetoothLocalizedText(u"connection.status.disconnected");
    case Kind::scanning: return bluetoothLocalizedText(u"connection.status.scanning");
    case Kind::connecting:
    case Kind::connected:
    case Kind::authenticating:
    case Kind::awaitingPairingConfirmation:
    case Kind::awaitingGuestCodeEntry: return bluetoothLocalizedText(u"connection.status.connecting");
    case Kind::authenticated:
    case Kind::ready: return bluetoothLocalizedText(u"connection.status.ready");
    case Kind::authFailed: return bluetoothLocalizedFormat(u"connection.status.authFailed", m_message);
    case Kind::error: return bluetoothLocalizedFormat(u"connection.status.error", m_message);
    }
    return {};
}

QString BLEConnectionState::statusIcon() const {
    switch (m_kind) {
    case Kind::disconnected: return QStringLiteral("antenna.radiowaves.left.and.right.slash");
    case Kind::scanning: return QStringLiteral("antenna.radiowaves.left.and.right");
    case Kind::connecting:
    case Kind::connected:
    case Kind::authenticating:
    case Kind::awaitingPairingConfirmation:
    case Kind::awaitingGuestCodeEntry: return QStringLiteral("arrow.triangle.2.circlepath");
    case Kind::authenticated:
    case Kind::ready: return QStringLiteral("checkmark.shield.fill");
    case Kind::authFailed: return QStringLiteral("lock.slash");
    case Kind::error: return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

bool BLEConnectionState::isConnected() const {
    switch (m_kind) {
    case Kind::connected:
    case Kind::authenticating:
    case Kind::awaitingPairingConfirmation:
    case Kind::awaitingGuestCodeEntry:
    case Kind::authenticated:
    case Kind::ready: return true;
    default: return false;
    }
}

bool BLEConnectionState::isAuthenticated() const { return m_kind == Kind::authenticated || m_kind == Kind::ready; }

bool BLEConnectionState::requiresUserAction() const {
    return m_kind == Kind::awaitingPairingConfirmation || m_kind == Kind::awaitingGuestCodeEntry;
}

}  // namespace tamvelo
