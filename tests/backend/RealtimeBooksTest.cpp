// The realtime hub's books, against plain models over thousands of random steps: the joins
// waiting for their check (RealtimeJoinQueue) and the budget of messages read
// (RealtimeReadBudget). Each step is checked against what the model says the book must allow,
// and against what it promises: no share passed, and room for a client holding little.
#include "RealtimeJoinQueue.h"
#include "RealtimeReadBudget.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using tamvelo::backend::RealtimeJoinQueue;
using tamvelo::backend::RealtimeLimits;
using tamvelo::backend::RealtimeReadBudget;

namespace {

constexpr int kSteps = 20'000;

QString addressOf(int n) { return QStringLiteral("127.0.0.%1").arg(n); }

}  // namespace

// Admissions and releases of pending checks by addresses and users: every answer is the model's,
// no bound is passed, and an address holding fewer than lightPendingChecks is always admitted
// within its user's share, since the reserve outlasts every address's light part.
TEST(RealtimeBooksTest, JoinChecksAdmitWithinEveryShareAndKeepTheReserve) {
    RealtimeLimits limits;
    limits.maxPendingChecksPerAddress = 5;
    limits.maxPendingChecksPerUser = 6;
    limits.maxPendingChecks = 30;
    limits.reservedPendingChecks = 16;
    limits.lightPendingChecks = 2;
    constexpr int kAddresses = 8;  // 8 x 2 light checks fit in the reserve
    const QStringList users{QString(), QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cem")};
    QRandomGenerator random(71);
    for (int run = 0; run < 5; ++run) {
        RealtimeJoinQueue queue(limits);
        QHash<QString, int> byAddress, byUser;
        QList<std::pair<QString, QString>> held;
        for (int step = 0; step < kSteps; ++step) {
            if (!held.isEmpty() && random.bounded(3) == 0) {
                const auto [address, user] = held.takeAt(random.bounded(int(held.size())));
                queue.release(address, user);
                --byAddress[address];
                if (!user.isEmpty()) --byUser[user];
                continue;
            }
            const QString address = addressOf(1 + random.bounded(kAddresses));
            const QString user = users[random.bounded(int(users.size()))];
            const int total = int(held.size());
            const int room = byAddress.value(address) < limits.lightPendingChecks
                                 ? limits.maxPendingChecks
                                 : limits.maxPendingChecks - limits.reservedPendingChecks;
            const bool expected = byAddress.value(address) < limits.maxPendingChecksPerAddress &&
                                  (user.isEmpty() || byUser.value(user) < limits.maxPendingChecksPerUser) && total < room;
            const bool admitted = !queue.admit(address, user).has_value();
            ASSERT_EQ(admitted, expected) << "step " << step << " address " << address.toStdString();
            if (byAddress.value(address) < limits.lightPendingChecks && user.isEmpty()) {
                ASSERT_TRUE(admitted) << "a light address was refused at step " << step;
            }
            if (!admitted) continue;
            held.append({address, user});
            ++byAddress[address];
            if (!user.isEmpty()) ++byUser[user];
            ASSERT_EQ(queue.pending(), int(held.size()));
            ASSERT_LE(queue.pending(), limits.maxPendingChecks);
        }
    }
}

// Reads of sockets of many addresses, some flooding and some light, with time moving on: what
// each address and all of them read never passes their budgets, and a light address (no socket
// held, fewer than lightAddressMessages read this second) with budget of its own is always read.
TEST(RealtimeBooksTest, ReadBudgetKeepsEveryShareAndAlwaysReadsALightAddress) {
    RealtimeLimits limits;
    limits.addressMessagesPerSecond = 60;
    limits.addressMessageBurst = 80;
    limits.hubMessagesPerSecond = 150;
    limits.hubMessageBurst = 300;
    limits.hubReservedMessages = 130;
    limits.lightAddressMessages = 5;
    // Light addresses take no more than 12 x 5 messages a second of the reserve: twice that, two
    // seconds' worth back to back, still leaves some of it.
    constexpr int kAddresses = 12;
    constexpr int kSocketsEach = 3;
    constexpr qint64 kMinFrameBytes = 6;
    QRandomGenerator random(68);
    for (int run = 0; run < 5; ++run) {
        qint64 now = 1'000'000;
        RealtimeReadBudget budget(limits, [&now] { return now; });
        const qint64 start = now;
        qint64 spentInAll = 0;
        QHash<QString, qint64> spent;
        QHash<QString, QSet<quint64>> waiting;  // the sockets each address has held
        QHash<QString, std::pair<qint64, qint64>> readThisSecond;  // second, messages
        QHash<QString, std::pair<double, qint64>> own;             // the address's own tokens, as of when
        const auto ownTokens = [&](const QString& address) {
            auto it = own.find(address);
            if (it == own.end()) it = own.insert(address, {limits.addressMessageBurst, now});
            it->first = std::min(limits.addressMessageBurst,
                                 it->first + double(now - it->second) * limits.addressMessagesPerSecond / 1000.0);
            it->second = now;
            return &it->first;
        };
        // A socket that may read takes some of the messages its bytes could complete.
        const auto read = [&](const QString& address, qint64 bytes) {
            const qint64 most = 1 + (bytes - 1) / kMinFrameBytes;
            const qint64 messages = random.bounded(int(std::min<qint64>(most, 200)) + 1);
            budget.spend(address, messages, now);
            spentInAll += messages;
            spent[address] += messages;
            *ownTokens(address) -= double(messages);
            auto& [second, count] = readThisSecond[address];
            if (second != now / 1000) second = now / 1000, count = 0;
            count += messages;
        };
        const auto ask = [&](const QString& address, quint64 socket) {
            bool wake = false;
            const qint64 bytes = budget.mayRead(address, socket, now, wake);
            if (bytes > 0) read(address, bytes);
            else waiting[address].insert(socket);
            return bytes;
        };
        for (int step = 0; step < kSteps; ++step) {
            now += random.bounded(40);
            const int a = 1 + random.bounded(kAddresses);
            const QString address = addressOf(a);
            const bool flooding = a <= kAddresses / 2;  // the others send now and then
            const int op = random.bounded(10);
            if (op < 2) {
                // A wake-up of the address's line: its sockets read while it may.
                while (const std::optional<quint64> next = budget.nextToRead(address, now)) {
                    waiting[address].remove(*next);
                    ask(address, *next);
                }
            } else if (op == 2 && !waiting[address].isEmpty()) {
                const quint64 socket = *waiting[address].begin();
                waiting[address].remove(socket);
                budget.forget(address, socket);
            } else if (flooding || random.bounded(8) == 0) {
                const quint64 socket = quint64(a * 10 + random.bounded(kSocketsEach));
                const auto [second, count] = readThisSecond.value(address);
                const bool light = waiting[address].isEmpty() && (second != now / 1000 || count < limits.lightAddressMessages);
                const bool hasOwn = *ownTokens(address) >= 1;
                const bool held = waiting[address].contains(socket);
                const qint64 bytes = held ? 0 : ask(address, socket);
                if (light && hasOwn) {
                    ASSERT_GT(bytes, 0) << "a light address was held at step " << step;
                }
            }
            const double elapsed = double(now - start) / 1000.0;
            ASSERT_LE(double(spentInAll), limits.hubMessageBurst + elapsed * limits.hubMessagesPerSecond + 1e-6) << step;
            ASSERT_LE(double(spent.value(address)), limits.addressMessageBurst + elapsed * limits.addressMessagesPerSecond + 1e-6)
                << step;
        }
    }
}
