#pragma once
// What a remote-control request can drive: one presentation engine as the dispatcher sees it.
// Every member runs on the main thread, where the engine's state lives; none waits.
#include "TamveloDomain/PresenterContentSnapshot.h"
#include "TamveloDomain/TVLCapabilities.h"

#include <QString>
#include <optional>

namespace tamvelo {

class TVLDispatchTarget {
public:
    virtual ~TVLDispatchTarget() = default;

    virtual qint64 currentSlide() const = 0;  // 1-based; below 1 when there is none
    virtual qint64 totalSlides() const = 0;   // below 1 when the count is unknown
    virtual QString presentationName() const = 0;
    virtual bool isSlideshowActive() const = 0;
    virtual TVLCapabilities capabilities() const = 0;
    virtual bool supportsDeckProtocol() const = 0;

    virtual void nextSlide() = 0;
    virtual void previousSlide() = 0;
    virtual void goToSlide(qint64 slide) = 0;
    virtual void startPresentation() = 0;
    virtual void endPresentation() = 0;
    virtual void pausePresentation() = 0;
    virtual void resumePresentation() = 0;
    virtual void toggleBlackScreen() = 0;
    virtual void toggleWhiteScreen() = 0;
    virtual void returnToNormalScreen() = 0;
    virtual QString notesForSlide(qint64 slide) = 0;  // empty when the slide has none
    virtual std::optional<PresenterContentSnapshot> presenterContentForSlide(qint64 slide) = 0;
};

}  // namespace tamvelo
