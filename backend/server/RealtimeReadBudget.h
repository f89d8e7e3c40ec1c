#pragma once
// The realtime hub's budget of client messages per client address, over all of its sockets, on
// the hub's thread. Each socket's own message rate bounds one socket; together the sockets of
// one address could still keep the hub's one thread reading and answering them. Past its
// budget, an address's sockets are not read at all: the kernel holds what they send and the
// senders wait (nothing is refused), until the budget has refilled and they read again, in
// the order they stopped, so that other addresses' messages are read meanwhile.
#include <QHash>
#include <QString>
#include <deque>
#include <optional>

namespace tamvelo::backend {

class RealtimeReadBudget {
public:
    RealtimeReadBudget(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst) {}

    // Whether a socket of `address` may read now. If not, `connection` waits in the address's
    // line, and true comes back in `wake` when nothing is yet due to wake that line.
    bool mayRead(const QString& address, quint64 connection, qint64 nowMs, bool& wake);
    void spend(const QString& address, qsizetype messages);
    // The next waiting socket of `address` once its budget has refilled, out of the line.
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
    };
    Address& refilled(const QString& address, qint64 nowMs);

    double m_perSecond;
    double m_burst;
    QHash<QString, Address> m_addresses;
};

}  // namespace tamvelo::backend
