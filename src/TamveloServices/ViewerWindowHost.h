#pragma once
// How the built-in viewer shows its windows. The application implements this with its own
// windows and views; the viewer only decides what goes where and when.
#include "TamveloServices/ViewerScreen.h"

#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamvelo {

class PresentViewerService;

using ViewerWindowId = std::uint64_t;  // 0 stands for no window

class ViewerWindowHost {
public:
    virtual ~ViewerWindowHost() = default;

    virtual std::vector<ViewerScreen> screens() const = 0;
    // The screen that holds the application's main window; none without screens.
    virtual std::optional<ViewerScreen> mainScreen() const = 0;

    // A borderless, black, topmost window covering `screen`, showing the viewer's current
    // slide and taking keyboard focus. Returns its id (never 0).
    virtual ViewerWindowId openPresentationWindow(PresentViewerService& viewer, const ViewerScreen& screen) = 0;
    // Switches an open presentation window to full screen on its screen.
    virtual void enterFullScreen(ViewerWindowId window) = 0;
    // A normal, floating window with title bar at `frame`. `content` is the view to host,
    // an empty address meaning an empty view; without `content` the placeholder is shown.
    virtual ViewerWindowId openPresenterWindow(PresentViewerService& viewer, const ViewerScreen& screen,
                                               const QRect& frame, const QString& title,
                                               const std::optional<QUrl>& content) = 0;
    // Closing a window the user already closed does nothing.
    virtual void closeWindow(ViewerWindowId window) = 0;
};

}  // namespace tamvelo
