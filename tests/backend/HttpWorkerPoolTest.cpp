// The gateway's worker threads on their own (no database, no sockets).
#include "HttpServer.h"
#include "HttpWorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <latch>
#include <algorithm>
#include <thread>

using namespace tamvelo::backend;

namespace {

class NoHandler final : public HttpHandler {
public:
    HttpReply handle(GatewayRequest&) override { return {}; }
};

// A signed-in user's lane, from an address of the user's own.
WorkerLane user(const QByteArray& name) { return {"user:" + name, "address-of-" + name, true}; }

}  // namespace

// Requests that come one at a time are served by the thread that served the last one, not by
// each thread in turn: its database session and caches are the warm ones.
TEST(HttpWorkerPoolTest, OneRequestAtATimeKeepsToFewThreads) {
    // What the jobs use outlives the pool, whose end waits for every thread.
    std::latch allBusy(8);
    HttpWorkerPool pool(8, {7, 7}, [] { return std::make_unique<NoHandler>(); });
    const auto allIdle = [&pool] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pool.idleThreads() < 8 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_EQ(pool.idleThreads(), 8);
    };
    // The next request comes once the last has ended and its thread has gone back to wait, as
    // one at a time means; a request that came sooner would find that thread still busy.
    const auto runOne = [&] {
        allIdle();
        std::promise<std::thread::id> ran;
        pool.post(user("a"), [&ran](HttpHandler*) { ran.set_value(std::this_thread::get_id()); });
        return ran.get_future().get();
    };
    // Every thread has started (a late starter takes whatever job it finds) and waits.
    for (int i = 0; i < 8; ++i)
        pool.post(user(QByteArray::number(i)), [&allBusy](HttpHandler*) { allBusy.arrive_and_wait(); });
    allBusy.wait();
    const std::thread::id first = runOne();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(runOne(), first) << "request " << i;
}

// Jobs of one lane keep their order; other lanes still run while one lane has its share of
// the threads busy.
TEST(HttpWorkerPoolTest, LanesKeepOrderAndLeaveThreadsForOthers) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> order;
    std::mutex orderMutex;
    std::promise<void> othersDone;
    HttpWorkerPool pool(4, {3, 3}, [] { return std::make_unique<NoHandler>(); });
    // Three of four threads (the most one lane may have) wait on the hog's jobs.
    for (int i = 0; i < 6; ++i) pool.post(user("hog"), [released](HttpHandler*) { released.wait(); });
    for (int i = 0; i < 20; ++i) {
        pool.post(user("other"), [&, i](HttpHandler*) {
            std::lock_guard lock(orderMutex);
            order.push_back(i);
            if (order.size() == 20) othersDone.set_value();
        });
    }
    EXPECT_EQ(othersDone.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    release.set_value();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[i] = i;
    std::lock_guard lock(orderMutex);
    std::sort(order.begin(), order.end());  // a lane's jobs may run side by side, so may end in any order
    EXPECT_EQ(order, expected);
}

