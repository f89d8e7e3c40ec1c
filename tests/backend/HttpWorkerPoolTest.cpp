// The gateway's worker threads on their own (no database, no sockets).
#include "HttpServer.h"
#include "HttpWorkerPool.h"

#include <QSet>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <latch>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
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
// can all serve other lanes at once. Three other users' jobs running side by side on the five
// threads, while the hog's first two still run, leave the hog no third one.
TEST(HttpWorkerPoolTest, OneLaneTakesOnlyItsShareOfThreads) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::condition_variable changed;
    int hogRunning = 0;
    int othersRunning = 0;
    const auto started = [&](int& running) {
        {
            std::lock_guard lock(mutex);
            ++running;
        }
        changed.notify_all();
        released.wait();
    };
    const auto reaches = [&](const int& running, int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return running >= count; });
    };
    HttpWorkerPool pool(5, {2, 4}, [] { return std::make_unique<NoHandler>(); });
    for (int i = 0; i < 5; ++i) pool.post(user("hog"), [&](HttpHandler*) { started(hogRunning); });
    EXPECT_TRUE(reaches(hogRunning, 2));
    for (int i = 0; i < 3; ++i) pool.post(user("other" + QByteArray::number(i)), [&](HttpHandler*) { started(othersRunning); });
    EXPECT_TRUE(reaches(othersRunning, 3));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(hogRunning, 2);
    }
    release.set_value();
    pool.stop();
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

// Client addresses take turns, and the lanes of one address share its turn, whatever kind they
// are: a new user at an address of their own runs after one job of an address with fifty accounts
// waiting, not after all fifty, and a returning client's proven sign-in after one of an address
// bringing the device tokens of fifty accounts.
TEST(HttpWorkerPoolTest, ANewcomerWaitsForOneTurnOfACrowd) {
    struct Case {
        const char* name;
        std::function<WorkerLane(int)> crowd;
        WorkerLane newcomer;
        int crowdTurns = 1;
    };
    const std::vector<Case> cases{
        {"ManyAccountsOfOneAddress", [](int i) { return WorkerLane{"user:crowd-" + QByteArray::number(i), "crowd", true}; },
         user("newcomer")},
        {"ManyAccountsSigningInFromOneAddress",
         [](int i) { return WorkerLane{"user:crowd-" + QByteArray::number(i), "crowd", false, true}; },
         WorkerLane{"user:newcomer", "address-of-newcomer", false, true}},
        {"ManyAccountsOfOneAddressOfEveryKind",
         [](int i) {
             const QByteArray account = "user:crowd-" + QByteArray::number(i / 3);
             return i % 3 == 0 ? WorkerLane{account, "crowd", true}
                    : i % 3 == 1 ? WorkerLane{account, "crowd", false, true}
                                 : WorkerLane{"address:crowd", "crowd", false};
         },
         user("newcomer"), 3},  // one turn at each kind of work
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
        EXPECT_LE(crowdBeforeNewcomer, c.crowdTurns);
    }
}

// An address's work of a kind whose share has room (a signed-in user's reads) never costs it its
// place where its work of another kind waits for a full share (its sign-in among strangers' that
// come again as soon as they are answered): the sign-in runs after one turn of each stranger.
TEST(HttpWorkerPoolTest, WorkWithRoomNeverCostsAnAddressItsPlaceWhereItWaits) {
    HttpWorkerPool pool(HttpWorkerPool::Stepped{}, 8, {2, 4});  // work without a user: two at once
    constexpr int kStrangers = 20;
    const auto stranger = [](int i) {
        const QByteArray address = "stranger-" + QByteArray::number(i);
        return WorkerLane{"address:" + address, address, false};
    };
    QHash<quint64, int> strangerOf;
    for (int i = 0; i < kStrangers; ++i) strangerOf.insert(pool.post(stranger(i), {}), i);
    QList<quint64> running{pool.startNext(), pool.startNext()};
    ASSERT_EQ(pool.startNext(), 0u);
    const quint64 signIn = pool.post(WorkerLane{"address:owner", "owner", false}, {});
    int strangersBefore = 0;
    for (int round = 0; round < 10 * kStrangers; ++round) {
        // The owner reads meanwhile: each read runs at once.
        const quint64 read = pool.post(WorkerLane{"user:owner", "owner", true}, {});
        ASSERT_EQ(pool.startNext(), read);
        pool.end(read);
        // A stranger's sign-in ends and it sends the next.
        const quint64 ended = running.takeFirst();
        pool.end(ended);
        if (ended == signIn) break;
        strangerOf.insert(pool.post(stranger(strangerOf.value(ended)), {}), strangerOf.value(ended));
        const quint64 next = pool.startNext();
        ASSERT_NE(next, 0u);
        running.append(next);
        if (next != signIn) ++strangersBefore;
        else break;
    }
    ASSERT_TRUE(running.contains(signIn)) << "the sign-in never ran";
    EXPECT_LE(strangersBefore, kStrangers);
}

