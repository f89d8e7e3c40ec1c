#pragma once
// Mirrors what the main window's services know about the running presentation and the
// Bluetooth connection into the application-wide state that the menu-bar extra and the
// settings read. One way only: the services are the source. GUI thread.
#include <QObject>

namespace tamvelo {

class BluetoothPeripheralService;
class MacAppState;
class PresentationControlService;

class MacMainAppStateSyncModifier : public QObject {
    Q_OBJECT
public:
    // Follows both services from now on; `syncAll` copies the current values.
    MacMainAppStateSyncModifier(PresentationControlService& presentationService, BluetoothPeripheralService& bluetoothService,
                                MacAppState& appState, QObject* parent = nullptr);

    // When the window appears: all six values, whether or not they changed since.
    void syncAll();

private:
    PresentationControlService& m_presentation;
    BluetoothPeripheralService& m_bluetooth;
    MacAppState& m_appState;
};

}  // namespace tamvelo
