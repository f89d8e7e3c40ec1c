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

PresentingWidgets::PresentingWidgets(QQmlEngine& engine, QUrl qmlDirectory, PresentationControlService&,
                                     PresentViewerService* viewer, Clock& clock, QObject* parent)
    : QObject(parent) {
    registerTypes(engine, viewer);
    m_floating = std::make_unique<FloatingControlWindowController>(
        engine, qmlDirectory.resolved(QUrl(QStringLiteral("FloatingControlBarView.qml"))), clock);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "FloatingControl", m_floating.get());

    // The presenter window shows the presenter display: slides, notes, clock and controls.
    if (viewer) {
        const QUrl display = qmlDirectory.resolved(QUrl(QStringLiteral("PresenterDisplayView.qml")));
        viewer->presenterWindowContentProvider = [display] { return display; };
    }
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

}  // namespace tamvelo
