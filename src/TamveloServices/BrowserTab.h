#pragma once
// The browser tab that shows a web deck, as presentation control sees it: its page state,
// its deck bridge and the page's own slide controls. Main thread only.
#include "TamveloDomain/BrowserNavigationState.h"
#include "TamveloDomain/PresentationPlatform.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class DeckBridge;

class BrowserTab {
public:
    // A full cover the tab draws over the page.
    enum class ScreenEffect { normal, black, white };
    // The page script's own controls.
    enum class PageCommand { startPresentation, exitPresentation, nextSlide, previousSlide };
    using ObserverId = quint64;

    virtual ~BrowserTab() = default;

    virtual bool isTVLEnabled() const = 0;  // the switch that allows the deck bridge
    virtual std::shared_ptr<DeckBridge> tvlBridge() const = 0;  // none until the page's bridge exists
    virtual BrowserNavigationState navigationState() const = 0;
    virtual PresentationPlatform detectedPlatform() const = 0;
    virtual std::optional<qint64> currentSlideNumber() const = 0;  // as the page script reported it
    virtual ScreenEffect screenEffect() const = 0;
    // Stores and logs a different effect; an equal one changes nothing.
    virtual void setScreenEffect(ScreenEffect effect) = 0;
    // Runs the page's command; completes when the script has run. Never throws.
    virtual QCoro::Task<> runPageCommand(PageCommand command) = 0;

    // `observer` runs after every change of the tab's published state.
    virtual ObserverId addChangeObserver(std::function<void()> observer) = 0;
    virtual void removeChangeObserver(ObserverId id) = 0;
};

// Runs a deck command the way every control of a web deck does: through the deck's own bridge
// when TVL is on and the deck speaks it (starting and ending only where the deck says it has a
// lifecycle), by the page's own controls otherwise. Never throws.
QCoro::Task<> runDeckCommand(std::shared_ptr<BrowserTab> tab, BrowserTab::PageCommand command);

}  // namespace tamvelo
