#include "TamveloData/LiveSessionRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Clock.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

struct EndUpdate {
    QDateTime endedAt;
    TAMVELO_JSON_FIELDS(EndUpdate, endedAt)
};

struct HeartbeatUpdate {
    QDateTime lastHeartbeat;
    TAMVELO_JSON_FIELDS(HeartbeatUpdate, lastHeartbeat)
};

struct ToggleJoiningParams {
    QString pSessionId;
    bool pAllowed = false;
    TAMVELO_JSON_KEYED_FIELDS(ToggleJoiningParams, (pSessionId, "p_session_id"), (pAllowed, "p_allowed"))
};

struct ToggleHandRaisingParams {
    QString pSessionId;
    bool pOpen = false;
    TAMVELO_JSON_KEYED_FIELDS(ToggleHandRaisingParams, (pSessionId, "p_session_id"), (pOpen, "p_open"))
};

const QString kIdColumn = QStringLiteral("id");

QJsonObject sessionParams(const QUuid& sessionId) {
    return {{QStringLiteral("p_session_id"), upperUUIDString(sessionId)}};
}

QJsonObject handParams(const QUuid& handId) { return {{QStringLiteral("p_hand_id"), upperUUIDString(handId)}}; }

void insertWhenSet(QJsonObject& params, const QString& key, const std::optional<QString>& value) {
    if (value) params.insert(key, *value);
}

}  // namespace

LiveSessionRepository::LiveSessionRepository(BackendClient& client, Clock* clock, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("LiveSession"), std::move(owner)), m_clock(clock) {}

QDateTime LiveSessionRepository::now() const { return (m_clock ? *m_clock : Clock::shared()).now(); }

QCoro::Task<> LiveSessionRepository::callProcedure(QLatin1String name, QJsonObject params) const {
    const FilterBuilder call = procedure(name, params);
    co_await call.execute();
}

QCoro::Task<LiveSessionDTO> LiveSessionRepository::createSession(LiveSessionDTO::Insert insert) {
    WriteOptions options;
    options.returning = Returning::Representation;
    FilterBuilder write = from(Table::presentationLiveSessions).insert(insert, options);
    write.single();
    const auto session = co_await write.value<LiveSessionDTO>();
    logger().info(u"Created live session: %s", upperUUIDString(session.id));
    co_return session;
}

QCoro::Task<QString> LiveSessionRepository::generateSessionCode(QUuid sessionId) {
    const FilterBuilder call = procedure(RPC::generateSessionCode, sessionParams(sessionId));
    const QString code = co_await call.value<QString>();
    logger().info(u"Generated session code for: %s", upperUUIDString(sessionId));
    co_return code;
}

