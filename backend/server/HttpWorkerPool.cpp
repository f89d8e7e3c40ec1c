#include "HttpWorkerPool.h"

#include "HttpServer.h"

#include <algorithm>

namespace tamvelo::backend {

HttpWorkerPool::HttpWorkerPool(int threads, WorkerShares shares, std::function<std::unique_ptr<HttpHandler>()> makeHandler)
    : m_makeHandler(std::move(makeHandler)) {
    threads = std::max(1, threads);
    const int allButOne = std::max(1, threads - 1);
    m_maxPerAddress = std::clamp(shares.perAddress, 1, allButOne);
    m_maxPerLane = std::clamp(shares.perLane, 1, m_maxPerAddress);
    m_maxUnauthenticated = std::max(1, threads / kUnauthenticatedDivisor);
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
}

HttpWorkerPool::~HttpWorkerPool() { stop(); }

void HttpWorkerPool::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        while (!m_idle.empty()) wakeOne();
    }
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

quint64 HttpWorkerPool::post(const WorkerLane& lane, Job job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return 0;
    Lane& entry = m_lanes[lane.name];
    if (entry.jobs.empty()) m_turns.push_back(lane.name);
    const quint64 id = ++m_lastId;
    entry.jobs.push_back({id, std::move(job), lane.address, lane.signedIn});
    m_waitingIn.insert(id, lane.name);
    wakeOne();
    return id;
}

bool HttpWorkerPool::cancel(quint64 id) {
    Waiting dropped;  // what the job holds goes after the lock
    std::lock_guard lock(m_mutex);
    const QByteArray lane = m_waitingIn.take(id);
    if (lane.isNull()) return false;
    Lane& entry = m_lanes[lane];
    const auto it = std::find_if(entry.jobs.begin(), entry.jobs.end(), [id](const Waiting& w) { return w.id == id; });
    if (it == entry.jobs.end()) return false;
    dropped = std::move(*it);
    entry.jobs.erase(it);
    if (entry.jobs.empty()) {
        m_turns.erase(std::find(m_turns.begin(), m_turns.end(), lane));
        if (entry.running == 0) m_lanes.remove(lane);
    }
    return true;
}

int HttpWorkerPool::idleThreads() {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_idle.size());
}

void HttpWorkerPool::wakeOne() {
    if (m_idle.empty()) return;
    Sleeper* sleeper = m_idle.back();
    m_idle.pop_back();
    sleeper->woken = true;
    sleeper->wake.notify_one();
}

std::deque<QByteArray>::iterator HttpWorkerPool::nextRunnable() {
    return std::find_if(m_turns.begin(), m_turns.end(), [this](const QByteArray& name) {
        const Lane& lane = m_lanes[name];
        const Waiting& next = lane.jobs.front();
        return lane.running < m_maxPerLane && m_runningPerAddress.value(next.address) < m_maxPerAddress &&
               (next.signedIn || m_runningUnauthenticated < m_maxUnauthenticated);
    });
}

bool HttpWorkerPool::takeNext(Waiting& job, QByteArray& lane) {
    const auto it = nextRunnable();
    if (it == m_turns.end()) return false;
    lane = *it;
    m_turns.erase(it);
    Lane& entry = m_lanes[lane];
    job = std::move(entry.jobs.front());
    entry.jobs.pop_front();
    m_waitingIn.remove(job.id);
    ++entry.running;
    ++m_runningPerAddress[job.address];
    if (!job.signedIn) ++m_runningUnauthenticated;
    // A lane with more to do waits for its next turn behind the others.
    if (!entry.jobs.empty()) m_turns.push_back(lane);
    return true;
}

void HttpWorkerPool::finish(const QByteArray& lane, const Waiting& job) {
    Lane& entry = m_lanes[lane];
    --entry.running;
    if (entry.running == 0 && entry.jobs.empty()) m_lanes.remove(lane);
    if (--m_runningPerAddress[job.address] <= 0) m_runningPerAddress.remove(job.address);
    if (!job.signedIn) --m_runningUnauthenticated;
}

void HttpWorkerPool::run() {
    std::unique_ptr<HttpHandler> handler;
    Sleeper sleeper;
    while (true) {
        Waiting job;
        QByteArray lane;
        {
            std::unique_lock lock(m_mutex);
            while (!m_stopping && !takeNext(job, lane)) {
                sleeper.woken = false;
                m_idle.push_back(&sleeper);
                sleeper.wake.wait(lock, [&] { return sleeper.woken; });
            }
            if (m_stopping) return;
            // The job that ended before this one may have let jobs of several lanes run (its
            // lane's, its address's, one more without a user): this thread takes one, another the next.
            if (nextRunnable() != m_turns.end()) wakeOne();
        }
        if (!handler) {
            try {
                handler = m_makeHandler();
            } catch (const std::exception&) {
                handler.reset();
            }
        }
        job.job(handler.get());
        std::lock_guard lock(m_mutex);
        finish(lane, job);
    }
}

}  // namespace tamvelo::backend
