#include "TamveloDomain/LiveSessionSnapshot.h"

#include "TamveloDomain/DomainText.h"

#include <algorithm>
#include <cmath>

namespace tamvelo {

namespace {
QDateTime referenceDate() { return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC); }
}  // namespace

const LiveSessionSnapshot& LiveSessionSnapshot::empty() {
    static const LiveSessionSnapshot value{0, 0, false, 0.0, std::nullopt, std::nullopt, false, referenceDate()};
    return value;
}

const LiveSessionSnapshot& LiveSessionSnapshot::preview() {
    static const LiveSessionSnapshot value{3, 12, true, 95.0, std::nullopt, std::nullopt, false, referenceDate()};
    return value;
}

double LiveSessionSnapshot::slideProgress() const {
    if (totalSlides < 1) return 0.0;
    return std::clamp(double(currentSlide) / double(totalSlides), 0.0, 1.0);
}

QDateTime LiveSessionSnapshot::effectiveStartDate() const {
    if (startDate) return *startDate;
    // A time that came in unreadable moves nothing.
    const double millis = std::isfinite(elapsedSeconds) ? std::round(elapsedSeconds * 1000.0) : 0.0;
    constexpr double limit = 1e15;  // far beyond any real talk, inside what a date can hold
    return capturedAt.addMSecs(-qint64(std::clamp(millis, -limit, limit)));
}

QString LiveSessionSnapshot::formattedElapsedTime() const {
    // Any value a message can carry still gives a well-formed text: NaN and negatives read
    // 0:00, and a value past the 64-bit range is held at its edge.
    constexpr double limit = 9223372036854774784.0;
    const double truncated = std::isnan(elapsedSeconds) ? 0.0 : std::trunc(elapsedSeconds);
    const qint64 seconds = qint64(std::clamp(truncated, 0.0, limit));
    return DomainText::localizedMinutesSeconds(QStringLiteral("%d:%02d"), seconds / 60, seconds % 60);
}

QString LiveSessionSnapshot::slideCounterText() const {
    return QString::number(currentSlide) + QLatin1Char('/') + QString::number(totalSlides);
}

bool LiveSessionSnapshot::differsMeaningfully(const LiveSessionSnapshot& other) const {
    return currentSlide != other.currentSlide || totalSlides != other.totalSlides || isPlaying != other.isPlaying ||
           isSpeechMode != other.isSpeechMode || presentationName != other.presentationName;
}

}  // namespace tamvelo
