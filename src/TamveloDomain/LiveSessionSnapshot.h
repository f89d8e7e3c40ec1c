#pragma once
// A small timestamped summary of the running presentation, as phone and watch show it.
#include "Platform/JSONFields.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct LiveSessionSnapshot {
    qint64 currentSlide = 0;  // 1-based, 0 when none
    qint64 totalSlides = 0;   // 0 when there is no count
    bool isPlaying = false;
    double elapsedSeconds = 0.0;  // presenting time when captured
    std::optional<QDateTime> startDate;
    std::optional<QString> presentationName;
    bool isSpeechMode = false;
    QDateTime capturedAt;

    static const LiveSessionSnapshot& empty();
    static const LiveSessionSnapshot& preview();

    // currentSlide / totalSlides within 0...1; 0 without a count.
    double slideProgress() const;
    // startDate, else worked out from the capture time and the elapsed time.
    QDateTime effectiveStartDate() const;
    // Whole elapsed seconds as "m:ss"; a negative time reads 0:00.
    QString formattedElapsedTime() const;
    QString slideCounterText() const;  // "3/12"
    float relevanceScore() const { return isPlaying ? 90.0f : 0.0f; }
    // Whether what a viewer sees changed: the clock moving alone is no meaningful change.
    bool differsMeaningfully(const LiveSessionSnapshot& other) const;

    TAMVELO_JSON_FIELDS(LiveSessionSnapshot, currentSlide, totalSlides, isPlaying, elapsedSeconds, startDate,
                        presentationName, isSpeechMode, capturedAt)
};

}  // namespace tamvelo
