#pragma once
// The figures the backend computes over a presentation's or a script's completed sessions,
// behind the one view both share, and the user's overall figures.
#include "Platform/JSONFields.h"

#include <QDateTime>
#include <QString>
#include <concepts>
#include <optional>

namespace tamvelo {

// What the presentation and script figures have in common; the per-item figures are slides
// for a presentation and bullets for a script.
template <typename T>
concept SessionAnalytics = requires(const T& a) {
    { a.totalSessions } -> std::convertible_to<qint64>;
    { a.totalDurationSeconds } -> std::convertible_to<qint64>;
    { a.avgDurationSeconds } -> std::convertible_to<qint64>;
    { a.bestDurationSeconds } -> std::convertible_to<qint64>;
    { a.worstDurationSeconds } -> std::convertible_to<qint64>;
    { a.lastSessionAt } -> std::convertible_to<std::optional<QDateTime>>;
    { a.sessionsThisWeek } -> std::convertible_to<qint64>;
    { a.sessionsThisMonth } -> std::convertible_to<qint64>;
    { a.durationTrendPct } -> std::convertible_to<std::optional<double>>;
    { a.avgItemsVisited() } -> std::convertible_to<qint64>;
    { a.avgTimePerItemSeconds() } -> std::convertible_to<qint64>;
};

struct PresentationAnalytics {
    qint64 totalSessions = 0;
    qint64 totalDurationSeconds = 0;
    qint64 avgDurationSeconds = 0;
    qint64 bestDurationSeconds = 0;
    qint64 worstDurationSeconds = 0;
    qint64 avgSlidesVisited = 0;
    qint64 avgTimePerSlideSeconds = 0;
    std::optional<QDateTime> lastSessionAt;
    qint64 sessionsThisWeek = 0;
    qint64 sessionsThisMonth = 0;
    std::optional<double> durationTrendPct;
    TAMVELO_JSON_FIELDS(PresentationAnalytics, totalSessions, totalDurationSeconds, avgDurationSeconds,
                        bestDurationSeconds, worstDurationSeconds, avgSlidesVisited, avgTimePerSlideSeconds,
                        lastSessionAt, sessionsThisWeek, sessionsThisMonth, durationTrendPct)

    qint64 avgItemsVisited() const { return avgSlidesVisited; }
    qint64 avgTimePerItemSeconds() const { return avgTimePerSlideSeconds; }
    // No data: every figure 0, no last session, no trend.
    static PresentationAnalytics empty() { return {}; }
};

struct ScriptAnalytics {
    qint64 totalSessions = 0;
    qint64 totalDurationSeconds = 0;
    qint64 avgDurationSeconds = 0;
    qint64 bestDurationSeconds = 0;
    qint64 worstDurationSeconds = 0;
    qint64 avgBulletsVisited = 0;
    qint64 avgTimePerBulletSeconds = 0;
    std::optional<QDateTime> lastSessionAt;
    qint64 sessionsThisWeek = 0;
    qint64 sessionsThisMonth = 0;
    std::optional<double> durationTrendPct;
    TAMVELO_JSON_FIELDS(ScriptAnalytics, totalSessions, totalDurationSeconds, avgDurationSeconds, bestDurationSeconds,
                        worstDurationSeconds, avgBulletsVisited, avgTimePerBulletSeconds, lastSessionAt,
                        sessionsThisWeek, sessionsThisMonth, durationTrendPct)

    qint64 avgItemsVisited() const { return avgBulletsVisited; }
    qint64 avgTimePerItemSeconds() const { return avgTimePerBulletSeconds; }
    static ScriptAnalytics empty() { return {}; }
};

struct UserAnalytics {
    qint64 totalPresentations = 0;
    qint64 totalScripts = 0;
    qint64 totalSessions = 0;
    qint64 totalSessionDurationSeconds = 0;
    double avgPresentationSlideCount = 0;
    TAMVELO_JSON_FIELDS(UserAnalytics, totalPresentations, totalScripts, totalSessions, totalSessionDurationSeconds,
                        avgPresentationSlideCount)

    static UserAnalytics empty() { return {}; }
    // The total session time as display text ("duration.minutes" below an hour, else
    // "duration.hoursMinutes"); any thread.
    QString formattedTotalDuration() const;
};

static_assert(SessionAnalytics<PresentationAnalytics> && SessionAnalytics<ScriptAnalytics>);

}  // namespace tamvelo
