#pragma once
// The host's record of one started remote-control session.
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct RemoteControlSession {
    QUuid sessionId;
    QUuid controlSessionId;  // equals sessionId when the start reply named none
    QUuid controlGrantId;
    std::optional<QUuid> previousActiveGrantId;
    QString pairingCode;
    QDateTime expiresAt;
    QString channelTopic;

    static RemoteControlSession make(QUuid sessionId, QString pairingCode, QDateTime expiresAt, QString channelTopic,
                                     std::optional<QUuid> controlSessionId, QUuid controlGrantId,
                                     std::optional<QUuid> previousActiveGrantId = std::nullopt);

    bool isExpired(const QDateTime& now) const { return now >= expiresAt; }
    bool isExpired() const { return isExpired(QDateTime::currentDateTimeUtc()); }

    friend bool operator==(const RemoteControlSession&, const RemoteControlSession&) = default;
};

}  // namespace tamvelo