// However many addresses keep a shared part busy, each sending again as soon as it is answered,
// an address holding little of it (nothing of it running, few of its jobs started lately)
// starts at once on the threads kept for such addresses, at work without a user and at proven
// sign-ins alike; one that has just had its few starts there, or has a job of it running, waits
// its turn among the busy until its starts have decayed.
TEST(HttpWorkerPoolTest, ALightAddressStartsAtOnceBesideBusyAddresses) {
    struct Case {
        const char* name;
        bool provenSignIns;  // the part: proven sign-ins, or work without a user
        int earlierStarts;   // of the newcomer's address there, just before the busy fill it
        bool oneRunning;     // one of those still runs
        qint64 laterMs;      // how long after those its job comes
        bool startsAtOnce;
        int busy = 32;  // addresses, which get a turn each 400 ms or, with 400, 5 to 10 s
        int rounds = 400;  // of 50 ms each
    };
    const std::vector<Case> cases{
        {"NewAddressWithoutAUser", false, 0, false, 0, true},
        {"NewAddressProvenSignIn", true, 0, false, 0, true},
        {"OneStartJustBefore", false, 1, false, 0, true},
        {"ItsBurstJustBefore", false, 2, false, 0, false},
        {"ItsBurstNotYetDecayed", false, 2, false, 3'999, false},
        {"ItsBurstDecayed", false, 2, false, 4'000, true},
        {"ItsOtherJobRunning", true, 1, true, 0, false},
        // Each starts less often than a light address may, but waits its turn for longer.
        {"SoManyBusyThatEachStartsSeldom", false, 0, false, 0, true, 400},
        // They came all at once half a second ago, each for its first job: most still wait.
        {"ManyBusyThatJustBegan", false, 0, false, 0, true, 400, 10},
    };
    // Work without a user, and proven sign-ins, on four threads each, two of them kept; a start
    // counts for 4 s, two at once.
    const WorkerShares shares{2, 8, 0, 4, 2, 0.25, 2, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 now = 0;
        HttpWorkerPool pool(HttpWorkerPool::Stepped{}, 16, shares, [&now] { return now; });
        const auto laneOf = [&c](const QByteArray& address) {
            return c.provenSignIns ? WorkerLane{"user:" + address, address, false, true}
                                   : WorkerLane{"address:" + address, address, false};
        };
        QList<quint64> running;
        QHash<quint64, int> busyOf;
        const auto post = [&](int busy) { busyOf.insert(pool.post(laneOf("busy-" + QByteArray::number(busy)), {}), busy); };
        const auto startAll = [&] {
            for (quint64 id = pool.startNext(); id != 0; id = pool.startNext()) running.append(id);
        };
        // Rounds of checks of 50 ms, each address sending again as soon as it is answered.
        for (int busy = 0; busy < c.busy; ++busy) post(busy);
        for (int round = 0; round < c.rounds; ++round, now += 50) {
            startAll();
            for (const quint64 id : std::exchange(running, {})) {
                pool.end(id);
                post(busyOf.take(id));
            }
        }
        const WorkerLane newcomer = laneOf("newcomer");
        for (int i = 0; i < c.earlierStarts; ++i) {
            const quint64 earlier = pool.post(newcomer, {});
            quint64 started = 0;
            do started = pool.startNext();  // the busy addresses' jobs may start first; they stay running
            while (started != 0 && started != earlier);
            ASSERT_EQ(started, earlier);
            if (!(c.oneRunning && i == c.earlierStarts - 1)) pool.end(earlier);
        }
        now += c.laterMs;
        startAll();  // the busy addresses take what they may
        const quint64 job = pool.post(newcomer, {});
        EXPECT_EQ(pool.startNext() == job, c.startsAtOnce);
    }
}

namespace {

// A job that runs until the test lets it end, and tells when it has started.
class HeldJobs {
public:
    HttpWorkerPool::Job job(int n) {
        return [this, n](HttpHandler*) {
            std::unique_lock lock(m_mutex);
            m_started.push_back(n);
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_allReleased || std::find(m_released.begin(), m_released.end(), n) != m_released.end(); });
        };
    }
    bool waitStarted(int n) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::find(m_started.begin(), m_started.end(), n) != m_started.end();
        });
    }
    void release(int n) {
        std::lock_guard lock(m_mutex);
        m_released.push_back(n);
        m_changed.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(m_mutex);
        m_allReleased = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_started;
    std::vector<int> m_released;
    bool m_allReleased = false;
};

}  // namespace

