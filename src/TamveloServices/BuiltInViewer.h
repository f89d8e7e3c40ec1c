#pragma once
// The built-in PDF viewer as presentation control sees it: its published state and its
// presenting and paging operations.
// The viewer service implements it (or an adapter around it does). Main thread only; no
// member throws.
#include "TamveloDomain/TamveloPresentation.h"

#include <functional>
#include <optional>

namespace tamvelo {

class BuiltInViewer {
public:
    // What covers the slides on the audience screen; the viewer service's own published type.
    enum class ScreenOverlay { normal, black, white };
    using ObserverId = quint64;

    virtual ~BuiltInViewer() = default;

    virtual const TamveloPresentation* presentation() const = 0;  // null without a deck
    virtual qint64 currentSlide() const = 0;
    virtual bool isPresentationMode() const = 0;
    virtual std::optional<QString> currentNotes() const = 0;
    virtual ScreenOverlay screenOverlay() const = 0;

    // Presenting and paging. startPresentation chooses the screens itself.
    virtual void startPresentation() = 0;
    virtual void endPresentation() = 0;
    virtual void pausePresentation() = 0;
    virtual void resumePresentation() = 0;
    virtual void nextSlide() = 0;
    virtual void previousSlide() = 0;
    virtual void goToSlide(qint64 slide) = 0;  // clamps to the deck
    virtual void toggleBlackScreen() = 0;
    virtual void toggleWhiteScreen() = 0;
    virtual void setScreenOverlay(ScreenOverlay overlay) = 0;
    virtual void loadFromLibrary(const TamveloPresentation& presentation) = 0;

    // `observer` runs after every assignment of the viewer's published state.
    virtual ObserverId addChangeObserver(std::function<void()> observer) = 0;
    virtual void removeChangeObserver(ObserverId id) = 0;
};

}  // namespace tamvelo
