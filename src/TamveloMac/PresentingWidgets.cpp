#include "TamveloMac/PresentingWidgets.h"

#include "TamveloMac/FloatingControlBarViewModel.h"
#include "TamveloMac/FloatingControlWindowController.h"
#include "TamveloMac/MacAnnotationCanvas.h"
#include "TamveloMac/MacAnnotationDrawingArea.h"
#include "TamveloMac/MacAnnotationToolBar.h"
#include "TamveloMac/MacNavigatorViewModel.h"
#include "TamveloMac/NavigatorThumbnailProvider.h"
#include "TamveloMac/NavigatorThumbnailStripModel.h"
#include "TamveloMac/PresentationControls.h"
#include "TamveloMac/PresenterDisplayModel.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <QQmlEngine>

namespace tamvelo {

PresentingWidgets::PresentingWidgets(QQmlEngine& engine, QUrl qmlDirectory, PresentationControlService& control,
                                     PresentViewerService* viewer, Clock& clock, QObject* parent)
    : QObject(parent), m_control(control) {
    registerTypes(engine, viewer);
    m_floating = std::make_unique<FloatingControlWindowController>(
        engine, qmlDirectory.resolved(QUrl(QStringLiteral("FloatingControlBarView.qml"))), clock);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "FloatingControl", m_floating.get());

    // The presenter window shows the presenter display: slides, notes, clock and controls.
    if (viewer) {
        const QUrl display = qmlDirectory.resolved(QUrl(QStringLiteral("PresenterDisplayView.qml")));
        viewer->presenterWindowContentProvider = [display] { return display; };
    }
    connect(&control, &PresentationControlService::isSlideshowActiveChanged, this, &PresentingWidgets::followSlideshow);
    connect(&control, &PresentationControlService::currentSoftwareChanged, this, &PresentingWidgets::followSlideshow);
}

PresentingWidgets::~PresentingWidgets() = default;

void PresentingWidgets::registerTypes(QQmlEngine& engine, PresentViewerService* viewer) {
    static PresentationControls controls;
    static MacAnnotationToolBar toolBar;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Controls", &controls);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AnnotationToolBar", &toolBar);
    qmlRegisterType<MacAnnotationCanvas>("Tamvelo", 1, 0, "MacAnnotationCanvas");
    qmlRegisterType<MacAnnotationDrawingArea>("Tamvelo", 1, 0, "MacAnnotationDrawingArea");
    qmlRegisterType<MacNavigatorViewModel>("Tamvelo", 1, 0, "MacNavigatorViewModel");
    qmlRegisterType<NavigatorThumbnailStripModel>("Tamvelo", 1, 0, "NavigatorThumbnailStripModel");
    qmlRegisterType<PresenterDisplayModel>("Tamvelo", 1, 0, "PresenterDisplayModel");
    qmlRegisterUncreatableType<FloatingControlBarViewModel>("Tamvelo", 1, 0, "FloatingControlBarViewModel",
                                                           QStringLiteral("made by the floating control"));
    engine.addImageProvider(QStringLiteral("navigatorThumbnail"), new NavigatorThumbnailProvider(viewer));
}

bool PresentingWidgets::showsFloatingBar(bool slideshowActive, PresentationSoftware software) {
    return slideshowActive && software != PresentationSoftware::presentViewer && software != PresentationSoftware::unknown;
}

void PresentingWidgets::followSlideshow() {
    const bool shows = showsFloatingBar(m_control.isSlideshowActive(), m_control.currentSoftware());
    // Only a change of the slideshow state shows or hides the bubble, so that the presenting
    // view's own start and end buttons stay in charge between changes.
    if (shows == m_wasShowing) return;
    m_wasShowing = shows;
    if (shows) m_floating->show(m_control);
    else m_floating->hide();
}

}  // namespace tamvelo
