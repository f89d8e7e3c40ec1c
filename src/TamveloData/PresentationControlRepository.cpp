#include "TamveloData/PresentationControlRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Error.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

#include <exception>

namespace tamvelo {

namespace {

std::optional<QString> controlIdText(const std::optional<QUuid>& id) {
    return id ? std::optional(upperUUIDString(*id)) : std::nullopt;
}

struct CreateSessionParams {
    std::optional<QString> presentationId;
    std::optional<QString> liveSessionId;
    QString engine;
    TAMVELO_JSON_KEYED_FIELDS(CreateSessionParams, (presentationId, "p_presentation_id"),
                              (liveSessionId, "p_live_session_id"), (engine, "p_engine"))
};

struct ControlSessionIdParams {
    QString controlSessionId;
    TAMVELO_JSON_KEYED_FIELDS(ControlSessionIdParams, (controlSessionId, "p_control_session_id"))
};

struct PresentationIdParams {
    QString presentationId;
    TAMVELO_JSON_KEYED_FIELDS(PresentationIdParams, (presentationId, "p_presentation_id"))
};

struct GrantIdParams {
    QString controlGrantId;
    TAMVELO_JSON_KEYED_FIELDS(GrantIdParams, (controlGrantId, "p_control_grant_id"))
};

struct JoinControlParams {
    QString controlSessionId;
    std::optional<QString> deviceType;
    TAMVELO_JSON_KEYED_FIELDS(JoinControlParams, (controlSessionId, "p_control_session_id"),
                              (deviceType, "p_device_type"))
};

struct ApproveParams {
    QString controlSessionId;
    QString controlGrantId;
    TAMVELO_JSON_KEYED_FIELDS(ApproveParams, (controlSessionId, "p_control_session_id"),
                              (controlGrantId, "p_control_grant_id"))
};

struct RecordEventParams {
    QString controlSessionId;
    std::optional<QString> grantId;
    QString clientRequestId;
    QString method;
    QString outcome;
    std::optional<QString> errorCode;
    std::optional<qint64> routingMs;
    TAMVELO_JSON_KEYED_FIELDS(RecordEventParams, (controlSessionId, "p_control_session_id"), (grantId, "p_grant_id"),
                              (clientRequestId, "p_client_request_id"), (method, "p_method"), (outcome, "p_outcome"),
                              (errorCode, "p_error_code"), (routingMs, "p_routing_ms"))
};

GrantIdParams grantParams(const QUuid& id) { return {upperUUIDString(id)}; }

}  // namespace

PresentationControlRepository::PresentationControlRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("PresentationControl"), std::move(owner)) {}

QCoro::Task<CreatePresentationControlSessionResultDTO> PresentationControlRepository::createSession(
    std::optional<QUuid> presentationId, std::optional<QUuid> liveSessionId, PresentationControlEngine engine) {
    const CreateSessionParams params{controlIdText(presentationId), controlIdText(liveSessionId),
                                     json::rawValue(engine)};
    const FilterBuilder call = rpc(RPC::createPresentationControlSession, params);
    co_return co_await call.value<CreatePresentationControlSessionResultDTO>();
}

QCoro::Task<> PresentationControlRepository::endSession(QUuid controlSessionId) {
    const FilterBuilder call =
        rpc(RPC::endPresentationControlSession, ControlSessionIdParams{upperUUIDString(controlSessionId)});
    co_await call.execute();
}

QCoro::Task<PresentationControlSessionDTO> PresentationControlRepository::fetchSession(QUuid controlSessionId) {
    FilterBuilder query = selectAll(Table::presentationControlSessions);
    query.eq(QStringLiteral("id"), controlSessionId).single();
    co_return co_await query.value<PresentationControlSessionDTO>();
}

QCoro::Task<PresentationControlStatusDTO> PresentationControlRepository::getStatus(QUuid presentationId) {
    const FilterBuilder call =
        rpc(RPC::getPresentationControlStatus, PresentationIdParams{upperUUIDString(presentationId)});
    co_return co_await call.value<PresentationControlStatusDTO>();
}

QCoro::Task<PresentationControlGrantStatusDTO> PresentationControlRepository::getGrantStatus(QUuid controlGrantId) {
    const FilterBuilder call = rpc(RPC::getControlGrantStatus, grantParams(controlGrantId));
    co_return co_await call.value<PresentationControlGrantStatusDTO>();
}

QCoro::Task<QList<PresentationControlGrantStatusDTO>> PresentationControlRepository::listGrants(
    QUuid controlSessionId) {
    const FilterBuilder call =
        rpc(RPC::listPresentationControlGrants, ControlSessionIdParams{upperUUIDString(controlSessionId)});
    co_return co_await call.value<QList<PresentationControlGrantStatusDTO>>();
}

QCoro::Task<JoinControlSessionResultDTO> PresentationControlRepository::joinControlSession(
    QUuid controlSessionId, std::optional<QString> deviceType) {
    const FilterBuilder call = rpc(RPC::joinControlSession,
                                            JoinControlParams{upperUUIDString(controlSessionId), std::move(deviceType)});
    co_return co_await call.value<JoinControlSessionResultDTO>();
}

QCoro::Task<RequestControlResultDTO> PresentationControlRepository::requestControl(QUuid controlGrantId) {
    const FilterBuilder call = rpc(RPC::requestControl, grantParams(controlGrantId));
    co_return co_await call.value<RequestControlResultDTO>();
}

QCoro::Task<JoinControlSessionResultDTO> PresentationControlRepository::approveControlRequest(QUuid controlSessionId,
                                                                                                QUuid controlGrantId) {
    const FilterBuilder call =
        rpc(RPC::approveControlRequest,
                     ApproveParams{upperUUIDString(controlSessionId), upperUUIDString(controlGrantId)});
    co_return co_await call.value<JoinControlSessionResultDTO>();
}

QCoro::Task<> PresentationControlRepository::releaseControl(QUuid controlGrantId) {
    const FilterBuilder call = rpc(RPC::releaseControl, grantParams(controlGrantId));
    co_await call.execute();
}

QCoro::Task<> PresentationControlRepository::revokeControlGrant(QUuid controlGrantId) {
    const FilterBuilder call = rpc(RPC::revokeControlGrant, grantParams(controlGrantId));
    co_await call.execute();
}

QCoro::Task<> PresentationControlRepository::heartbeatControlGrant(QUuid controlGrantId) {
    const FilterBuilder call = rpc(RPC::heartbeatControlGrant, grantParams(controlGrantId));
    co_await call.execute();
}

QCoro::Task<> PresentationControlRepository::recordEvent(QUuid controlSessionId, std::optional<QUuid> grantId,
                                                         QString clientRequestId, QString method,
                                                         PresentationControlEventOutcome outcome,
                                                         std::optional<QString> errorCode,
                                                         std::optional<qint64> routingMs) {
    try {
        const RecordEventParams params{upperUUIDString(controlSessionId), controlIdText(grantId),
                                       std::move(clientRequestId),        std::move(method),
                                       json::rawValue(outcome),           std::move(errorCode),
                                       routingMs};
        const FilterBuilder call = rpc(RPC::recordPresentationControlEvent, params);
        co_await call.execute();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        logger().error(u"Failed to record control event: %s", describeError(error));
    }
}

}  // namespace tamvelo
