#pragma once
// Whether an application shows a window that fills a whole screen above the ordinary
// windows: the sign of a running Keynote or PowerPoint slideshow. Reads the window list
// afresh on every call.
#include <QSizeF>
#include <cstdint>
#include <vector>

namespace tamvelo {

class Workspace;

// `screenSizes`: every attached screen's size in the window list's units (pixels). A window
// counts when its owner is `processIdentifier`, its layer is 1 or more and both its width and
// height are within 2 of some screen's.
bool hasFullScreenWindow(Workspace& workspace, const std::vector<QSizeF>& screenSizes,
                         std::int32_t processIdentifier);

// The sizes of the application's screens in device pixels, in the platform's screen order.
std::vector<QSizeF> attachedScreenSizes();

}  // namespace tamvelo