QCoro::Task<std::pair<LiveSessionDTO, QString>> LiveSessionRepository::createSessionWithCode(
    LiveSessionDTO::Insert insert) {
    const LiveSessionDTO session = co_await createSession(std::move(insert));
    std::exception_ptr failure;
    try {
        QString code = co_await generateSessionCode(session.id);
        co_return std::pair{session, std::move(code)};
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await endSession(session.id);
    } catch (const std::exception& error) {
        logger().error(u"Could not end a live session left without a code: %@", describeError(error));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> LiveSessionRepository::updateCurrentSlide(QUuid sessionId, qint64 currentSlide) {
    LiveSessionDTO::Update update;
    update.currentSlide = currentSlide;
    FilterBuilder write = from(Table::presentationLiveSessions).update(update);
    write.eq(kIdColumn, sessionId);
    co_await write.execute();
}

QCoro::Task<> LiveSessionRepository::updatePresenterState(QUuid sessionId, std::optional<qint64> currentSlide,
                                                          std::optional<bool> isPlaying,
                                                          std::optional<qint64> totalSlides,
                                                          std::optional<QString> presentationName) {
    LiveSessionDTO::Update update;
    update.currentSlide = currentSlide;
    update.isPlaying = isPlaying;
    update.totalSlides = totalSlides;
    update.presentationName = std::move(presentationName);
    FilterBuilder write = from(Table::presentationLiveSessions).update(update);
    write.eq(kIdColumn, sessionId);
    co_await write.execute();
}

QCoro::Task<> LiveSessionRepository::setJoiningAllowed(QUuid sessionId, bool allowed) {
    const FilterBuilder call = rpc(RPC::toggleSessionJoining, ToggleJoiningParams{upperUUIDString(sessionId), allowed});
    co_await call.execute();
    logger().info(u"Set joining_allowed=%{bool}d for session: %s", allowed, upperUUIDString(sessionId));
}

QCoro::Task<> LiveSessionRepository::setHandRaisingOpen(QUuid sessionId, bool open) {
    const FilterBuilder call = rpc(RPC::toggleHandRaising, ToggleHandRaisingParams{upperUUIDString(sessionId), open});
    co_await call.execute();
    logger().info(u"Set hand_raising_open=%{bool}d for session: %s", open, upperUUIDString(sessionId));
}

QCoro::Task<> LiveSessionRepository::endSession(QUuid sessionId) {
    FilterBuilder write = from(Table::presentationLiveSessions).update(EndUpdate{now()});
    write.eq(kIdColumn, sessionId);
    co_await write.execute();
    logger().info(u"Ended live session: %s", upperUUIDString(sessionId));
}

QCoro::Task<JoinSessionResultDTO> LiveSessionRepository::join(QLatin1String name, QJsonObject params) const {
    const FilterBuilder call = procedure(name, params);
    const BackendResponse response = co_await call.execute();
    // The backend answers null for a code it will not admit, so that the attempt still counts.
    if (response.data.trimmed() == "null") throw RepositoryError::notFound();
    co_return response.decode<JoinSessionResultDTO>();
}

QCoro::Task<JoinSessionResultDTO> LiveSessionRepository::joinSession(QString code, std::optional<QString> deviceType) {
    QJsonObject params;
    params.insert(QStringLiteral("p_session_code"), code.toUpper());
    insertWhenSet(params, QStringLiteral("p_device_type"), deviceType);
    const JoinSessionResultDTO result = co_await join(RPC::joinLiveSession, std::move(params));
    logger().info(u"Joined session with code: %s", code);
    co_return result;
}

QCoro::Task<JoinSessionResultDTO> LiveSessionRepository::joinByPresentation(QUuid presentationId,
                                                                            std::optional<QString> deviceType) {
    QJsonObject params;
    params.insert(QStringLiteral("p_presentation_id"), upperUUIDString(presentationId));
    insertWhenSet(params, QStringLiteral("p_device_type"), deviceType);
    const JoinSessionResultDTO result = co_await join(RPC::joinLiveSessionByPresentation, std::move(params));
    logger().info(u"Joined session for presentation: %s", upperUUIDString(presentationId));
    co_return result;
}

QCoro::Task<> LiveSessionRepository::leaveSession(QUuid sessionId) {
    co_await callProcedure(RPC::leaveLiveSession, sessionParams(sessionId));
    logger().info(u"Left session: %s", upperUUIDString(sessionId));
}

QCoro::Task<> LiveSessionRepository::heartbeat(QUuid participantId) {
    FilterBuilder write = from(Table::sessionParticipants).update(HeartbeatUpdate{now()});
    write.eq(kIdColumn, participantId);
    co_await write.execute();
}

QCoro::Task<RaiseHandResultDTO> LiveSessionRepository::raiseHand(QUuid sessionId, std::optional<QString> question,
                                                                 std::optional<QString> deviceType) {
    QJsonObject params = sessionParams(sessionId);
    insertWhenSet(params, QStringLiteral("p_question"), question);
    insertWhenSet(params, QStringLiteral("p_device_type"), deviceType);
    const FilterBuilder call = procedure(RPC::raiseHand, params);
    const auto result = co_await call.value<RaiseHandResultDTO>();
    logger().info(u"Raised hand in session: %s", upperUUIDString(sessionId));
    co_return result;
}

QCoro::Task<> LiveSessionRepository::lowerHand(QUuid sessionId) {
    co_await callProcedure(RPC::lowerHand, sessionParams(sessionId));
    logger().info(u"Lowered hand in session: %s", upperUUIDString(sessionId));
}

QCoro::Task<> LiveSessionRepository::acknowledgeHand(QUuid handId) {
    co_await callProcedure(RPC::acknowledgeHand, handParams(handId));
    logger().info(u"Acknowledged hand: %s", upperUUIDString(handId));
}

QCoro::Task<> LiveSessionRepository::dismissHand(QUuid handId) {
    co_await callProcedure(RPC::dismissHand, handParams(handId));
    logger().info(u"Dismissed hand: %s", upperUUIDString(handId));
}

QCoro::Task<> LiveSessionRepository::clearAllHands(QUuid sessionId) {
    co_await callProcedure(RPC::clearAllHands, sessionParams(sessionId));
    logger().info(u"Cleared all hands in session: %s", upperUUIDString(sessionId));
}

QCoro::Task<std::optional<LiveSessionDTO>> LiveSessionRepository::fetchActiveSession(QUuid presentationId) {
    FilterBuilder query = selectAll(Table::presentationLiveSessions);
    query.eq(Column::presentationId, presentationId)
        .is(Column::endedAt, IsValue::Null)
        .order(Column::startedAt, OrderOptions{false, false})
        .limit(1);
    const auto rows = co_await query.value<QList<LiveSessionDTO>>();
    co_return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QCoro::Task<std::optional<LiveSessionDTO>> LiveSessionRepository::fetchSession(QUuid sessionId) {
    FilterBuilder query = selectAll(Table::presentationLiveSessions);
    query.eq(kIdColumn, sessionId).is(Column::endedAt, IsValue::Null).limit(1);
    const auto rows = co_await query.value<QList<LiveSessionDTO>>();
    co_return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QCoro::Task<QList<SessionParticipantDTO>> LiveSessionRepository::fetchParticipants(QUuid sessionId) {
    FilterBuilder query = selectAll(Table::sessionParticipants);
    query.eq(Column::sessionId, sessionId).order(Column::joinedAt);
    const auto rows = co_await query.value<QList<SessionParticipantDTO>>();
    co_return rows;
}

QCoro::Task<qint64> LiveSessionRepository::countParticipants(QUuid sessionId) {
    // A procedure, since a viewer may read only their own participant row.
    const FilterBuilder call = procedure(RPC::countSessionParticipants, sessionParams(sessionId));
    const qint64 count = co_await call.value<qint64>();
    co_return count;
}

QCoro::Task<QList<RaisedHandDTO>> LiveSessionRepository::fetchRaisedHands(QUuid sessionId) {
    FilterBuilder query = selectAll(Table::sessionRaisedHands);
    query.eq(Column::sessionId, sessionId).order(Column::position);
    const auto rows = co_await query.value<QList<RaisedHandDTO>>();
    co_return rows;
}

}  // namespace tamvelo
