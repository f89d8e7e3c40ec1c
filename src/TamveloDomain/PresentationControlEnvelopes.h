#pragma once
// TVL requests and responses as they travel over the backend control channel, each naming the
// control grant it is sent under and the controller's own id of the request.
#include "TamveloDomain/TVLJsonRpc.h"

#include <QUuid>

namespace tamvelo {

struct PresentationControlCommandEnvelope {
    QUuid controlGrantId;
    QString clientRequestId;
    TVLJsonRpcRequest request;
    // Who sent it, as the backend's hub stamped it on the way ("sender_user_id"); never coded,
    // since a sender's own word on it counts for nothing.
    std::optional<QUuid> senderUserId;
    TAMVELO_JSON_FIELDS(PresentationControlCommandEnvelope, controlGrantId, clientRequestId, request)
};

struct PresentationControlResponseEnvelope {
    QUuid controlGrantId;
    QString clientRequestId;
    TVLJsonRpcResponse response;

    // The answer to `command`: its grant and request id, with the response it produced.
    static PresentationControlResponseEnvelope answering(const PresentationControlCommandEnvelope& command,
                                                         TVLJsonRpcResponse response) {
        return {command.controlGrantId, command.clientRequestId, std::move(response)};
    }
    TAMVELO_JSON_FIELDS(PresentationControlResponseEnvelope, controlGrantId, clientRequestId, response)
};

}  // namespace tamvelo
