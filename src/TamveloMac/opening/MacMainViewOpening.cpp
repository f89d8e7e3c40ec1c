// Opening, importing and dropping presentations, the recent list and the way back to the
// library: the window hands them to its opening routes and follows what they ask of it.
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/opening/MacMainViewOpeningRoutes.h"

namespace tamvelo {

void MacMainView::useOpeningRoutes(MacMainViewOpeningRoutes& routes) {
    m_routes = &routes;
    connect(&routes, &MacMainViewOpeningRoutes::sectionRequested, this, &MacMainView::setSelectedSectionText);
    connect(&routes, &MacMainViewOpeningRoutes::browserURLRequested, this,
            [this](const QUrl& url) { setBrowserInitialURLText(url.toString()); });
    connect(&routes, &MacMainViewOpeningRoutes::fileImportRequested, this, [this] { setShowFileImporter(true); });
    connect(&routes, &MacMainViewOpeningRoutes::liveSessionEndRequested, this, &MacMainView::endLiveSession);
}

void MacMainView::requestFileImport() { setShowFileImporter(true); }

void MacMainView::handleFileImport(const QList<QUrl>& urls) {
    if (m_routes) m_routes->handleFileImport(urls);
}

void MacMainView::handleFileDrop(const QList<QUrl>& urls) {
    if (m_routes) m_routes->handleFileDrop(urls);
}

void MacMainView::openPresentation(const QString& id) {
    if (m_routes) m_routes->openLibraryPresentation(id);
}

void MacMainView::openInBrowser(const QString& url) {
    if (m_routes) m_routes->openInBrowser(url);
}

void MacMainView::openPresentationIn(const QString& id, const QString& route) {
    if (!m_routes) return;
    using Route = MacMainViewOpeningRoutes::Route;
    if (route == QLatin1String("viewer")) m_routes->openLibraryPresentation(id, Route::viewer);
    else if (route == QLatin1String("nativeApp")) m_routes->openLibraryPresentation(id, Route::nativeApp);
    else if (route == QLatin1String("browser")) m_routes->openLibraryPresentation(id, Route::browser);
}

void MacMainView::showPresentationDetail(const QString& id) {
    LibraryViewModel* library = m_state.libraryViewModel();
    const std::optional<QUuid> presentationId = libraryIdFromText(id);
    if (!library || !presentationId) return;
    if (sectionContentFor(m_selectedSection) != ContentPane::library || m_selectedSection == MainNavigationSection::scripts)
        setSelectedSection(MainNavigationSection::all);
    library->lists().setSelectedPresentationId(presentationId);
}

void MacMainView::returnToLibrary() {
    if (m_routes) m_routes->returnToLibrary();
}

void MacMainView::updateRecentPresentations() {
    if (m_routes) m_routes->updateRecentPresentations();
}

void MacMainView::handleSlideshowStateChange(bool active) {
    if (m_routes) m_routes->handleSlideshowStateChange(active);
}

}  // namespace tamvelo