// An account's signed-in request and its device sign-in from the same address wait side by side;
// one cancelled after the other has started leaves the books whole, and the pool goes on serving.
TEST(HttpWorkerPoolTest, ACancelledSignInBesideTheSameAccountsRequestsLeavesTheBooksWhole) {
    HeldJobs held;
    HttpWorkerPool pool(4, {1, 4}, [] { return std::make_unique<NoHandler>(); });
    const WorkerLane signedIn{"user:x", "127.0.0.5", true};
    const WorkerLane deviceSignIn{"user:x", "127.0.0.5", false, true};
    pool.post(signedIn, held.job(0));
    ASSERT_TRUE(held.waitStarted(0));
    pool.post(signedIn, held.job(1));  // waits: the account's share is one
    const quint64 signIn = pool.post(deviceSignIn, held.job(2));
    held.release(0);
    ASSERT_TRUE(held.waitStarted(1));
    EXPECT_TRUE(pool.cancel(signIn));
    held.release(1);
    // The thread that ran the first job looks for the next one in the books as they are now.
    pool.post(user("later"), held.job(3));
    EXPECT_TRUE(held.waitStarted(3));
    held.releaseAll();
    pool.stop();
}

namespace {

// The plain model of the pool's books: which jobs wait, in the order each queue takes them,
// which run, what each share allows, and which addresses hold little of a shared part.
struct PoolModel {
    struct Shares {
        int perLane, perAddress, unproven, device;
        int reserved;  // of `unproven` and of `device` each, for light addresses
        qint64 startMs;  // how long one start at a shared part counts
        int burst;       // starts still counted below which an address with nothing running is light
        int waitWeight;  // a job's wait counts as this many times as long of starts
    };
    Shares shares;
    std::vector<std::pair<quint64, WorkerLane>> waiting;  // in the order posted
    QHash<quint64, WorkerLane> running;
    QSet<quint64> ran, cancelled;
    qint64 now = 0;
    QHash<quint64, qint64> postedAt;
    QHash<QByteArray, std::vector<std::pair<qint64, qint64>>> starts;  // of each address at a shared part: when, after what wait

