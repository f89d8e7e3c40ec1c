#include "TamveloServices/PresentViewerService.h"

#include "Platform/Clock.h"
#include "TamveloServices/PdfRenderQueue.h"
#include "TamveloServices/ViewerKeyMonitor.h"
#include "TamveloServices/NotesStorage.h"

#include <QPdfDocument>

namespace tamvelo {

PresentViewerService::PresentViewerService(NotesStorage* notesStore, ViewerWindowHost* windowHost,
                                           Clock* clock, QObject* parent)
    : QObject(parent),
      m_logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("Viewer")),
      m_clock(clock ? *clock : Clock::shared()),
      m_notesStore(notesStore),
      m_windowHost(windowHost),
      m_pdfRenderQueue(std::make_unique<PdfRenderQueue>()) {
    m_logger.info(u"PresentViewerService initialized");
}

PresentViewerService::~PresentViewerService() {
    if (m_fullScreenTimer) m_clock.cancelScheduled(m_fullScreenTimer);
    // The render thread goes first, so no late result reaches a half-destroyed viewer.
    m_pdfRenderQueue.reset();
}

void PresentViewerService::setPresentation(std::optional<TamveloPresentation> presentation) {
    m_presentation = std::move(presentation);
    emit presentationChanged();
}

void PresentViewerService::setCurrentSlide(qint64 slide) {
    const bool changed = slide != m_currentSlide;
    m_currentSlide = slide;
    emit currentSlideChanged();
    if (changed) renderAhead();
}

void PresentViewerService::setState(ViewerState state) {
    m_state = std::move(state);
    emit stateChanged();
}

void PresentViewerService::setPresentationMode(bool value) {
    m_isPresentationMode = value;
    emit isPresentationModeChanged();
}

void PresentViewerService::setPaused(bool value) {
    m_isPaused = value;
    emit isPausedChanged();
}

void PresentViewerService::setPresenterDisplayVisible(bool value) {
    m_isPresenterDisplayVisible = value;
    emit isPresenterDisplayVisibleChanged();
}

void PresentViewerService::setScreenOverlay(ScreenOverlay overlay) {
    m_screenOverlay = overlay;
    emit screenOverlayChanged();
}

void PresentViewerService::setNotes(const QString& text, qint64 slide) {
    if (!m_presentation) return;
    m_presentation->setNotes(text, slide);
    emit presentationChanged();
    if (m_notesStore) m_notesStore->saveNotes(m_presentation->notes, m_presentation->id);
}

void PresentViewerService::openPdfDocument(std::unique_ptr<QPdfDocument> document, const QString& path) {
    m_pdfDocument = std::move(document);
    m_pdfRenderQueue->setDocument(m_pdfDocument ? path : QString());
    clearRenderedImages();
}

void PresentViewerService::clearRenderedImages() {
    ++m_deckGeneration;
    m_pageCache.removeAll();
    m_sizedPageCache.removeAll();
    m_sizedRendersInFlight.clear();
}

}  // namespace tamvelo
