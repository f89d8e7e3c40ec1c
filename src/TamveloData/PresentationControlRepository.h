#pragma once
// The gateway to the backend's control procedures: sessions, grants and the record of handled
// commands. Each operation calls one procedure and hands back its decoded reply; errors reach
// the caller unchanged (only recordEvent swallows and logs them). No state, no retries, no
// signed-in check of its own. Main thread.
#include "TamveloData/CreatePresentationControlSessionResultDTO.h"
#include "TamveloData/JoinControlSessionResultDTO.h"
#include "TamveloData/PresentationControlEngine.h"
#include "TamveloData/PresentationControlEventOutcome.h"
#include "TamveloData/PresentationControlGrantStatusDTO.h"
#include "TamveloData/PresentationControlSessionDTO.h"
#include "TamveloData/PresentationControlStatusDTO.h"
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/RequestControlResultDTO.h"

#include <QList>
#include <optional>

namespace tamvelo {

class PresentationControlRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit PresentationControlRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<CreatePresentationControlSessionResultDTO> createSession(std::optional<QUuid> presentationId,
                                                                          std::optional<QUuid> liveSessionId,
                                                                          PresentationControlEngine engine);
    QCoro::Task<> endSession(QUuid controlSessionId);
    // The session row, readable by its host and its grants' holders: a controller learns the
    // host from it.
    QCoro::Task<PresentationControlSessionDTO> fetchSession(QUuid controlSessionId);
    QCoro::Task<PresentationControlStatusDTO> getStatus(QUuid presentationId);
    QCoro::Task<PresentationControlGrantStatusDTO> getGrantStatus(QUuid controlGrantId);
    QCoro::Task<QList<PresentationControlGrantStatusDTO>> listGrants(QUuid controlSessionId);
    QCoro::Task<JoinControlSessionResultDTO> joinControlSession(QUuid controlSessionId,
                                                                std::optional<QString> deviceType);
    QCoro::Task<RequestControlResultDTO> requestControl(QUuid controlGrantId);
    QCoro::Task<JoinControlSessionResultDTO> approveControlRequest(QUuid controlSessionId, QUuid controlGrantId);
    QCoro::Task<> releaseControl(QUuid controlGrantId);
    QCoro::Task<> revokeControlGrant(QUuid controlGrantId);
    QCoro::Task<> heartbeatControlGrant(QUuid controlGrantId);
    // Never fails: a failure is logged ("Failed to record control event: %s") and dropped.
    QCoro::Task<> recordEvent(QUuid controlSessionId, std::optional<QUuid> grantId, QString clientRequestId,
                              QString method, PresentationControlEventOutcome outcome, std::optional<QString> errorCode,
                              std::optional<qint64> routingMs);
};

}  // namespace tamvelo
