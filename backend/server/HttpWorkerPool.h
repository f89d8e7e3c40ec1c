#pragma once
// A fixed set of worker threads. Jobs come in lanes (one per user): the lanes take turns, and
// one lane never runs on every thread at once, so one user's many or slow requests cannot
// hold up another user's. Each thread makes its own handler (with its own database
// connections) on first use and keeps it; when the handler cannot be made (the database is
// down), the job gets none and the next job tries again. The thread that went idle last is
// woken first, so a light load keeps to a few threads whose caches and database sessions are
// warm instead of visiting every thread in turn.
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

class HttpWorkerPool {
public:
    using Job = std::function<void(HttpHandler* handler)>;

    // A lane runs on at most `maxPerLane` threads at once (and always leaves one for the others).
    HttpWorkerPool(int threads, int maxPerLane, std::function<std::unique_ptr<HttpHandler>()> makeHandler);
    ~HttpWorkerPool();
    // Lets the jobs under way finish and ends the threads; a job posted after is dropped.
    void stop();
    HttpWorkerPool(const HttpWorkerPool&) = delete;
    HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

    // Jobs of one lane run in the order they were posted.
    void post(const QByteArray& lane, Job job);

private:
    struct Lane {
        std::deque<Job> jobs;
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
    // Under the lock: the next job of the first lane in turn that may run one, if any.
    bool takeNext(Job& job, QByteArray& lane);

    std::function<std::unique_ptr<HttpHandler>()> m_makeHandler;
    int m_maxPerLane;
    std::mutex m_mutex;
    std::vector<Sleeper*> m_idle;  // the last to go idle at the back
    QHash<QByteArray, Lane> m_lanes;
    std::deque<QByteArray> m_turns;  // lanes with waiting jobs, in the order they are served
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tamvelo::backend