// One lane holds no more threads than its share, however many jobs it has waiting: the rest
// can all serve other lanes at once.
TEST(HttpWorkerPoolTest, OneLaneTakesOnlyItsShareOfThreads) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> hogRunning{0};
    std::atomic<int> othersRunning{0};
    std::atomic<int> sawAllThree{0};
    std::latch othersDone(3);
    HttpWorkerPool pool(5, {2, 4}, [] { return std::make_unique<NoHandler>(); });
    for (int i = 0; i < 5; ++i)
        pool.post(user("hog"), [&hogRunning, released](HttpHandler*) {
            ++hogRunning;
            released.wait();
        });
    while (hogRunning < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Three other users' jobs, each waiting (boundedly) until all three run side by side.
    for (int i = 0; i < 3; ++i)
        pool.post(user("other" + QByteArray::number(i)), [&](HttpHandler*) {
            ++othersRunning;
            for (int wait = 0; wait < 5000 && othersRunning < 3; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (othersRunning == 3) ++sawAllThree;
            othersDone.count_down();
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int hogAtOnce = hogRunning;
    release.set_value();
    othersDone.wait();
    EXPECT_EQ(sawAllThree.load(), 3);
    EXPECT_EQ(hogAtOnce, 2);
}

// However many lanes a flood has (many addresses without a user, many accounts from one
// address, one address without a user, sign-ins of a few accounts proven from many addresses),
// it holds no more threads than its share, and another user's job still runs meanwhile. On a
// machine of few cores, many accounts from one address hold no more than half of them, however
// many threads the pool has.
TEST(HttpWorkerPoolTest, FloodsTakeOnlyTheirShareOfThreads) {
    const auto manyAccounts = [](int i) { return WorkerLane{"user:" + QByteArray::number(i), "crowd", true}; };
    const auto manyAddresses = [](int i) {
        return WorkerLane{"address:" + QByteArray::number(i % 30), QByteArray::number(i % 30), false};
    };
    const auto provenSignIns = [](int i) {
        return WorkerLane{"user:" + QByteArray::number(i % 8), QByteArray::number(i), false, true};
    };
    const auto strangersAndProvenSignIns = [&](int i) { return i % 2 ? manyAddresses(i) : provenSignIns(i); };
    struct Case {
        const char* name;
        std::function<WorkerLane(int)> laneOf;
        WorkerShares shares;
        int share;  // of 16 threads
    };
    const std::vector<Case> cases{
        {"ManyAddressesWithoutAUser", manyAddresses, {2, 8}, 4},
        {"ManyAddressesWithoutAUserOnFourCores", manyAddresses, {2, 8, 4}, 2},
        {"ManyAccountsFromOneAddress", manyAccounts, {2, 8}, 8},
        {"ManyAccountsFromOneAddressOnManyCores", manyAccounts, {2, 8, 32}, 8},
        {"ManyAccountsFromOneAddressOnFourCores", manyAccounts, {2, 8, 4}, 2},
        {"ManyAccountsFromOneAddressOnOneCore", manyAccounts, {2, 8, 1}, 1},
        {"OneAddressWithoutAUser", [](int) { return WorkerLane{"address:crowd", "crowd", false}; }, {2, 8}, 2},
        {"ProvenSignInsFromManyAddresses", provenSignIns, {2, 8}, 4},
        {"ProvenSignInsFromManyAddressesOnFourCores", provenSignIns, {2, 8, 4}, 2},
        {"StrangersAndProvenSignInsEachInTheirShare", strangersAndProvenSignIns, {2, 8}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0, most = 0;
        std::promise<void> otherRan;
        HttpWorkerPool pool(16, c.shares, [] { return std::make_unique<NoHandler>(); });
        for (int i = 0; i < 300; ++i)
            pool.post(c.laneOf(i), [&, released](HttpHandler*) {
                {
                    std::lock_guard lock(mutex);
                    most = std::max(most, ++running);
                }
                changed.notify_all();
                released.wait();
                std::lock_guard lock(mutex);
                --running;
            });
        {
            std::unique_lock lock(mutex);
            EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return running == c.share; }));
        }
        pool.post(user("other"), [&otherRan](HttpHandler*) { otherRan.set_value(); });
        EXPECT_EQ(otherRan.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(most, c.share);
        }
        release.set_value();
        pool.stop();  // the flood's waiting jobs are dropped
    }
}

// Client addresses take turns, and the lanes of one address share its turn: a new user at an
// address of their own runs after one job of an address with fifty accounts waiting, not after
// all fifty. Sign-ins proven by a device token take turns by account: a returning client runs
// after one sign-in of an account whose token fifty addresses bring, not after all fifty.
TEST(HttpWorkerPoolTest, ANewcomerWaitsForOneTurnOfACrowd) {
    struct Case {
        const char* name;
        std::function<WorkerLane(int)> crowd;
        WorkerLane newcomer;
    };
    const std::vector<Case> cases{
        {"ManyAccountsOfOneAddress", [](int i) { return WorkerLane{"user:crowd-" + QByteArray::number(i), "crowd", true}; },
         user("newcomer")},
        {"OneAccountSigningInFromManyAddresses",
         [](int i) { return WorkerLane{"user:crowd", "crowd-" + QByteArray::number(i), false, true}; },
         WorkerLane{"user:newcomer", "address-of-newcomer", false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> blocking;
        std::mutex mutex;
        int crowdRan = 0;
        int crowdBeforeNewcomer = -1;
        std::promise<void> newcomerRan;
        HttpWorkerPool pool(1, {1, 1}, [] { return std::make_unique<NoHandler>(); });
        pool.post(user("blocker"), [&blocking, released](HttpHandler*) {
            blocking.set_value();
            released.wait();
        });
        blocking.get_future().wait();
        for (int i = 0; i < 50; ++i)
            pool.post(c.crowd(i), [&](HttpHandler*) {
                std::lock_guard lock(mutex);
                ++crowdRan;
            });
        pool.post(c.newcomer, [&](HttpHandler*) {
            {
                std::lock_guard lock(mutex);
                crowdBeforeNewcomer = crowdRan;
            }
            newcomerRan.set_value();
        });
        release.set_value();
        ASSERT_EQ(newcomerRan.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        pool.stop();
        std::lock_guard lock(mutex);
        EXPECT_LE(crowdBeforeNewcomer, 1);
    }
}
