#include "RealtimeShares.h"

#include "RealtimeConnection.h"

namespace tamvelo::backend {

void RealtimeShares::release(QHash<QString, int>& counts, const QString& key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --*it <= 0) counts.erase(it);
}

int RealtimeShares::socketOpened(const QString& address) { return ++m_addressSockets[address]; }

void RealtimeShares::socketClosed(const RealtimeConnection& connection) {
    release(m_addressSockets, connection.address);
    if (!connection.owner.isEmpty()) {
        release(m_userSockets, connection.owner);
        release(m_addressProven, connection.address);
    }
}

void RealtimeShares::own(RealtimeConnection& connection, const QString& userId) {
    if (!connection.owner.isEmpty()) return;
    connection.owner = userId;
    connection.proven = true;
    ++m_userSockets[userId];
    ++m_addressProven[connection.address];
}

void RealtimeShares::channelJoined(const RealtimeMember& member) {
    if (member.caller.isUser()) ++m_userChannels[member.caller.userId];
    ++m_addressChannels[member.connection->address];
}

void RealtimeShares::channelLeft(const RealtimeMember& member) {
    if (member.caller.isUser()) release(m_userChannels, member.caller.userId);
    release(m_addressChannels, member.connection->address);
}

std::optional<QString> RealtimeShares::overShares(const RealtimeConnection& connection, const Caller& caller) const {
    if (m_addressChannels.value(connection.address) >= m_limits.maxChannelsPerAddress)
        return QStringLiteral("too many channels from this address");
    return overUserShare(connection, caller);
}

std::optional<QString> RealtimeShares::overUserShare(const RealtimeConnection& connection, const Caller& caller) const {
    if (!caller.isUser()) return std::nullopt;
    if (connection.owner.isEmpty() && m_userSockets.value(caller.userId) >= m_limits.maxConnectionsPerUser)
        return QStringLiteral("too many connections for this user");
    if (connection.owner.isEmpty() && m_addressProven.value(connection.address) >= m_limits.maxProvenPerAddress)
        return QStringLiteral("too many connections from this address");
    if (m_userChannels.value(caller.userId) >= m_limits.maxChannelsPerUser)
        return QStringLiteral("too many channels for this user");
    return std::nullopt;
}

}  // namespace tamvelo::backend
