// The main window's Bluetooth link, remote commands and live sessions.
#include "TamveloMac/MacMainView.h"
#include "TamveloMac/MacMainViewState.h"

namespace tamvelo {

void MacMainView::configureServices() {}

void MacMainView::provisionBLESecret() {}

void MacMainView::startPresentationChangeMonitor() {}

void MacMainView::stopBackgroundWork(bool resetBluetooth) { Q_UNUSED(resetBluetooth); }

void MacMainView::startLiveSession() {}

void MacMainView::endLiveSession() {}

}  // namespace tamvelo
