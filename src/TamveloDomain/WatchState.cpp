#include "TamveloDomain/WatchState.h"

#include "TamveloDomain/LivePresentationInfo.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace tamvelo {

namespace {
constexpr qsizetype excerptLength = 200;  // user-perceived characters

// The first characters of `text`, never cutting a character in two; none for no or empty text.
std::optional<QString> excerpt(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *text);
    qsizetype count = 0;
    while (count < excerptLength && finder.toNextBoundary() >= 0) ++count;
    if (count < excerptLength || finder.position() < 0) return *text;
    return text->left(finder.position());
}

// Cut toward zero; a value outside the 64-bit range is held at its edge and NaN reads 0.
qint64 wholeNumber(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9223372036854774784.0;  // the largest double below 2^63
    return qint64(std::clamp(std::trunc(value), -limit, limit));
}
}  // namespace

WatchState WatchState::make(WatchState fields) {
    fields.protocolVersion = currentProtocolVersion;
    if (fields.isSpeechMode == true && fields.presenterContentSource == PresenterContentSource::deck)
        fields.presenterContentSource = PresenterContentSource::speech;
    return fields;
}

WatchState WatchState::fromLiveInfo(const LivePresentationInfo& info, std::optional<double> targetDuration,
                                    bool isMacConnected) {
    const double elapsed = std::isfinite(info.elapsedTime) ? info.elapsedTime : 0.0;
    WatchState state;
    state.protocolVersion = currentProtocolVersion;
    state.currentSlide = info.currentSlide;
    state.totalSlides = info.totalSlides;
    state.isPlaying = info.isPlaying;
    state.slideTitle = info.nextSlideTitle;
    state.elapsedMinutes = wholeNumber(elapsed / 60.0);
    state.elapsedSeconds = wholeNumber(elapsed);
    if (targetDuration && std::isfinite(*targetDuration))
        state.remainingMinutes = wholeNumber((*targetDuration - elapsed) / 60.0);
    state.currentNotesExcerpt = excerpt(info.currentNotes);
    state.nextNotesExcerpt = excerpt(info.nextNotes);
    if (!info.presentationName.isEmpty()) state.presentationName = info.presentationName;
    state.isMacConnected = isMacConnected;
    state.presenterMode = isMacConnected ? PresenterMode::macControlled : PresenterMode::disconnected;
    state.presenterContentSource = info.presenterContentSource;
    state.presenterContentSourceTitle = info.presenterContentSourceTitle;
    state.presenterContentAvailabilityReason = info.presenterContentAvailabilityReason;
    state.isSpeechMode = info.presenterContentSource == PresenterContentSource::speech;
    state.speechBullets = info.speechBullets;
    state.currentBulletDurationSeconds = info.currentBulletDurationSeconds;
    state.currentBulletRemainingSeconds = info.currentBulletRemainingSeconds;
    if (info.currentBulletIndex && info.speechBullets && *info.currentBulletIndex >= 0 &&
        *info.currentBulletIndex < qint64(info.speechBullets->size()))
        state.currentBulletContent = (*info.speechBullets)[std::size_t(*info.currentBulletIndex)].displayTitle();
    return state;
}

const WatchState& WatchState::empty() {
    static const WatchState value = make(WatchState{});
    return value;
}

}  // namespace tamvelo

namespace tamvelo::json {


WatchState Codec<WatchState>::decode(const QJsonValue& value, const Context& context) {
    WatchState state = decodeLenientRecord<WatchState>(value, context);
    const QJsonObject object = value.toObject();
    // An older sender that names no source but is in speech mode means the speech.
    if (!readOptional<PresenterContentSource>(object, QStringLiteral("presenterContentSource"), context) &&
        state.isSpeechMode == true)
        state.presenterContentSource = PresenterContentSource::speech;
    return state;
}

}  // namespace tamvelo::json
