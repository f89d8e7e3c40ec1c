#pragma once
// A JSON-RPC notification (no id) that the host sends on the control channel, and the revoke
// message of that channel. Member names are the fields' own names.
#include "TamveloDomain/AnyCodableValue.h"

#include <QString>
#include <optional>

namespace tamvelo {

struct RemoteControlNotification {
    QString jsonrpc;
    QString method;
    std::optional<AnyCodableObject> params;

    static RemoteControlNotification make(QString method, std::optional<AnyCodableObject> params = std::nullopt) {
        return {QStringLiteral("2.0"), std::move(method), std::move(params)};
    }
    TAMVELO_JSON_FIELDS(RemoteControlNotification, jsonrpc, method, params)
};

// The message of "system:revoke": "grant_revoked" with the ended grant's lower-case id, or
// "presenter_revoked" without one when the whole session ended.
struct RemoteControlRevokePayload {
    QString reason;
    std::optional<QString> controlGrantId;
    TAMVELO_JSON_FIELDS(RemoteControlRevokePayload, reason, controlGrantId)
};

}  // namespace tamvelo
