// Opening, importing and dropping presentations, the recent list and the way back to the
// library.
#include "TamveloMac/MacMainView.h"
#include "TamveloMac/MacMainViewState.h"

namespace tamvelo {

void MacMainView::requestFileImport() { setShowFileImporter(true); }

void MacMainView::handleFileImport(const QList<QUrl>& urls) { Q_UNUSED(urls); }

void MacMainView::handleFileDrop(const QList<QUrl>& urls) { Q_UNUSED(urls); }

void MacMainView::openPresentation(const QString& id) { Q_UNUSED(id); }

void MacMainView::openInBrowser(const QString& url) { Q_UNUSED(url); }

void MacMainView::returnToLibrary() {}

void MacMainView::updateRecentPresentations() {}

void MacMainView::handleSlideshowStateChange(bool active) { Q_UNUSED(active); }

}  // namespace tamvelo
