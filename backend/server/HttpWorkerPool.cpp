#include "HttpWorkerPool.h"

#include "HttpServer.h"

#include <algorithm>

namespace tamvelo::backend {

HttpWorkerPool::HttpWorkerPool(int threads, WorkerShares shares, std::function<std::unique_ptr<HttpHandler>()> makeHandler)
    : m_makeHandler(std::move(makeHandler)) {
    threads = std::max(1, threads);
    const int allButOne = std::max(1, threads - 1);
    const auto withinCores = [&](int share) { return shares.cores > 0 ? std::min(share, shares.cores / 2) : share; };
    m_maxPerAddress = std::clamp(withinCores(shares.perAddress), 1, allButOne);
    m_maxPerLane = std::clamp(shares.perLane, 1, m_maxPerAddress);
    m_maxUnauthenticated = std::max(1, withinCores(threads / kUnauthenticatedDivisor));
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

namespace {

QByteArray queueKey(const WorkerLane& lane) { return lane.name + '\n' + lane.address; }

}  // namespace

quint64 HttpWorkerPool::post(const WorkerLane& lane, Job job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return 0;
    const QByteArray key = queueKey(lane);
    Queue& queue = m_queues[key];
    if (queue.empty()) {
        std::deque<QByteArray>& turns = m_addressTurns[lane.address];
        if (turns.empty()) m_turns.push_back(lane.address);
        turns.push_back(key);
    }
    const quint64 id = ++m_lastId;
    queue.push_back({id, std::move(job), lane.name, lane.address, lane.signedIn});
    m_waitingIn.insert(id, key);
    // A job its shares hold back runs when one of the jobs holding them ends, on that job's
    // thread: waking another for it would only put that one back to sleep.
    if (hasRoomFor(lane.name, lane.address, lane.signedIn)) wakeOne();
    return id;
}

bool HttpWorkerPool::cancel(quint64 id) {
    Waiting dropped;  // what the job holds goes after the lock
    std::lock_guard lock(m_mutex);
    const QByteArray key = m_waitingIn.take(id);
    if (key.isNull()) return false;
    Queue& queue = m_queues[key];
    const auto it = std::find_if(queue.begin(), queue.end(), [id](const Waiting& w) { return w.id == id; });
    if (it == queue.end()) return false;
    dropped = std::move(*it);
    queue.erase(it);
    if (queue.empty()) dropQueue(key, dropped.address);
    return true;
}

void HttpWorkerPool::dropQueue(const QByteArray& key, const QByteArray& address) {
    m_queues.remove(key);
    const auto turns = m_addressTurns.find(address);
    if (turns == m_addressTurns.end()) return;
    turns->erase(std::find(turns->begin(), turns->end(), key));
    if (!turns->empty()) return;
    m_addressTurns.erase(turns);
    m_turns.erase(std::find(m_turns.begin(), m_turns.end(), address));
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

bool HttpWorkerPool::hasRoomFor(const QByteArray& lane, const QByteArray& address, bool signedIn) const {
    return m_runningPerLane.value(lane) < m_maxPerLane && m_runningPerAddress.value(address) < m_maxPerAddress &&
           (signedIn || m_runningUnauthenticated < m_maxUnauthenticated);
}

std::optional<HttpWorkerPool::Runnable> HttpWorkerPool::nextRunnable() {
    for (auto address = m_turns.begin(); address != m_turns.end(); ++address) {
        if (m_runningPerAddress.value(*address) >= m_maxPerAddress) continue;
        std::deque<QByteArray>& turns = m_addressTurns[*address];
        for (auto queue = turns.begin(); queue != turns.end(); ++queue) {
            const Waiting& next = m_queues[*queue].front();
            if (hasRoomFor(next.lane, next.address, next.signedIn)) return Runnable{address, queue};
        }
    }
    return std::nullopt;
}

bool HttpWorkerPool::takeNext(Waiting& job) {
    const std::optional<Runnable> runnable = nextRunnable();
    if (!runnable) return false;
    const QByteArray address = *runnable->address;
    const QByteArray key = *runnable->queue;
    Queue& queue = m_queues[key];
    job = std::move(queue.front());
    queue.pop_front();
    m_waitingIn.remove(job.id);
    ++m_runningPerLane[job.lane];
    ++m_runningPerAddress[job.address];
    if (!job.signedIn) ++m_runningUnauthenticated;
    // What has more to do waits for its next turn behind the others: the queue within its
    // address, the address among all.
    std::deque<QByteArray>& turns = m_addressTurns[address];
    turns.erase(runnable->queue);
    if (queue.empty()) m_queues.remove(key);
    else turns.push_back(key);
    m_turns.erase(runnable->address);
    if (turns.empty()) m_addressTurns.remove(address);
    else m_turns.push_back(address);
    return true;
}

void HttpWorkerPool::finish(const Waiting& job) {
    if (--m_runningPerLane[job.lane] <= 0) m_runningPerLane.remove(job.lane);
    if (--m_runningPerAddress[job.address] <= 0) m_runningPerAddress.remove(job.address);
    if (!job.signedIn) --m_runningUnauthenticated;
}

void HttpWorkerPool::run() {
    std::unique_ptr<HttpHandler> handler;
    Sleeper sleeper;
    while (true) {
        Waiting job;
        {
            std::unique_lock lock(m_mutex);
            while (!m_stopping && !takeNext(job)) {
                sleeper.woken = false;
                m_idle.push_back(&sleeper);
                sleeper.wake.wait(lock, [&] { return sleeper.woken; });
            }
            if (m_stopping) return;
            // The job that ended before this one may have let jobs of several lanes run (its
            // lane's, its address's, one more without a user): this thread takes one, another the next.
            if (nextRunnable()) wakeOne();
        }
        if (!handler) {
            try {
                handler = m_makeHandler();
            } catch (const std::exception&) {
                handler.reset();
            }
        }
        job.job(handler.get());
        job.job = nullptr;  // what the job held goes before the next
        std::lock_guard lock(m_mutex);
        finish(job);
    }
}

}  // namespace tamvelo::backend
