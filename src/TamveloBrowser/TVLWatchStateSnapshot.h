#pragma once
// The compact state of a TVL deck that a remote controller shows.
#include <QString>
#include <optional>

namespace tamvelo {

struct TVLWatchStateSnapshot {
    qint64 currentSlide = 0;
    qint64 totalSlides = 0;
    bool isPlaying = false;
    std::optional<QString> currentNotesExcerpt;
    std::optional<QString> nextNotesExcerpt;
    std::optional<QString> presentationName;
    friend bool operator==(const TVLWatchStateSnapshot&, const TVLWatchStateSnapshot&) = default;
};

// The slides of one notes load: the current one and the next, when there is one.
struct TVLNotesRequestKey {
    qint64 currentSlide = 0;
    std::optional<qint64> nextSlide;
    friend bool operator==(const TVLNotesRequestKey&, const TVLNotesRequestKey&) = default;
};

}  // namespace tamvelo
