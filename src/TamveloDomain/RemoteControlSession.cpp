#include "TamveloDomain/RemoteControlSession.h"

namespace tamvelo {

RemoteControlSession RemoteControlSession::make(QUuid sessionId, QString pairingCode, QDateTime expiresAt,
                                                QString channelTopic, std::optional<QUuid> controlSessionId,
                                                QUuid controlGrantId, std::optional<QUuid> previousActiveGrantId) {
    return RemoteControlSession{sessionId,
                                controlSessionId.value_or(sessionId),
                                controlGrantId,
                                previousActiveGrantId,
                                std::move(pairingCode),
                                std::move(expiresAt),
                                std::move(channelTopic)};
}

}  // namespace tamvelo
