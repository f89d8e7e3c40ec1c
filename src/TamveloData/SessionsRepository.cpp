#include "TamveloData/SessionsRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Clock.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

#include <exception>

namespace tamvelo {

namespace {

constexpr qint64 kSessionListLimit = 100;

struct EndSessionParams {
    QString sessionId;
    std::optional<qint64> durationSeconds;
    TAMVELO_JSON_KEYED_FIELDS(EndSessionParams, (sessionId, "p_session_id"), (durationSeconds, "p_duration_seconds"))
};

struct ExitPayload {
    QDateTime exitedAt;
    TAMVELO_JSON_FIELDS(ExitPayload, exitedAt)
};

OrderOptions latestStartFirst() { return OrderOptions{false, false}; }

WriteOptions sessionRowsBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

template <typename Row>
Row firstOr(const QList<Row>& rows, Row empty) {
    return rows.isEmpty() ? std::move(empty) : rows.first();
}

}  // namespace

SessionsRepository::SessionsRepository(BackendClient& client, Clock* clock, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("SessionsRepo"), std::move(owner)), m_clock(clock) {}

QDateTime SessionsRepository::now() const { return (m_clock ? *m_clock : Clock::shared()).now(); }

QCoro::Task<PresentationSessionDTO> SessionsRepository::startSession(std::optional<QUuid> presentationId,
                                                                     std::optional<QUuid> scriptId,
                                                                     SessionType sessionType,
                                                                     std::optional<DeviceType> deviceType) {
    const QUuid userId = co_await requireUserId();
    const PresentationSessionDTO::Insert row{userId, presentationId, scriptId, sessionType, deviceType};
    FilterBuilder insert = from(Table::presentationSessions).insert(row, sessionRowsBack());
    insert.single();
    const auto session = co_await insert.value<PresentationSessionDTO>();
    logger().info(u"Started session: %s", upperUUIDString(session.id));
    co_return session;
}

QCoro::Task<> SessionsRepository::endSession(QUuid sessionId, std::optional<qint64> durationSeconds) {
    const EndSessionParams params{upperUUIDString(sessionId), durationSeconds};
    const FilterBuilder request = rpc(RPC::endPresentationSession, params);
    co_await request.execute();
    logger().info(u"Ended session: %s", upperUUIDString(sessionId));
}

QCoro::Task<QList<PresentationSessionDTO>> SessionsRepository::fetchSessions(QUuid presentationId) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentationSessions);
    query.eq(Column::userId, userId)
        .eq(Column::presentationId, presentationId)
        .in(Column::sessionType, {json::rawValue(SessionType::rehearsal), json::rawValue(SessionType::live)})
        .order(Column::startedAt, latestStartFirst())
        .limit(kSessionListLimit);
    const auto rows = co_await query.value<QList<PresentationSessionDTO>>();
    co_return rows;
}

QCoro::Task<QList<PresentationSessionDTO>> SessionsRepository::fetchRecentSessions(qint64 limit) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentationSessions);
    query.eq(Column::userId, userId).order(Column::startedAt, latestStartFirst()).limit(limit);
    const auto rows = co_await query.value<QList<PresentationSessionDTO>>();
    co_return rows;
}

QCoro::Task<SessionSlideTimingDTO> SessionsRepository::recordSlideEnter(QUuid sessionId, qint64 slideNumber) {
    const SessionSlideTimingDTO::Insert row{sessionId, slideNumber, now()};
    FilterBuilder insert = from(Table::sessionSlideTimings).insert(row, sessionRowsBack());
    insert.single();
    const auto timing = co_await insert.value<SessionSlideTimingDTO>();
    logger().debug(u"Recorded slide enter: slide %ld in session %s", slideNumber, upperUUIDString(sessionId));
    co_return timing;
}

QCoro::Task<> SessionsRepository::recordSlideExit(QUuid timingId) {
    const ExitPayload exit{now()};
    FilterBuilder write = from(Table::sessionSlideTimings).update(exit, sessionRowsBack());
    write.eq(QStringLiteral("id"), timingId);
    co_await write.execute();
    logger().debug(u"Recorded slide exit: %s", upperUUIDString(timingId));
}

QCoro::Task<QList<SessionSlideTimingDTO>> SessionsRepository::fetchSlideTimings(QUuid sessionId) {
    FilterBuilder query = selectAll(Table::sessionSlideTimings);
    query.eq(Column::sessionId, sessionId).order(Column::enteredAt, OrderOptions{true, false});
    const auto rows = co_await query.value<QList<SessionSlideTimingDTO>>();
    co_return rows;
}

QCoro::Task<PresentationSessionDTO> SessionsRepository::fetchSessionRow(QUuid sessionId) {
    FilterBuilder query = selectAll(Table::presentationSessions);
    query.eq(QStringLiteral("id"), sessionId).single();
    const auto row = co_await query.value<PresentationSessionDTO>();
    co_return row;
}

QCoro::Task<std::pair<PresentationSessionDTO, QList<SessionSlideTimingDTO>>>
SessionsRepository::fetchSessionWithTimings(QUuid sessionId) {
    // Both requests are on their way before either answer is awaited.
    QCoro::Task<PresentationSessionDTO> sessionTask = fetchSessionRow(sessionId);
    QCoro::Task<QList<SessionSlideTimingDTO>> timingsTask = fetchSlideTimings(sessionId);
    std::exception_ptr failure;
    std::optional<PresentationSessionDTO> session;
    try {
        session = co_await std::move(sessionTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The timings are not wanted any more, but their request must end before this does.
        try {
            co_await std::move(timingsTask);
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    auto timings = co_await std::move(timingsTask);
    std::pair<PresentationSessionDTO, QList<SessionSlideTimingDTO>> result{std::move(*session), std::move(timings)};
    co_return result;
}

QCoro::Task<UserAnalytics> SessionsRepository::fetchUserAnalytics() {
    const QUuid userId = co_await requireUserId();
    const FilterBuilder call = procedure(RPC::getUserAnalytics, {{QStringLiteral("p_user_id"), upperUUIDString(userId)}});
    const QList<UserAnalytics> rows = co_await call.value<QList<UserAnalytics>>();
    co_return firstOr(rows, UserAnalytics::empty());
}

QCoro::Task<PresentationAnalytics> SessionsRepository::fetchPresentationAnalytics(QUuid presentationId) {
    const FilterBuilder call =
        procedure(RPC::getPresentationAnalytics, {{QStringLiteral("p_presentation_id"), upperUUIDString(presentationId)}});
    const QList<PresentationAnalytics> rows = co_await call.value<QList<PresentationAnalytics>>();
    co_return firstOr(rows, PresentationAnalytics::empty());
}

QCoro::Task<QList<PresentationSessionDTO>> SessionsRepository::fetchScriptSessions(QUuid scriptId) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::presentationSessions);
    query.eq(Column::userId, userId)
        .eq(Column::scriptId, scriptId)
        .eq(Column::sessionType, json::rawValue(SessionType::speech))
        .order(Column::startedAt, latestStartFirst())
        .limit(kSessionListLimit);
    const auto rows = co_await query.value<QList<PresentationSessionDTO>>();
    co_return rows;
}

QCoro::Task<ScriptAnalytics> SessionsRepository::fetchScriptAnalytics(QUuid scriptId) {
    const FilterBuilder call =
        procedure(RPC::getScriptAnalytics, {{QStringLiteral("p_script_id"), upperUUIDString(scriptId)}});
    const QList<ScriptAnalytics> rows = co_await call.value<QList<ScriptAnalytics>>();
    co_return firstOr(rows, ScriptAnalytics::empty());
}

}  // namespace tamvelo
