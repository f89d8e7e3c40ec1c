#include "HttpSeats.h"

#include <algorithm>
#include <optional>

namespace tamvelo::backend {

void HttpSeats::place(Holders& holders, const QByteArray& holder, int held, bool in) {
    const auto it = holders.seats.find(holder);
    if (it == holders.seats.end() || it->empty()) return;
    const auto entry = std::tuple(-held, *it->begin(), holder);
    if (in) holders.order.insert(entry);
    else holders.order.erase(entry);
}

void HttpSeats::enter(Holders& holders, const QByteArray& holder, int held, const SeatKey& key, bool in) {
    // The holder's place depends on its fittest seat: out of the order while its seats change.
    place(holders, holder, held, false);
    auto it = holders.seats.find(holder);
    if (in) {
        if (it == holders.seats.end()) it = holders.seats.insert(holder, {});
        it->insert(key);
    } else if (it != holders.seats.end()) {
        it->erase(key);
        if (it->empty()) {
            holders.seats.erase(it);
            return;
        }
    }
    place(holders, holder, held, true);
}

void HttpSeats::index(quint64 id, const Seat& seat) {
    if (seat.leaving) return;
    enter(m_byAddress[seat.proven], seat.address, m_addresses.held.value(seat.address), keyOf(id, seat), true);
    if (!seat.owner.isEmpty()) enter(m_byOwner[seat.proven], seat.owner, m_users.held.value(seat.owner), keyOf(id, seat), true);
}

void HttpSeats::unindex(quint64 id, const Seat& seat) {
    if (seat.leaving) return;
    enter(m_byAddress[seat.proven], seat.address, m_addresses.held.value(seat.address), keyOf(id, seat), false);
    if (!seat.owner.isEmpty()) enter(m_byOwner[seat.proven], seat.owner, m_users.held.value(seat.owner), keyOf(id, seat), false);
}

void HttpSeats::changeHeld(Counts& counts, Holders (&holders)[2], const QByteArray& holder, int delta) {
    const int before = counts.held.value(holder);
    for (Holders& of : holders) place(of, holder, before, false);
    if (before + delta > 0) counts.held[holder] = before + delta;
    else counts.held.remove(holder);
    for (Holders& of : holders) place(of, holder, before + delta, true);
}

bool HttpSeats::admitAddress(const QByteArray& address, int maxPerAddress) {
    if (m_addresses.held.value(address) >= maxPerAddress) return false;
    changeHeld(m_addresses, m_byAddress, address, 1);
    return true;
}

void HttpSeats::add(quint64 id, HttpIoThread* io, const QByteArray& address) {
    Seat seat;
    seat.io = io;
    seat.address = address;
    index(id, m_seats.insert(id, seat).value());
}

void HttpSeats::joinUser(quint64 id, const QByteArray& user) {
    changeHeld(m_users, m_byOwner, user, 1);
    const auto it = m_seats.find(id);
    if (it == m_seats.end()) return;
    unindex(id, *it);
    it->owner = user;
    index(id, *it);
}

bool HttpSeats::claimProven(quint64 id, const QByteArray& user, const QByteArray& address, int maxPerUser, int maxPerAddress) {
    if (m_users.proven.value(user) >= maxPerUser || m_addresses.proven.value(address) >= maxPerAddress) return false;
    ++m_users.proven[user];
    ++m_addresses.proven[address];
    if (const auto it = m_seats.find(id); it != m_seats.end()) {
        unindex(id, *it);
        it->proven = true;
        index(id, *it);
    }
    return true;
}

void HttpSeats::describe(quint64 id, bool busy, bool proving) {
    const auto it = m_seats.find(id);
    if (it == m_seats.end() || (it->busy == busy && it->proving == proving)) return;
    unindex(id, *it);
    it->busy = busy;
    it->proving = proving;
    index(id, *it);
}

std::pair<quint64, HttpIoThread*> HttpSeats::takeFittestToClose(bool unprovenOnly) {
    for (const bool proven : {false, true}) {
        if (proven && unprovenOnly) break;
        // The seats of the most held come first of their holders; the most held of either kind
        // (address or user) is the seat's, and the fitter of the two fittest wins.
        const auto& byAddress = m_byAddress[proven].order;
        const auto& byOwner = m_byOwner[proven].order;
        std::optional<std::pair<int, SeatKey>> best;
        for (const auto* order : {&byAddress, &byOwner}) {
            if (order->empty()) continue;
            const auto& [minusHeld, key, holder] = *order->begin();
            if (!best || std::pair(minusHeld, key) < *best) best = std::pair(minusHeld, key);
        }
        if (!best) continue;
        const quint64 id = std::get<2>(best->second);
        Seat& seat = m_seats[id];
        unindex(id, seat);
        seat.leaving = true;
        return {id, seat.io};
    }
    return {0, nullptr};
}

void HttpSeats::release(quint64 id, const QByteArray& address, const QByteArray& user, bool proven) {
    if (const auto it = m_seats.find(id); it != m_seats.end()) {
        unindex(id, *it);
        m_seats.erase(it);
    }
    changeHeld(m_addresses, m_byAddress, address, -1);
    if (proven) lowerCount(m_addresses.proven, address);
    if (user.isEmpty()) return;
    changeHeld(m_users, m_byOwner, user, -1);
    if (proven) lowerCount(m_users.proven, user);
}

int HttpSeats::busyCount() const {
    return int(std::count_if(m_seats.cbegin(), m_seats.cend(), [](const Seat& seat) { return seat.busy; }));
}

}  // namespace tamvelo::backend
