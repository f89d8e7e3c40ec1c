#pragma once
// The engine as a remote request sees it: every operation goes to the presentation control
// service unchanged, while capabilities and notes come from the presenter content, so a
// remote reads the speech bullet when the presenter chose the speech. Made for one request.
#include "TamveloServices/TVLDispatchTarget.h"

namespace tamvelo {

class PresentationControlService;
class PresenterContentCoordinator;

class PresenterContentDispatchTarget final : public TVLDispatchTarget {
public:
    PresenterContentDispatchTarget(PresentationControlService& pcs, PresenterContentCoordinator& content)
        : m_pcs(pcs), m_content(content) {}

    qint64 currentSlide() const override;
    qint64 totalSlides() const override;
    QString presentationName() const override;
    bool isSlideshowActive() const override;
    TVLCapabilities capabilities() const override;
    bool supportsDeckProtocol() const override;

    void nextSlide() override;
    void previousSlide() override;
    void goToSlide(qint64 slide) override;
    void startPresentation() override;
    void endPresentation() override;
    void pausePresentation() override;
    void resumePresentation() override;
    void toggleBlackScreen() override;
    void toggleWhiteScreen() override;
    void returnToNormalScreen() override;
    QString notesForSlide(qint64 slide) override;
    std::optional<PresenterContentSnapshot> presenterContentForSlide(qint64 slide) override;

private:
    PresentationControlService& m_pcs;
    PresenterContentCoordinator& m_content;
};

}  // namespace tamvelo
