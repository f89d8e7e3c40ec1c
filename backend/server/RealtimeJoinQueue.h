#pragma once
// The realtime hub's joins waiting for a check, on the hub's thread: admission against the
// bounds of pending checks (of a client address, of a user, and in all, the last of which keeps
// a reserve for addresses holding little of it), and the order in which sockets hand their next
// join to a checker. Client addresses take turns, and so do the sockets of one address, so that
// one address's backlog delays another's join by one turn at most. Each socket stands in line
// once at most; its own joins wait on it.
#include "RealtimeProtocol.h"

#include <QHash>
#include <QString>
#include <deque>
#include <optional>

namespace tamvelo::backend {

class RealtimeJoinQueue {
public:
    explicit RealtimeJoinQueue(const RealtimeLimits& limits) : m_limits(limits) {}

    // Counts one pending check of `address` (and of `userId`, unless empty), or says why not.
    std::optional<QString> admit(const QString& address, const QString& userId);
    void release(const QString& address, const QString& userId);
    int pending() const { return m_total; }

    // Puts the socket at the back of its address's line (it is in no line yet).
    void enqueue(const QString& address, quint64 connection);
    void remove(const QString& address, quint64 connection);
    // The socket whose turn it is, taken out of its line.
    std::optional<quint64> next();
    void clear();

private:
    RealtimeLimits m_limits;
    QHash<QString, int> m_byAddress;
    QHash<QString, int> m_byUser;
    int m_total = 0;
    QHash<QString, std::deque<quint64>> m_lines;  // by address: sockets with a join to check
    std::deque<QString> m_turns;                  // the addresses with a line, in turn
};

}  // namespace tamvelo::backend
