#pragma once
// The realtime hub's budget of client messages, on the hub's thread: one per client address, over
// all of its sockets, and one for the hub as a whole, which the addresses share. Each socket's own
// message rate bounds one socket; together the sockets of one address, or of many, could still
// keep the hub's one thread reading and answering them. Past its own budget, an address's sockets
// are not read at all: the kernel holds what they send and the senders wait (nothing is refused),
// until the budget has refilled and they read again, in the order they stopped, so that other
// addresses' messages are read meanwhile. Past the hub's shared part, only a light address (one
// that read few messages this second) is read, from a reserve the others cannot touch: a crowd of
// addresses that spends the hub's whole budget waits, and the next client is read at once. The
// shared part is read at a steady pace, so that the crowd's turn never holds the thread for long.
#include "RealtimeProtocol.h"

#include <QHash>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace tamvelo::backend {

class RealtimeReadBudget {
public:
    // `steadyMs`: a clock that moves smoothly, for the pace of the shared part (by default one
    // that starts with the budget); the budgets themselves follow the `nowMs` given to each call.
    explicit RealtimeReadBudget(const RealtimeLimits& limits, std::function<qint64()> steadyMs = {});

    // How many bytes a socket of `address` may read now: its whole read from the shared part,
    // no more than the messages a light address has left this second could take from the
    // reserve. At 0, `connection` waits in the address's line, and true comes back in `wake`
    // when nothing is yet due to wake that line.
    qint64 mayRead(const QString& address, quint64 connection, qint64 nowMs, bool& wake);
    void spend(const QString& address, qsizetype messages, qint64 nowMs);
    // The next waiting socket of `address` once it may read again, out of the line.
    std::optional<quint64> nextToRead(const QString& address, qint64 nowMs);
    // After a wake-up: in how many ms to wake the line again, or none when no socket waits.
    std::optional<qint64> wakeAgainInMs(const QString& address, qint64 nowMs);
    // In how many ms a line that waits now should first be woken.
    qint64 wakeInMs(const QString& address, qint64 nowMs);
    void forget(const QString& address, quint64 connection);
    // Drops the addresses with a full budget and no socket waiting.
    void prune(qint64 nowMs);

private:
    struct Address {
        double tokens = 0;
        qint64 atMs = 0;
        std::deque<quint64> waiting;
        bool wakeDue = false;
        qint64 second = 0;  // the second `readThisSecond` counts
        qint64 readThisSecond = 0;
        // Held for the hub's shared part: not light until its line is empty, whatever it read.
        bool waitsForShare = false;
    };
    Address& refilled(const QString& address, qint64 nowMs);
    void refillHub(qint64 nowMs);
    // The shared part is spent at its rate within each second too, in steps of kPaceMs at most,
    // so that a clock moving in whole seconds does not hand a second's reads to the crowd at once.
    double pace() const;
    bool isLight(const Address& budget) const { return !budget.waitsForShare && budget.readThisSecond < m_lightMessages; }
    // The bytes the address's sockets may read now (0: none): its own budget, then the hub's
    // shared part, or its reserve for a light address.
    qint64 allowance(const Address& budget) const;

    double m_perSecond;
    double m_burst;
    double m_hubPerSecond;
    double m_hubBurst;
    double m_hubReserve;
    qint64 m_lightMessages;
    double m_hubTokens;
    qint64 m_hubAtMs = 0;
    std::function<qint64()> m_steadyMs;
    double m_paceTokens;
    qint64 m_paceAtMs;
    QHash<QString, Address> m_addresses;
};

}  // namespace tamvelo::backend
