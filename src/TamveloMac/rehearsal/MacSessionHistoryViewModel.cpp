#include "TamveloMac/rehearsal/MacSessionHistoryViewModel.h"

#include "Platform/Error.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/StringFormatter.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/rehearsal/RehearsalSessions.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <map>

namespace tamvelo {

namespace {

QString deviceKey(const std::optional<DeviceType>& device) {
    if (!device) return {};
    switch (*device) {
    case DeviceType::ios: return QStringLiteral("common.device.iphone");
    case DeviceType::macos: return QStringLiteral("common.device.mac");
    case DeviceType::watchos: return QStringLiteral("common.device.appleWatch");
    case DeviceType::web: return QStringLiteral("common.device.web");
    }
    return {};
}

qint64 orAbsent(const std::optional<qint64>& value) { return value.value_or(-1); }

}  // namespace

MacSessionHistoryViewModel::MacSessionHistoryViewModel(QObject* parent)
    : MacSessionHistoryViewModel(RehearsalSessions::current(), parent) {}

MacSessionHistoryViewModel::MacSessionHistoryViewModel(std::shared_ptr<SessionsRepository> sessions, QObject* parent)
    : QObject(parent), m_repository(std::move(sessions)) {}

MacSessionHistoryViewModel::~MacSessionHistoryViewModel() = default;

std::vector<MacSessionHistoryViewModel::SlideTotal> MacSessionHistoryViewModel::slideTotals(
    const QList<SessionSlideTimingDTO>& timings) {
    std::map<qint64, double> totals;
    for (const SessionSlideTimingDTO& timing : timings)
        totals[timing.slideNumber] += double(timing.durationSeconds.value_or(0));
    std::vector<SlideTotal> sorted;
    for (const auto& [slide, seconds] : totals) sorted.push_back({slide, seconds});
    return sorted;
}

double MacSessionHistoryViewModel::barScale(double total, std::optional<double> maxTotal) {
    const double ratio = !maxTotal || *maxTotal <= 1.0 ? total : total / *maxTotal;
    return std::max(ratio, 0.02);
}

QString MacSessionHistoryViewModel::formatMinutesSeconds(qint64 seconds) {
    const qint64 minutes = seconds / 60;
    return QString::asprintf("%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds - 60 * minutes));
}

QString MacSessionHistoryViewModel::compactDuration(qint64 seconds) {
    if (seconds < 60) return L10n::localized(QStringLiteral("duration.compact.secondsOnly"), {seconds - 60 * (seconds / 60)});
    return formatMinutesSeconds(seconds);
}

QString MacSessionHistoryViewModel::trendPercent(double trend) {
    const FormatArgument size(std::abs(trend));
    return StringFormatter::format(u"%.0f%%", std::span(&size, 1));
}

QVariantList MacSessionHistoryViewModel::sessionRows() const {
    QVariantList rows;
    for (const PresentationSessionDTO& session : m_sessions) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), upperUUIDString(session.id)},
            {QStringLiteral("isRehearsal"), session.sessionType == SessionType::rehearsal},
            {QStringLiteral("startedAt"), session.startedAt},
            {QStringLiteral("durationSeconds"), orAbsent(session.durationSeconds)},
            {QStringLiteral("slidesVisited"), orAbsent(session.slidesVisited)},
            {QStringLiteral("averageTimePerSlideSeconds"), orAbsent(session.averageTimePerSlideSeconds)},
            {QStringLiteral("deviceKey"), deviceKey(session.deviceType)},
            // Minutes and seconds; "-" when absent.
            {QStringLiteral("durationText"), session.durationSeconds ? formatMinutesSeconds(*session.durationSeconds) : QStringLiteral("-")},
            {QStringLiteral("averagePerSlideText"), session.averageTimePerSlideSeconds
                                                        ? formatMinutesSeconds(*session.averageTimePerSlideSeconds)
                                                        : QStringLiteral("-")},
        });
    }
    return rows;
}

QVariantMap MacSessionHistoryViewModel::analyticsMap() const {
    const PresentationAnalytics& a = m_analytics;
    QVariantMap map{
        {QStringLiteral("totalSessions"), a.totalSessions},
        {QStringLiteral("avgDurationSeconds"), a.avgDurationSeconds},
        {QStringLiteral("bestDurationSeconds"), a.bestDurationSeconds},
        {QStringLiteral("worstDurationSeconds"), a.worstDurationSeconds},
        {QStringLiteral("avgSlidesVisited"), a.avgSlidesVisited},
        {QStringLiteral("avgTimePerSlideSeconds"), a.avgTimePerSlideSeconds},
        {QStringLiteral("sessionsThisWeek"), a.sessionsThisWeek},
        {QStringLiteral("sessionsThisMonth"), a.sessionsThisMonth},
        {QStringLiteral("hasTrend"), a.durationTrendPct.has_value()},
    };
    if (a.durationTrendPct) {
        // Zero counts as slower.
        map.insert(QStringLiteral("trendImproving"), *a.durationTrendPct < 0);
        map.insert(QStringLiteral("trendPercent"), trendPercent(*a.durationTrendPct));
    }
    return map;
}

