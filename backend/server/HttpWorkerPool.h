#pragma once
// A fixed set of worker threads. Jobs come in lanes (one per signed-in user, one per client
// address for work without a user, and one per account for sign-ins a device token proved):
// client addresses take turns, and within one address its lanes do, so a new user waits for one
// turn of each other address, not of each of its lanes, and making accounts buys no turns. One
// lane never runs on every thread at once, so one user's many or slow requests cannot hold up
// another user's. The lanes of one client address together, and the work without a user of all
// addresses together, run on a bounded part of the threads too, so neither many accounts nor none
// at all can take them. Proven sign-ins run on a bounded part of their own beside the other work
// without a user, as large; the gate queues an account's sign-ins past a small rate as work
// without a user instead (GatewayServer), so that the proven part stays the quicker one.
// Of each of those two parts a few threads are kept for addresses that hold little of it (none
// of its jobs running, few started lately), so that however many addresses keep the rest
// busy, a newcomer's sign-in starts at once instead of after one turn of each.
// An address takes its turns at each kind of work (signed-in, proven sign-ins, without a user)
// apart, so that work of a kind with room never costs it its place where another kind waits.
// Each queue holds the jobs of one lane and kind from one address, and is filed under exactly one
// turn (its address's at its kind), which it records: whatever empties it, a job taken or
// cancelled, takes it out of that turn and no other.
// Each thread makes its own handler (with its own database connections) on first use and keeps
// it; when the handler cannot be made (the database is down), the job gets none and the next
// job tries again. The thread that went idle last is woken first, so a light load keeps to a
// few threads whose caches and database sessions are warm instead of visiting every thread in turn.
#include "GatewayLimits.h"

#include <QByteArray>
#include <QHash>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tamvelo::backend {

class HttpHandler;

// Where a job queues.
struct WorkerLane {
    QByteArray name;       // jobs of one name run in the order they were posted
    QByteArray address;    // the client address the job came from
    bool signedIn = false;  // false: work without a signed-in user (every sign-in among it)
    // Of work without a signed-in user: a sign-in that proved the account its lane names.
    bool deviceSignIn = false;
};

// As HttpLimits: maxWorkersPerLane, maxWorkersPerAddress, processorCores, unprovenWorkerDivisor,
// reservedLightWorkers, lightWorkerStartsPerSecond, lightWorkerStartBurst, lightWorkerWaitWeight.
struct WorkerShares {
    int perLane = HttpLimits().maxWorkersPerLane;
    int perAddress = HttpLimits().maxWorkersPerAddress;
    // The processor cores the pool's threads may run on; 0 when not known. The lanes of one
    // address together, and the work without a user of all addresses together, run on at most
    // half of them (and at least one): every job keeps a database session busy beside its
    // thread, so work holding more workers than that takes most of the processor, and
    // everyone else's requests wait for it even with a worker of their own.
    int cores = 0;
    // Work without a signed-in user runs on at most 1/unprovenDivisor of the threads (at least one),
    // and within the cores' bound; sign-ins proven by a device token on as many of their own, so
    // that neither takes more of the processor with its password checks than the other may.
    int unprovenDivisor = HttpLimits().unprovenWorkerDivisor;
    // Of each of those two shares, the threads that run only jobs of an address holding little
    // of it: none of its jobs of that kind running, and no more started there lately than
    // lightStartBurst at once and lightStartsPerSecond since (a job's wait counting as part of
    // its start, lightWaitWeight times over).
    int reserved = HttpLimits().reservedLightWorkers;
    double lightStartsPerSecond = HttpLimits().lightWorkerStartsPerSecond;
    int lightStartBurst = HttpLimits().lightWorkerStartBurst;
    int lightWaitWeight = HttpLimits().lightWorkerWaitWeight;
};

class HttpWorkerPool {
public:
    using Job = std::function<void(HttpHandler* handler)>;
    // A lane, and the lanes of one address together, run on at most their share of the threads
    // (and always leave one for the others). `nowMs` (a steady clock when empty) times what each
    // address started lately.
    HttpWorkerPool(int threads, WorkerShares shares, std::function<std::unique_ptr<HttpHandler>()> makeHandler,
                   std::function<qint64()> nowMs = {});
    ~HttpWorkerPool();
    // Lets the jobs under way finish and ends the threads; a job posted after is dropped.
    void stop();
    HttpWorkerPool(const HttpWorkerPool&) = delete;
    HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

