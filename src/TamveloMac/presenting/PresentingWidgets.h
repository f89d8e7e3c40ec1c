#pragma once
// Puts the presenting widgets into the application: makes their types known to the views, owns
// the floating control bubble (the main window shows it while a slideshow runs in another
// program), and gives the built-in viewer's presenter window the slide navigator as its
// content. Main thread only.
#include "TamveloDomain/PresentationSoftware.h"

#include <QObject>
#include <QUrl>
#include <memory>

class QQmlEngine;

namespace tamvelo {

class Clock;
class FloatingControlWindowController;
class PresentViewerService;
class PresentationControlService;

class PresentingWidgets : public QObject {
    Q_OBJECT
public:
    // Views are loaded from `qmlDirectory` (the root of the application's views). Everything passed
    // must outlive this object.
    PresentingWidgets(QQmlEngine& engine, QUrl qmlDirectory, PresentationControlService& control,
                      PresentViewerService* viewer, Clock& clock, QObject* parent = nullptr);
    ~PresentingWidgets() override;

    // The widgets' creatable types and the thumbnail images, for any engine (tests too).
    static void registerTypes(QQmlEngine& engine, PresentViewerService* viewer);
    // The bubble belongs on screen while a slideshow runs in software other than our own viewer.
    static bool showsFloatingBar(bool slideshowActive, PresentationSoftware software);

    FloatingControlWindowController& floatingControl() const { return *m_floating; }

private:
    std::unique_ptr<FloatingControlWindowController> m_floating;
};

}  // namespace tamvelo
