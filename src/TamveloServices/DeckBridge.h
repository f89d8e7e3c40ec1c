#pragma once
// The TVL deck bridge of a browser tab as presentation control sees it: what the deck reported
// and the requests that drive it. Main thread only.
#include "TamveloDomain/AnyCodableValue.h"
#include "TamveloDomain/TVLCapabilities.h"
#include "TamveloDomain/TVLResults.h"

#include <QCoroTask>
#include <optional>

namespace tamvelo {

class DeckBridge {
public:
    // The bridge's current state, for remotes.
    struct WatchStateSnapshot {
        qint64 currentSlide = 0;
        qint64 totalSlides = 0;
        bool isPlaying = false;
        std::optional<QString> currentNotesExcerpt;
        std::optional<QString> nextNotesExcerpt;
        std::optional<QString> presentationName;
    };

    virtual ~DeckBridge() = default;

    virtual std::optional<TVLCapabilities> capabilities() const = 0;  // none before the deck reported
    virtual std::optional<TVLSlideState> currentSlideState() const = 0;
    virtual WatchStateSnapshot watchStateSnapshot() const = 0;
    // Sends one request (a TVLMethod name) with the bridge's next id; completes when the page
    // has taken it. Failures are handled and logged inside the bridge.
    virtual QCoro::Task<> request(QString method, std::optional<AnyCodableObject> params = std::nullopt) = 0;
};

}  // namespace tamvelo
