#include "TamveloMac/mainwindow/modifiers/MacMainAppStateSyncModifier.h"

#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

MacMainAppStateSyncModifier::MacMainAppStateSyncModifier(PresentationControlService& presentationService,
                                                         BluetoothPeripheralService& bluetoothService,
                                                         MacAppState& appState, QObject* parent)
    : QObject(parent), m_presentation(presentationService), m_bluetooth(bluetoothService), m_appState(appState) {
    using P = PresentationControlService;
    connect(&m_presentation, &P::isPresentingChanged, this, [this] { m_appState.setIsPresenting(m_presentation.isPresenting()); });
    connect(&m_presentation, &P::currentSlideChanged, this, [this] { m_appState.setCurrentSlide(int(m_presentation.currentSlide())); });
    connect(&m_presentation, &P::totalSlidesChanged, this, [this] { m_appState.setTotalSlides(int(m_presentation.totalSlides())); });
    connect(&m_presentation, &P::presentationNameChanged, this,
            [this] { m_appState.setPresentationName(m_presentation.presentationName()); });
    connect(&m_bluetooth, &BluetoothPeripheralService::connectionStateChanged, this, [this] {
        m_appState.setIsConnected(m_bluetooth.isConnected());
        m_appState.setConnectedDeviceName(m_bluetooth.connectedDeviceName());
    });
}

void MacMainAppStateSyncModifier::syncAll() {
    m_appState.setIsPresenting(m_presentation.isPresenting());
    m_appState.setCurrentSlide(int(m_presentation.currentSlide()));
    m_appState.setTotalSlides(int(m_presentation.totalSlides()));
    m_appState.setPresentationName(m_presentation.presentationName());
    m_appState.setIsConnected(m_bluetooth.isConnected());
    m_appState.setConnectedDeviceName(m_bluetooth.connectedDeviceName());
}

}  // namespace tamvelo
