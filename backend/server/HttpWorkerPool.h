#pragma once
// A fixed set of worker threads. Jobs come in lanes (one per signed-in user, and one per client
// address for work without a user): the lanes take turns, and one lane never runs on every
// thread at once, so one user's many or slow requests cannot hold up another user's. The lanes
// of one client address together, and the work without a user of all addresses together, run
// on a bounded part of the threads too, so neither many accounts nor none at all can take them.
// Each thread makes its own handler (with its own database connections) on first use and keeps
// it; when the handler cannot be made (the database is down), the job gets none and the next
// job tries again. The thread that went idle last is woken first, so a light load keeps to a
// few threads whose caches and database sessions are warm instead of visiting every thread in turn.
#include <QByteArray>
#include <QHash>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tamvelo::backend {

class HttpHandler;

// Where a job queues.
struct WorkerLane {
    QByteArray name;       // jobs of one name run in the order they were posted
    QByteArray address;    // the client address the job came from
    bool signedIn = false;  // false: work without a signed-in user
};

struct WorkerShares {
    int perLane = 2;
    int perAddress = 8;
};

class HttpWorkerPool {
public:
    using Job = std::function<void(HttpHandler* handler)>;
    // Work without a signed-in user runs on at most this part of the threads (and at least one).
    static constexpr int kUnauthenticatedDivisor = 4;

    // A lane, and the lanes of one address together, run on at most their share of the threads
    // (and always leave one for the others).
    HttpWorkerPool(int threads, WorkerShares shares, std::function<std::unique_ptr<HttpHandler>()> makeHandler);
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

private:
    struct Waiting {
        quint64 id = 0;
        Job job;
        QByteArray address;
        bool signedIn = false;
    };
    struct Lane {
        std::deque<Waiting> jobs;
        int running = 0;
    };
    // One waiting thread: woken on its own, so the pool chooses which one.
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };
    void run();
    // Under the lock: wakes the thread that went idle last, if any.
    void wakeOne();
    // Under the lock: the first lane in turn whose next job may run now, or the end.
    std::deque<QByteArray>::iterator nextRunnable();
    // Under the lock: takes that lane's next job, if any, and counts it as running.
    bool takeNext(Waiting& job, QByteArray& lane);
    // Under the lock: counts the job of `lane` as ended.
    void finish(const QByteArray& lane, const Waiting& job);

    std::function<std::unique_ptr<HttpHandler>()> m_makeHandler;
    int m_maxPerLane;
    int m_maxPerAddress;
    int m_maxUnauthenticated;
    std::mutex m_mutex;
    std::vector<Sleeper*> m_idle;  // the last to go idle at the back
    QHash<QByteArray, Lane> m_lanes;
    QHash<quint64, QByteArray> m_waitingIn;  // the lane of each job that has not started
    quint64 m_lastId = 0;
    QHash<QByteArray, int> m_runningPerAddress;
    int m_runningUnauthenticated = 0;
    std::deque<QByteArray> m_turns;  // lanes with waiting jobs, in the order they are served
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tamvelo::backend