QVariantList MacSessionHistoryViewModel::slideBreakdownRows() const {
    const std::vector<SlideTotal> totals = slideTotals(m_slideTimings);
    std::optional<double> maxTotal;
    for (const SlideTotal& total : totals) maxTotal = std::max(maxTotal.value_or(total.seconds), total.seconds);
    QVariantList rows;
    for (const SlideTotal& total : totals) {
        rows.append(QVariantMap{
            {QStringLiteral("slideNumber"), total.slideNumber},
            {QStringLiteral("seconds"), total.seconds},
            {QStringLiteral("timeText"), formatMinutesSeconds(qint64(total.seconds))},
            {QStringLiteral("scale"), barScale(total.seconds, maxTotal)},
        });
    }
    return rows;
}

void MacSessionHistoryViewModel::setSessions(QList<PresentationSessionDTO> sessions) {
    m_sessions = std::move(sessions);
    QList<QVariantMap> rows;
    for (const QVariant& row : sessionRows()) rows.append(row.toMap());
    m_sessionList.setRows(rows);
}

QCoro::Task<> MacSessionHistoryViewModel::load(QUuid presentationId) {
    const CancellationToken lifetime = m_lifetime.token();
    const std::shared_ptr<SessionsRepository> repo = m_repository;
    m_isLoading = true;
    emit changed();
    // Both requests run at once; their results apply in this order.
    QCoro::Task<QList<PresentationSessionDTO>> sessionsRequest = repo->fetchSessions(presentationId);
    QCoro::Task<PresentationAnalytics> analyticsRequest = repo->fetchPresentationAnalytics(presentationId);
    QList<PresentationSessionDTO> sessions;
    std::exception_ptr sessionsFailure;
    try {
        sessions = co_await sessionsRequest;
    } catch (...) {
        sessionsFailure = std::current_exception();
    }
    if (!lifetime.isCancelled()) {
        if (sessionsFailure) m_logger.error(u"Failed to load sessions: %@", describeFailure(sessionsFailure));
        setSessions(sessionsFailure ? QList<PresentationSessionDTO>() : sessions);
        emit changed();
    }
    PresentationAnalytics analytics;
    std::exception_ptr analyticsFailure;
    try {
        analytics = co_await analyticsRequest;
    } catch (...) {
        analyticsFailure = std::current_exception();
    }
    if (lifetime.isCancelled()) co_return;
    if (analyticsFailure) m_logger.error(u"Failed to load analytics: %@", describeFailure(analyticsFailure));
    m_analytics = analyticsFailure ? PresentationAnalytics::empty() : analytics;
    m_isLoading = false;
    emit changed();
}

QCoro::Task<> MacSessionHistoryViewModel::loadSlideTimings(QUuid sessionId) {
    const CancellationToken lifetime = m_lifetime.token();
    const std::shared_ptr<SessionsRepository> repo = m_repository;
    const quint64 generation = ++m_timingsGeneration;
    m_isLoadingTimings = true;
    m_slideTimings.clear();
    emit changed();
    QList<SessionSlideTimingDTO> timings;
    std::exception_ptr failure;
    try {
        timings = co_await repo->fetchSlideTimings(sessionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (lifetime.isCancelled() || generation != m_timingsGeneration) co_return;
    if (failure) m_logger.error(u"Failed to load slide timings: %@", describeFailure(failure));
    else m_slideTimings = timings;
    m_isLoadingTimings = false;
    emit changed();
}

void MacSessionHistoryViewModel::startLoad(const QString& presentationId) {
    const QUuid id = QUuid::fromString(presentationId);
    // A deck the library does not know, or a program without a backend, has no sessions.
    if (id.isNull() || !m_repository) {
        setSessions({});
        m_analytics = PresentationAnalytics::empty();
        m_isLoading = false;
        emit changed();
        return;
    }
    startTask([this, lifetime = m_lifetime.token(), id](CancellationToken) -> QCoro::Task<> {
        if (!lifetime.isCancelled()) co_await load(id);
    });
}

void MacSessionHistoryViewModel::startLoadSlideTimings(const QString& sessionId) {
    const QUuid id = QUuid::fromString(sessionId);
    if (id.isNull() || !m_repository) return;
    startTask([this, lifetime = m_lifetime.token(), id](CancellationToken) -> QCoro::Task<> {
        if (!lifetime.isCancelled()) co_await loadSlideTimings(id);
    });
}

QString MacSessionHistoryViewModel::format(const QString& key, const QVariantList& values) {
    return L10n::localizedWithValues(key, values);
}

}  // namespace tamvelo
