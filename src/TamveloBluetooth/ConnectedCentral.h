#pragma once
// The desktop's record of one connected controller: its handshake state, its encrypted
// channel once authenticated, and the command ids it has sent (the replay guard).
#include "TamveloBluetooth/BLESecurityManager.h"
#include "TamveloBluetooth/BLESessionCrypto.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace tamvelo {

struct ConnectedCentral {
    enum class ConnectionType { owner, guest };

    QUuid id;
    QString deviceName = QStringLiteral("Unknown");
    ConnectionType connectionType = ConnectionType::owner;
    bool isAuthenticated = false;
    std::shared_ptr<BLESecurityManager> securityManager;
    QSet<QUuid> subscribedCharacteristics;
    QDateTime connectedAt;
    QSet<QString> processedMessageIds;
    std::deque<std::pair<QString, QDateTime>> processedMessages;
    bool requiresPairingConfirmation = false;
    std::optional<qint64> remoteProtocolVersion;
    std::optional<QByteArray> clientNonce;
    std::shared_ptr<BLESessionCrypto> sessionCrypto;  // shared: every copy sees the same counters
    // The command rate limit: commands this controller may still send now, as of when.
    double commandAllowance = 0;
    QDateTime commandAllowanceAt;

    bool isGuest() const { return connectionType == ConnectionType::guest; }
};

QString rawValue(ConnectedCentral::ConnectionType type);
std::optional<ConnectedCentral::ConnectionType> connectionTypeFromRawValue(const QString& raw);

}  // namespace tamvelo
