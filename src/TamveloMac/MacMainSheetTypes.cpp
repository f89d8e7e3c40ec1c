// The sheets' state types as the window's views know them.
#include "TamveloMac/MacMainSheetModifier.h"
#include "TamveloMac/MacMainWindowWiring.h"
#include "TamveloMac/QRCodeImageProvider.h"

#include <QQmlEngine>

namespace tamvelo {

void MacMainWindowWiring::registerSheetTypes() {
    const QString reason = QStringLiteral("made by the main window's wiring");
    qmlRegisterUncreatableType<BluetoothPairingModel>("Tamvelo", 1, 0, "BluetoothPairingModel", reason);
    qmlRegisterUncreatableType<MacJoinSessionSheetModel>("Tamvelo", 1, 0, "MacJoinSessionSheetModel", reason);
    qmlRegisterUncreatableType<SessionCodeOverlayModel>("Tamvelo", 1, 0, "SessionCodeOverlayModel", reason);
    qmlRegisterUncreatableType<HandRaiseQueueModel>("Tamvelo", 1, 0, "HandRaiseQueueModel", reason);
    qmlRegisterUncreatableType<RemoteControlPairingModel>("Tamvelo", 1, 0, "RemoteControlPairingModel", reason);
    qmlRegisterUncreatableType<SessionControlBarModel>("Tamvelo", 1, 0, "SessionControlBarModel", reason);
}

}  // namespace tamvelo
