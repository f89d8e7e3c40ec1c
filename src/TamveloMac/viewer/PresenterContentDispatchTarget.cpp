#include "TamveloMac/viewer/PresenterContentDispatchTarget.h"

#include "TamveloMac/viewer/PresenterContentCoordinator.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

qint64 PresenterContentDispatchTarget::currentSlide() const { return m_pcs.currentSlide(); }
qint64 PresenterContentDispatchTarget::totalSlides() const { return m_pcs.totalSlides(); }
QString PresenterContentDispatchTarget::presentationName() const { return m_pcs.presentationName(); }
bool PresenterContentDispatchTarget::isSlideshowActive() const { return m_pcs.isSlideshowActive(); }
TVLCapabilities PresenterContentDispatchTarget::capabilities() const { return m_content.capabilities(); }
bool PresenterContentDispatchTarget::supportsDeckProtocol() const { return m_pcs.supportsDeckProtocol(); }

void PresenterContentDispatchTarget::nextSlide() { m_pcs.nextSlide(); }
void PresenterContentDispatchTarget::previousSlide() { m_pcs.previousSlide(); }
void PresenterContentDispatchTarget::goToSlide(qint64 slide) { m_pcs.goToSlide(slide); }
void PresenterContentDispatchTarget::startPresentation() { m_pcs.startPresentation(); }
void PresenterContentDispatchTarget::endPresentation() { m_pcs.endPresentation(); }
void PresenterContentDispatchTarget::pausePresentation() { m_pcs.pausePresentation(); }
void PresenterContentDispatchTarget::resumePresentation() { m_pcs.resumePresentation(); }
void PresenterContentDispatchTarget::toggleBlackScreen() { m_pcs.toggleBlackScreen(); }
void PresenterContentDispatchTarget::toggleWhiteScreen() { m_pcs.toggleWhiteScreen(); }
void PresenterContentDispatchTarget::returnToNormalScreen() { m_pcs.returnToNormalScreen(); }

QString PresenterContentDispatchTarget::notesForSlide(qint64 slide) { return m_content.notesText(slide); }

std::optional<PresenterContentSnapshot> PresenterContentDispatchTarget::presenterContentForSlide(qint64 slide) {
    return m_content.contentSnapshot(slide);
}

}  // namespace tamvelo