    // Gives the job's number, for cancel().
    quint64 post(const WorkerLane& lane, Job job);
    // Drops a job that has not started (its client has gone); false when it has, or is no more.
    bool cancel(quint64 job);
    // How many threads wait for work now.
    int idleThreads();

    // For tests of the books alone: a pool with the shares of `threads` threads that starts none
    // of them. The test plays them: startNext() takes the job a free thread would take (without
    // running it) and counts it as running until end().
    struct Stepped {};
    HttpWorkerPool(Stepped, int threads, WorkerShares shares, std::function<qint64()> nowMs = {});
    quint64 startNext();  // 0 when no job may start now
    void end(quint64 job);
    // What stands in the books: turns with waiting jobs, the queues filed under them, waiting jobs.
    struct Books {
        int turns = 0;
        int queues = 0;
        int waiting = 0;
    };
    Books books();

private:
    struct Waiting {
        quint64 id = 0;
        Job job;
        WorkerLane lane;
        qint64 postedMs = 0;
    };
    // The waiting jobs of one lane and kind from one address, and the turn it is filed under
    // while it has any.
    struct Queue {
        QByteArray turn;
        std::deque<Waiting> jobs;
    };
    // One waiting thread: woken on its own, so the pool chooses which one.
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };
    // A queue whose next job may run now: its turn's place in the turns, and its own place in
    // that turn's queues.
    struct Runnable {
        std::deque<QByteArray>::iterator turn;
        std::deque<QByteArray>::iterator queue;
    };
    void run();
    // Under the lock: wakes the thread that went idle last, if any.
    void wakeOne();
    // Who a job takes turns as: its client address, at its kind of work.
    static QByteArray turnOf(const WorkerLane& lane);
    // Under the lock: whether a job of this lane, waiting `waitedMs` so far, may start now,
    // within the shares.
    bool hasRoomFor(const WorkerLane& lane, qint64 waitedMs) const;
    // Under the lock: whether the address holds little of a shared part's kind of work (its
    // turn there), its job's wait so far included, so that the part's reserve may run it.
    bool isLight(const QByteArray& turn, qint64 waitedMs) const;
    // Under the lock: counts a job of that kind started after waiting `waitedMs`, and forgets
    // what has decayed.
    void countStart(const QByteArray& turn, qint64 waitedMs);
    // Under the lock: the first turn, and its first queue in turn, whose next job may run now,
    // if any.
    std::optional<Runnable> nextRunnable();
    // Under the lock: takes that queue's next job, if any, and counts it as running.
    bool takeNext(Waiting& job);
    // Under the lock: counts the job as ended.
    void finish(const WorkerLane& lane);
    // Under the lock: forgets an emptied queue, and takes it out of the turn it is filed under
    // (and that turn out of the turns when it has no other queue).
    void dropQueue(QHash<QByteArray, Queue>::iterator queue);

    std::function<std::unique_ptr<HttpHandler>()> m_makeHandler;
    int m_threadCount;
    int m_maxPerLane;
    int m_maxPerAddress;
    int m_maxUnauthenticated;
    int m_maxDeviceSignIns;
    int m_reservedUnauthenticated;
    int m_reservedDeviceSignIns;
    qint64 m_lightStartMs;  // how long one start counts
    int m_lightStartBurst;
    int m_lightWaitWeight;
    std::function<qint64()> m_nowMs;
    std::mutex m_mutex;
    std::vector<Sleeper*> m_idle;  // the last to go idle at the back
    QHash<QByteArray, Queue> m_queues;  // by kind, lane and address; only queues with jobs
    QHash<quint64, QByteArray> m_waitingIn;  // the queue of each job that has not started
    quint64 m_lastId = 0;
    QHash<QByteArray, int> m_runningPerLane;
    QHash<QByteArray, int> m_runningPerAddress;
    int m_runningUnauthenticated = 0;
    int m_runningDeviceSignIns = 0;
    QHash<QByteArray, int> m_runningPerTurn;
    // Of each turn at a shared part's kind that started a job lately: when its count of starts
    // and waits, which loses one start each m_lightStartMs, is none again. Only those still
    // counting are kept.
    QHash<QByteArray, qint64> m_countedUntil;
    qsizetype m_countedAfterSweep = 0;
    // Turns (addresses at a kind of work) with waiting jobs in the order they are served, and
    // each one's queues likewise: a turn is one however many lanes it has.
    std::deque<QByteArray> m_turns;
    QHash<QByteArray, std::deque<QByteArray>> m_queueTurns;
    QHash<quint64, WorkerLane> m_steppedRunning;  // of a stepped pool: what startNext() took
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tamvelo::backend
