#pragma once
// What a remote shows the presenter next to the slide: deck notes, or the speech bullet that
// belongs to the slide with its timing.
#include "TamveloDomain/AnyCodableValue.h"
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloDomain/SpeechBullet.h"

#include <vector>

namespace tamvelo {

struct PresenterContentSnapshot {
    PresenterContentSource source = PresenterContentSource::none;
    std::optional<QString> sourceTitle;
    std::optional<qint64> currentSlide;
    std::optional<QString> currentText;
    std::optional<QString> nextText;
    std::vector<SpeechBullet> speechBullets;
    std::optional<qint64> currentBulletIndex;
    std::optional<qint64> currentBulletDurationSeconds;
    std::optional<qint64> currentBulletRemainingSeconds;
    std::optional<QString> availabilityReason;  // snake_case code; none when available

    bool isAvailable() const { return !availabilityReason.has_value(); }
    // The parameters of the "content/notes" notification (and the result of that request).
    AnyCodableObject notesNotificationParams(const AnyCodableValue& slide) const;

    TAMVELO_JSON_FIELDS(PresenterContentSnapshot, source, sourceTitle, currentSlide, currentText, nextText,
                        speechBullets, currentBulletIndex, currentBulletDurationSeconds,
                        currentBulletRemainingSeconds, availabilityReason)
};

namespace PresenterContentResolver {
// The bullet anchored to `slide`, else the one anchored to the nearest slide before it.
std::optional<qint64> bulletIndex(qint64 slide, const std::vector<SpeechBullet>& bullets);
}  // namespace PresenterContentResolver

}  // namespace tamvelo
