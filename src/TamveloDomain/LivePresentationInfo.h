#pragma once
// The state of the running presentation as remote controls see it. Its reader is lenient:
// a missing or null member takes its default, so {} reads as the idle value and messages from
// older or newer senders still read; a present member of the wrong type still fails.
#include "Platform/JSONCoding.h"
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloDomain/SpeechBullet.h"

#include <QUuid>
#include <vector>

namespace tamvelo {

struct LivePresentationInfo {
    QString presentationName;
    PresentationSoftware software = PresentationSoftware::unknown;
    qint64 currentSlide = 0;
    qint64 totalSlides = 0;
    bool isPlaying = false;
    std::optional<QString> currentNotes;
    std::optional<QString> nextSlideTitle;
    std::optional<QString> nextNotes;
    double elapsedTime = 0.0;
    std::optional<QUuid> presentationId;
    PresenterContentSource presenterContentSource = PresenterContentSource::deck;
    std::optional<QString> presenterContentSourceTitle;
    std::optional<std::vector<SpeechBullet>> speechBullets;
    std::optional<qint64> currentBulletIndex;
    std::optional<qint64> currentBulletDurationSeconds;
    std::optional<qint64> currentBulletRemainingSeconds;
    std::optional<QString> presenterContentAvailabilityReason;
    bool isLiveControlActive = false;
    qint64 liveControlControllerCount = 0;

    static const LivePresentationInfo& idle();
    bool isSpeechMode() const { return presenterContentSource == PresenterContentSource::speech; }

    TAMVELO_JSON_FIELDS(LivePresentationInfo, presentationName, software, currentSlide, totalSlides, isPlaying,
                        currentNotes, nextSlideTitle, nextNotes, elapsedTime, presentationId,
                        presenterContentSource, presenterContentSourceTitle, speechBullets, currentBulletIndex,
                        currentBulletDurationSeconds, currentBulletRemainingSeconds,
                        presenterContentAvailabilityReason, isLiveControlActive, liveControlControllerCount)
};

}  // namespace tamvelo

namespace tamvelo::json {
// Written by the record rules, read leniently.
template <>
struct Codec<LivePresentationInfo> {
    static void write(JsonWriter& writer, const LivePresentationInfo& value, const Context& context) {
        detail::writeFields(writer, value, context);
    }
    static LivePresentationInfo decode(const QJsonValue& value, const Context& context);
};
}  // namespace tamvelo::json
