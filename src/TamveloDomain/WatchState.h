#pragma once
// The full state a watch shows: slide position, timing, notes excerpts, speech bullets,
// audience hand-raising and who drives the presentation. Its reader is lenient: every key
// may be missing or null and takes its default; a present value of the wrong type fails.
#include "Platform/JSONCoding.h"
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloDomain/SpeechBullet.h"

#include <QDateTime>
#include <vector>

namespace tamvelo {

struct LivePresentationInfo;

enum class PresenterMode { macControlled, iosPresenter, disconnected };
TAMVELO_JSON_RAW_ENUM(PresenterMode, (macControlled, "macControlled"), (iosPresenter, "iosPresenter"),
                      (disconnected, "disconnected"))

struct WatchState {
    static constexpr qint64 currentProtocolVersion = 10;

    std::optional<qint64> protocolVersion;
    qint64 currentSlide = 0;
    qint64 totalSlides = 0;
    bool isPlaying = false;
    std::optional<QString> slideTitle;
    qint64 elapsedMinutes = 0;
    std::optional<qint64> remainingMinutes;  // negative once the target is passed
    std::optional<qint64> elapsedSeconds;
    std::optional<QString> currentSlideTitle;
    std::optional<QString> currentNotesExcerpt;  // at most 200 characters
    std::optional<bool> isMacConnected;
    std::optional<QString> presentationName;
    std::optional<PresenterMode> presenterMode;
    std::optional<bool> isSpeechMode;
    std::optional<std::vector<SpeechBullet>> speechBullets;
    std::optional<QString> currentBulletContent;
    std::optional<qint64> currentBulletDurationSeconds;
    std::optional<qint64> currentBulletRemainingSeconds;
    std::optional<QString> nextNotesExcerpt;  // at most 200 characters
    std::optional<qint64> currentSlideEstimatedSeconds;
    std::optional<qint64> currentSlideElapsedSeconds;
    std::optional<bool> isViewerMode;
    std::optional<bool> viewerHandRaisingAvailable;
    std::optional<bool> viewerHandRaised;
    std::optional<bool> viewerHandAcknowledged;
    std::optional<qint64> viewerQueuePosition;
    std::optional<QString> viewerPresentationName;
    std::optional<QDateTime> sessionStartedAt;
    PresenterContentSource presenterContentSource = PresenterContentSource::deck;
    std::optional<QString> presenterContentSourceTitle;
    std::optional<QString> presenterContentAvailabilityReason;

    // `fields` as given, stamped with the current protocol version; a deck source in speech
    // mode becomes speech.
    static WatchState make(WatchState fields);
    // The state a watch shows for `info`; `targetDuration` is the planned length in seconds.
    static WatchState fromLiveInfo(const LivePresentationInfo& info, std::optional<double> targetDuration,
                                   bool isMacConnected);
    static const WatchState& empty();

    TAMVELO_JSON_FIELDS(WatchState, protocolVersion, currentSlide, totalSlides, isPlaying, slideTitle, elapsedMinutes,
                        remainingMinutes, elapsedSeconds, currentSlideTitle, currentNotesExcerpt, isMacConnected,
                        presentationName, presenterMode, isSpeechMode, speechBullets, currentBulletContent,
                        currentBulletDurationSeconds, currentBulletRemainingSeconds, nextNotesExcerpt,
                        currentSlideEstimatedSeconds, currentSlideElapsedSeconds, isViewerMode,
                        viewerHandRaisingAvailable, viewerHandRaised, viewerHandAcknowledged, viewerQueuePosition,
                        viewerPresentationName, sessionStartedAt, presenterContentSource,
                        presenterContentSourceTitle, presenterContentAvailabilityReason)
};

}  // namespace tamvelo

namespace tamvelo::json {
// Written by the record rules, read leniently.
template <>
struct Codec<WatchState> {
    static void write(JsonWriter& writer, const WatchState& value, const Context& context) {
        detail::writeFields(writer, value, context);
    }
    static WatchState decode(const QJsonValue& value, const Context& context);
};
}  // namespace tamvelo::json
