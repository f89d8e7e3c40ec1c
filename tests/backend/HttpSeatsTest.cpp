// The index of open connections chooses the same connection to close as a plain scan of every
// seat in the order the README gives, through random sequences of connections coming, joining
// users, being proven, changing what they do, being chosen and going.
#include "HttpSeats.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <tuple>

using namespace tamvelo::backend;

namespace {

// The plain model: every seat, and what each address and user holds.
struct PlainSeats {
    struct Seat {
        QByteArray address, owner;
        bool proven = false, proving = true, busy = false, leaving = false;
    };
    std::map<quint64, Seat> seats;
    std::map<QByteArray, int> addressHeld, userHeld, addressProven, userProven;

    // The fittest to close: not proven before proven, the most held (of its address or user),
    // served before still proving, idle before busy, then the oldest.
    quint64 fittest(bool unprovenOnly) const {
        std::optional<std::tuple<bool, int, bool, bool, quint64>> best;
        for (const auto& [id, seat] : seats) {
            if (seat.leaving || (unprovenOnly && seat.proven)) continue;
            const int held = std::max(addressHeld.count(seat.address) ? addressHeld.at(seat.address) : 0,
                                      seat.owner.isEmpty() || !userHeld.count(seat.owner) ? 0 : userHeld.at(seat.owner));
            const auto rank = std::tuple(seat.proven, -held, seat.proving, seat.busy, id);
            if (!best || rank < *best) best = rank;
        }
        return best ? std::get<4>(*best) : 0;
    }
};

TEST(HttpSeatsTest, ChoosesAsAPlainScanDoes) {
    constexpr int kMaxPerAddress = 6, kMaxProvenPerUser = 2, kMaxProvenPerAddress = 3;
    for (unsigned run = 0; run < 300; ++run) {
        std::mt19937 random(run);
        const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        HttpSeats seats;
        PlainSeats plain;
        quint64 nextId = 0;
        for (int step = 0; step < 400; ++step) {
            const QByteArray address = "10.0.0." + QByteArray::number(pick(4));
            const QByteArray user = "user-" + QByteArray::number(pick(3));
            std::vector<quint64> ids;
            for (const auto& [id, seat] : plain.seats) ids.push_back(id);
            const quint64 some = ids.empty() ? 0 : ids[size_t(pick(int(ids.size())))];
            switch (pick(7)) {
            case 0:
            case 1: {  // a connection comes; now and then one admitted is refused before it is seated
                const bool admitted = seats.admitAddress(address, kMaxPerAddress);
                ASSERT_EQ(admitted, plain.addressHeld[address] < kMaxPerAddress);
                if (!admitted) break;
                ++plain.addressHeld[address];
                if (pick(5) == 0) {
                    seats.release(0, address, {}, false);
                    --plain.addressHeld[address];
                    break;
                }
                seats.add(++nextId, nullptr, address);
                plain.seats[nextId].address = address;
                break;
            }
            case 2:
                if (!some || !plain.seats[some].owner.isEmpty()) break;
                seats.joinUser(some, user);
                plain.seats[some].owner = user;
                ++plain.userHeld[user];
                break;
            case 3: {
                if (!some || plain.seats[some].owner.isEmpty() || plain.seats[some].proven) break;
                PlainSeats::Seat& seat = plain.seats[some];
                const bool room = plain.userProven[seat.owner] < kMaxProvenPerUser && plain.addressProven[seat.address] < kMaxProvenPerAddress;
                ASSERT_EQ(seats.claimProven(some, seat.owner, seat.address, kMaxProvenPerUser, kMaxProvenPerAddress), room);
                if (!room) break;
                seat.proven = true;
                ++plain.userProven[seat.owner];
                ++plain.addressProven[seat.address];
                break;
            }
            case 4: {
                if (!some) break;
                const bool busy = pick(2), proving = pick(2);
                seats.describe(some, busy, proving);
                plain.seats[some].busy = busy;
                plain.seats[some].proving = proving;
                break;
            }
            case 5: {
                const bool unprovenOnly = pick(2);
                const quint64 expected = plain.fittest(unprovenOnly);
                ASSERT_EQ(seats.takeFittestToClose(unprovenOnly).first, expected) << "run " << run << " step " << step;
                if (expected) plain.seats[expected].leaving = true;
                break;
            }
            case 6: {
                if (!some) break;
                const PlainSeats::Seat seat = plain.seats[some];
                seats.release(some, seat.address, seat.owner, seat.proven);
                plain.seats.erase(some);
                --plain.addressHeld[seat.address];
                if (seat.proven) --plain.addressProven[seat.address];
                if (!seat.owner.isEmpty()) --plain.userHeld[seat.owner];
                if (seat.proven) --plain.userProven[seat.owner];
                break;
            }
            }
            ASSERT_EQ(seats.size(), int(plain.seats.size()));
        }
    }
}

}  // namespace