    static QByteArray kindOf(const WorkerLane& lane) { return lane.signedIn ? "s" : lane.deviceSignIn ? "d" : "u"; }
    static QByteArray queueOf(const WorkerLane& lane) { return kindOf(lane) + lane.name + '\n' + lane.address; }
    // How long the starts still counted last: each counts for startMs and its wait after the
    // count was last empty, one after another, up to twice the burst.
    qint64 countedMs(const QByteArray& turn) const {
        qint64 until = 0;
        for (const auto& [at, waited] : starts.value(turn))
            until = std::min(std::max(until, at) + shares.startMs + shares.waitWeight * waited,
                             at + 2 * shares.burst * shares.startMs);
        return std::max<qint64>(0, until - now);
    }
    // Of a waiting job: its address runs nothing of its kind, and its starts there, with this
    // job's wait so far, count for less than one start short of the burst.
    bool isLight(quint64 id) const {
        const WorkerLane lane = waitingLane(id);
        const QByteArray turn = kindOf(lane) + lane.address;
        const bool runsThere = runningWhere([&](const WorkerLane& l) { return kindOf(l) + l.address == turn; }) > 0;
        return !runsThere &&
               countedMs(turn) + shares.waitWeight * (now - postedAt.value(id)) <= (shares.burst - 1) * shares.startMs;
    }
    int runningOfKind(const WorkerLane& lane) const {
        return runningWhere([&](const WorkerLane& l) { return kindOf(l) == kindOf(lane); });
    }
    int runningWhere(const std::function<bool(const WorkerLane&)>& where) const {
        int n = 0;
        for (const WorkerLane& lane : running) n += where(lane) ? 1 : 0;
        return n;
    }
    bool hasRoomFor(quint64 id) const {
        const WorkerLane lane = waitingLane(id);
        if (runningWhere([&](const WorkerLane& l) { return l.name == lane.name; }) >= shares.perLane) return false;
        if (runningWhere([&](const WorkerLane& l) { return l.address == lane.address; }) >= shares.perAddress) return false;
        if (lane.signedIn) return true;
        const int share = lane.deviceSignIn ? shares.device : shares.unproven;
        const int running = runningOfKind(lane);
        return running < share - shares.reserved || (running < share && isLight(id));
    }
    bool firstOfItsQueue(quint64 id) const {
        for (const auto& [other, lane] : waiting)
            if (queueOf(lane) == queueOf(waitingLane(id))) return other == id;
        return false;
    }
    WorkerLane waitingLane(quint64 id) const {
        for (const auto& [other, lane] : waiting)
            if (other == id) return lane;
        return {};
    }
    bool isWaiting(quint64 id) const {
        return std::any_of(waiting.begin(), waiting.end(), [id](const auto& w) { return w.first == id; });
    }
    bool anyMayStart() const {
        QSet<QByteArray> seen;  // queues whose first job was looked at
        for (const auto& [id, lane] : waiting) {
            const QByteArray queue = queueOf(lane);
            if (seen.contains(queue)) continue;
            seen.insert(queue);
            if (hasRoomFor(id)) return true;
        }
        return false;
    }
    void forget(quint64 id) {
        waiting.erase(std::find_if(waiting.begin(), waiting.end(), [id](const auto& w) { return w.first == id; }));
    }
    HttpWorkerPool::Books books() const {
        QSet<QByteArray> turns, queues;
        for (const auto& [id, lane] : waiting) {
            turns.insert(kindOf(lane) + lane.address);  // an address at a kind of work
            queues.insert(queueOf(lane));
        }
        return {int(turns.size()), int(queues.size()), int(waiting.size())};
    }
};

std::string describe(const HttpWorkerPool::Books& books) {
    return std::to_string(books.turns) + " turns, " + std::to_string(books.queues) + " queues, " +
           std::to_string(books.waiting) + " waiting";
}

}  // namespace

