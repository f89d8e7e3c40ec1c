#include "TamveloMac/presenting/PresentingWidgets.h"

#include "TamveloMac/presenting/FloatingControlBarViewModel.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include "TamveloMac/presenting/MacAnnotationDrawingArea.h"
#include "TamveloMac/presenting/MacAnnotationToolBar.h"
#include "TamveloMac/presenting/MacNavigatorViewModel.h"
#include "TamveloMac/presenting/NavigatorThumbnailProvider.h"
#include "TamveloMac/presenting/NavigatorThumbnailStripModel.h"
#include "TamveloMac/presenting/PresentationControls.h"
#include "TamveloMac/viewer/PresenterDisplayModel.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <QQmlEngine>

namespace tamvelo {

PresentingWidgets::PresentingWidgets(QQmlEngine& engine, QUrl qmlDirectory, PresentationControlService&,
                                     PresentViewerService* viewer, Clock& clock, QObject* parent)
    : QObject(parent) {
    registerTypes(engine, viewer);
    m_floating = std::make_unique<FloatingControlWindowController>(
        engine, qmlDirectory.resolved(QUrl(QStringLiteral("presenting/FloatingControlBarView.qml"))), clock);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "FloatingControl", m_floating.get());

    // The presenter window shows the presenter display: slides, notes, clock and controls.
    if (viewer) {
        const QUrl display = qmlDirectory.resolved(QUrl(QStringLiteral("viewer/PresenterDisplayView.qml")));
        viewer->presenterWindowContentProvider = [display] { return display; };
    }
}

PresentingWidgets::~PresentingWidgets() = default;

void PresentingWidgets::registerTypes(QQmlEngine& engine, PresentViewerService* viewer) {
    static PresentationControls controls;
    static MacAnnotationToolBar toolBar;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Controls", &controls);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AnnotationToolBar", &toolBar);
    engine.addImageProvider(QStringLiteral("navigatorThumbnail"), new NavigatorThumbnailProvider(viewer));
}

bool PresentingWidgets::showsFloatingBar(bool slideshowActive, PresentationSoftware software) {
    return slideshowActive && software != PresentationSoftware::presentViewer && software != PresentationSoftware::unknown;
}

}  // namespace tamvelo
