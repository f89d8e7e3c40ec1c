#pragma once
// What each client address and each user holds in the realtime hub, on the hub's thread:
// sockets, sockets that count as a signed-in user's, and joined channels, and whether one
// more join would pass a share of RealtimeLimits.
#include "RealtimeProtocol.h"

#include <QHash>
#include <QString>
#include <optional>

namespace tamvelo::backend {

class RealtimeConnection;

class RealtimeShares {
public:
    explicit RealtimeShares(const RealtimeLimits& limits) : m_limits(limits) {}

    // Counts a new socket of `address`; gives how many the address holds with it.
    int socketOpened(const QString& address);
    void socketClosed(const RealtimeConnection& connection);
    int socketsFrom(const QString& address) const { return m_addressSockets.value(address); }
    // Counts `connection` as the user's from now on, unless it is someone's already.
    void own(RealtimeConnection& connection, const QString& userId);

    void channelJoined(const RealtimeMember& member);
    void channelLeft(const RealtimeMember& member);
    // A joined channel without a user becomes `userId`'s (its token changed).
    void channelTakenBy(const QString& userId) { ++m_userChannels[userId]; }

    // Why a join on `connection` would pass its client address's share of channels, or a
    // user's share of sockets or channels (the user's own, or the address's), if it would.
    std::optional<QString> overShares(const RealtimeConnection& connection, const Caller& caller) const;
    std::optional<QString> overUserShare(const RealtimeConnection& connection, const Caller& caller) const;

private:
    static void release(QHash<QString, int>& counts, const QString& key);

    RealtimeLimits m_limits;
    QHash<QString, int> m_userSockets;      // sockets owned per user
    QHash<QString, int> m_userChannels;     // joined channels per user
    QHash<QString, int> m_addressSockets;   // sockets per client address
    QHash<QString, int> m_addressProven;    // owned sockets per client address
    QHash<QString, int> m_addressChannels;  // joined channels per client address
};

}  // namespace tamvelo::backend
