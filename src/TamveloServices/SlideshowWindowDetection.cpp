#include "TamveloServices/SlideshowWindowDetection.h"

#include "Platform/Workspace.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tamvelo {

bool hasFullScreenWindow(Workspace& workspace, const std::vector<QSizeF>& screenSizes,
                         std::int32_t processIdentifier) {
    if (screenSizes.empty()) return false;
    constexpr double tolerance = 2.0;
    for (const WindowInfo& window : workspace.onScreenWindows()) {
        if (window.ownerProcessIdentifier != processIdentifier) continue;
        if (window.layer < 1) continue;
        const QSizeF size = window.bounds.size();
        for (const QSizeF& screen : screenSizes) {
            if (std::abs(screen.width() - size.width()) <= tolerance &&
                std::abs(screen.height() - size.height()) <= tolerance)
                return true;
        }
    }
    return false;
}

std::vector<QSizeF> attachedScreenSizes() {
    std::vector<QSizeF> sizes;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return sizes;
    for (const QScreen* screen : QGuiApplication::screens())
        sizes.push_back(QSizeF(screen->geometry().size()) * screen->devicePixelRatio());
    return sizes;
}

}  // namespace tamvelo
