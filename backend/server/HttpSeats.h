#pragma once
// The open connections of the HTTP server, what each client address and user holds of them, and
// the order in which they are closed to make room for a new one, kept as an index so that the
// choice costs a logarithm of the connections, however full the server is. Not locked: the
// server guards it.
//
// The order, the fittest to close first: one not proven before a proven one; then one of the
// address or user holding the most connections (the more of the two), so that a client opening
// connections again and again pays with its own, newcomers among them, before another client's
// served one; within that, one that has been served before one still to send its first request
// (a newcomer gets its chance), one waiting for a request before one reading a body or being
// answered, then the oldest.
#include <QByteArray>
#include <QHash>
#include <set>
#include <tuple>

namespace tamvelo::backend {

class HttpIoThread;

// Counts one fewer for the key, and forgets a key whose count reaches nothing.
inline void lowerCount(QHash<QByteArray, int>& counts, const QByteArray& key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --*it <= 0) counts.erase(it);
}

class HttpSeats {
public:
    struct Seat {
        HttpIoThread* io = nullptr;
        QByteArray address;
        QByteArray owner;  // the user of its first signed-in request, if any
        bool proven = false;
        bool proving = true;
        bool busy = false;
        bool leaving = false;  // chosen to make room already
    };

    // Counts one more connection of `address`; false, counting nothing, past `maxPerAddress`.
    bool admitAddress(const QByteArray& address, int maxPerAddress);
    // Seats connection `id`, whose address was admitted.
    void add(quint64 id, HttpIoThread* io, const QByteArray& address);
    // The connection counts against `user` from now on.
    void joinUser(quint64 id, const QByteArray& user);
    // Counts the connection as proven, when both the user and the address have room for it.
    bool claimProven(quint64 id, const QByteArray& user, const QByteArray& address, int maxPerUser, int maxPerAddress);
    void describe(quint64 id, bool busy, bool proving);
    // The connection to close next, marked as leaving, and its thread; 0 when there is none (only
    // unproven ones when `unprovenOnly`).
    std::pair<quint64, HttpIoThread*> takeFittestToClose(bool unprovenOnly);
    // The connection has gone (id 0: one admitted and never seated), with what it counted against.
    void release(quint64 id, const QByteArray& address, const QByteArray& user, bool proven);

    int size() const { return int(m_seats.size()); }
    int busyCount() const;

private:
    using SeatKey = std::tuple<bool, bool, quint64>;  // proving, busy, id
    // One class of seats (unproven or proven): the seats of each holder in order, and the holders
    // in the order of what they hold, most first, then of their fittest seat.
    struct Holders {
        QHash<QByteArray, std::set<SeatKey>> seats;
        std::set<std::tuple<int, SeatKey, QByteArray>> order;  // -held, fittest seat, holder
    };
    struct Counts {
        QHash<QByteArray, int> held;
        QHash<QByteArray, int> proven;
    };
    static SeatKey keyOf(quint64 id, const Seat& seat) { return {seat.proving, seat.busy, id}; }
    // The seat enters or leaves the index.
    void index(quint64 id, const Seat& seat);
    void unindex(quint64 id, const Seat& seat);
    // Changes what `holder` holds by `delta`, keeping its place in the order right.
    void changeHeld(Counts& counts, Holders (&holders)[2], const QByteArray& holder, int delta);
    static void place(Holders& holders, const QByteArray& holder, int held, bool in);
    static void enter(Holders& holders, const QByteArray& holder, int held, const SeatKey& key, bool in);

    QHash<quint64, Seat> m_seats;
    Counts m_addresses;
    Counts m_users;
    Holders m_byAddress[2];  // [proven]
    Holders m_byOwner[2];
};

}  // namespace tamvelo::backend
