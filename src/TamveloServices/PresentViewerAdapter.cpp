#include "TamveloServices/PresentViewerAdapter.h"

#include "TamveloServices/PresentViewerService.h"

namespace tamvelo {

PresentViewerAdapter::PresentViewerAdapter(std::unique_ptr<PresentViewerService> viewer) : m_viewer(std::move(viewer)) {
    Q_ASSERT(m_viewer);
    PresentViewerService* v = m_viewer.get();
    for (auto signal : {&PresentViewerService::presentationChanged, &PresentViewerService::currentSlideChanged,
                        &PresentViewerService::stateChanged, &PresentViewerService::screenOverlayChanged,
                        &PresentViewerService::isPresentationModeChanged, &PresentViewerService::isPausedChanged,
                        &PresentViewerService::isPresenterDisplayVisibleChanged})
        connect(v, signal, this, &PresentViewerAdapter::notifyObservers);
}

PresentViewerAdapter::~PresentViewerAdapter() {
    // Ending a presentation on the way out announces nothing to observers that are going too.
    disconnect(m_viewer.get(), nullptr, this, nullptr);
}

const TamveloPresentation* PresentViewerAdapter::presentation() const {
    const auto& held = m_viewer->presentation();
    return held ? &*held : nullptr;
}

qint64 PresentViewerAdapter::currentSlide() const { return m_viewer->currentSlide(); }
bool PresentViewerAdapter::isPresentationMode() const { return m_viewer->isPresentationMode(); }
std::optional<QString> PresentViewerAdapter::currentNotes() const { return m_viewer->currentNotes(); }
BuiltInViewer::ScreenOverlay PresentViewerAdapter::screenOverlay() const { return m_viewer->screenOverlay(); }

void PresentViewerAdapter::startPresentation() { m_viewer->startPresentation(std::nullopt); }
void PresentViewerAdapter::endPresentation() { m_viewer->endPresentation(); }
void PresentViewerAdapter::pausePresentation() { m_viewer->pausePresentation(); }
void PresentViewerAdapter::resumePresentation() { m_viewer->resumePresentation(); }
void PresentViewerAdapter::nextSlide() { m_viewer->nextSlide(); }
void PresentViewerAdapter::previousSlide() { m_viewer->previousSlide(); }
void PresentViewerAdapter::goToSlide(qint64 slide) { m_viewer->goToSlide(slide); }
void PresentViewerAdapter::toggleBlackScreen() { m_viewer->toggleBlackScreen(); }
void PresentViewerAdapter::toggleWhiteScreen() { m_viewer->toggleWhiteScreen(); }
void PresentViewerAdapter::setScreenOverlay(ScreenOverlay overlay) { m_viewer->setScreenOverlay(overlay); }
void PresentViewerAdapter::loadFromLibrary(const TamveloPresentation& presentation) {
    m_viewer->loadFromLibrary(presentation);
}

BuiltInViewer::ObserverId PresentViewerAdapter::addChangeObserver(std::function<void()> observer) {
    m_observers.emplace(++m_nextObserver, std::move(observer));
    return m_nextObserver;
}

void PresentViewerAdapter::removeChangeObserver(ObserverId id) { m_observers.erase(id); }

void PresentViewerAdapter::notifyObservers() {
    // An observer may add or remove observers while it runs; each one still present is called.
    std::vector<ObserverId> ids;
    for (const auto& entry : m_observers) ids.push_back(entry.first);
    for (ObserverId id : ids) {
        auto it = m_observers.find(id);
        if (it == m_observers.end()) continue;
        auto observer = it->second;  // a copy: the observer may remove itself
        observer();
    }
}

}  // namespace tamvelo