// Thousands of random sequences of posts, starts, ends and cancels over every lane kind (signed
// in, device sign-in, without a user), from a few accounts and addresses, each step checked
// against the plain model: a job starts only when it is first of its queue and within every
// share, a job that may start always does, a cancel succeeds exactly for a waiting job, the books
// hold exactly the waiting jobs' turns and queues (no emptied queue stands in a turn), and in the
// end every job has run or been cancelled, exactly once.
TEST(HttpWorkerPoolTest, TheBooksFollowAPlainModel) {
    struct Case {
        const char* name;
        int threads;
        WorkerShares shares;
        PoolModel::Shares expected;
    };
    const std::vector<Case> cases{
        {"LaneShareOne", 4, {1, 4}, {1, 3, 1, 1, 0, 4000, 2, 10}},
        {"LaneShareTwo", 8, {2, 3}, {2, 3, 2, 2, 1, 4000, 2, 10}},
        {"OneThread", 1, {2, 2}, {1, 1, 1, 1, 0, 4000, 2, 10}},
        {"FewCores", 16, {2, 8, 4}, {2, 2, 2, 2, 1, 4000, 2, 10}},
        {"ReserveOfTwo", 16, {1, 8}, {1, 8, 4, 4, 2, 4000, 2, 10}},
        {"ReserveOfThreeBurstOfOneWaitsOnce", 16, {1, 8, 0, 4, 3, 1, 1, 1}, {1, 8, 4, 4, 3, 1000, 1, 1}},
    };
    const QByteArrayList accounts{"a", "b", "c"};
    const QByteArrayList addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed = 1; seed <= 600; ++seed) {
            std::mt19937 random(seed);
            const auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
            PoolModel model{c.expected, {}, {}, {}, {}, 0, {}};
            HttpWorkerPool pool(HttpWorkerPool::Stepped{}, c.threads, c.shares, [&model] { return model.now; });
            std::vector<quint64> posted;
            const auto check = [&](int step) {
                const HttpWorkerPool::Books books = pool.books(), expected = model.books();
                ASSERT_TRUE(books.turns == expected.turns && books.queues == expected.queues &&
                            books.waiting == expected.waiting)
                    << "seed " << seed << " step " << step << ": " << describe(books) << ", the model " << describe(expected);
            };
            // Takes the next job as a free thread would; `started` says whether there was one.
            const auto start = [&](int step, bool& started) {
                const quint64 id = pool.startNext();
                started = id != 0;
                if (!started) {
                    ASSERT_FALSE(model.anyMayStart()) << "seed " << seed << " step " << step << ": a job may start";
                    return;
                }
                ASSERT_TRUE(model.isWaiting(id)) << "seed " << seed << " step " << step << ": job " << id;
                ASSERT_TRUE(model.firstOfItsQueue(id)) << "seed " << seed << " step " << step << ": job " << id;
                const WorkerLane lane = model.waitingLane(id);
                ASSERT_TRUE(model.hasRoomFor(id)) << "seed " << seed << " step " << step << ": past a share";
                if (!lane.signedIn) {
                    const int share = lane.deviceSignIn ? model.shares.device : model.shares.unproven;
                    const int running = model.runningOfKind(lane);
                    ASSERT_LT(running, share) << "seed " << seed << " step " << step << ": past a shared part";
                    if (running >= share - model.shares.reserved) {
                        ASSERT_TRUE(model.isLight(id)) << "seed " << seed << " step " << step << ": the reserve ran a heavy address";
                    }
                    model.starts[PoolModel::kindOf(lane) + lane.address].emplace_back(model.now, model.now - model.postedAt.value(id));
                }
                model.forget(id);
                model.running.insert(id, lane);
            };
            for (int step = 0; step < 200; ++step) {
                const std::size_t action = pick(11);
                if (action == 10) {
                    // Past starts' counts, or only past what a short wait weighs.
                    const qint64 span = pick(2) ? 3 * model.shares.startMs : 2 * model.shares.startMs / model.shares.waitWeight;
                    model.now += qint64(pick(std::size_t(span) + 1));
                    continue;
                }
                if (action < 3) {
                    const QByteArray account = "user:" + accounts[qsizetype(pick(accounts.size()))];
                    const QByteArray address = addresses[qsizetype(pick(addresses.size()))];
                    const std::size_t kind = pick(3);
                    const WorkerLane lane = kind == 0   ? WorkerLane{account, address, true}
                                            : kind == 1 ? WorkerLane{account, address, false, true}
                                                        : WorkerLane{"address:" + address, address, false};
                    const quint64 id = pool.post(lane, [](HttpHandler*) {});
                    ASSERT_NE(id, 0u);
                    posted.push_back(id);
                    model.waiting.emplace_back(id, lane);
                    model.postedAt.insert(id, model.now);
                } else if (action < 6) {
                    bool started = false;
                    start(step, started);
                    if (HasFatalFailure()) return;
                } else if (action < 8) {
                    if (model.running.isEmpty()) continue;
                    const quint64 id = model.running.keys()[qsizetype(pick(std::size_t(model.running.size())))];
                    pool.end(id);
                    model.running.remove(id);
                    model.ran.insert(id);
                } else if (!posted.empty()) {
                    const quint64 id = posted[pick(posted.size())];
                    const bool waiting = model.isWaiting(id);
                    ASSERT_EQ(pool.cancel(id), waiting) << "seed " << seed << " step " << step << ": job " << id;
                    if (waiting) {
                        model.forget(id);
                        model.cancelled.insert(id);
                    }
                }
                check(step);
                if (HasFatalFailure()) return;
            }
            // Whatever is left runs to its end.
            for (int step = 200;; ++step) {
                for (const quint64 id : model.running.keys()) {
                    pool.end(id);
                    model.running.remove(id);
                    model.ran.insert(id);
                }
                bool started = false;
                for (bool one = true; one;) {
                    start(step, one);
                    if (HasFatalFailure()) return;
                    started = started || one;
                }
                check(step);
                if (HasFatalFailure()) return;
                if (!started) break;
            }
            ASSERT_TRUE(model.waiting.empty()) << "seed " << seed;
            for (const quint64 id : posted)
                ASSERT_NE(model.ran.contains(id), model.cancelled.contains(id)) << "seed " << seed << ": job " << id;
        }
    }
}
