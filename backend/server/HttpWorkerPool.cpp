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
    m_maxUnauthenticated = std::max(1, withinCores(threads / std::max(1, shares.unprovenDivisor)));
    m_maxDeviceSignIns = m_maxUnauthenticated;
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

QByteArray HttpWorkerPool::turnOf(const WorkerLane& lane) {
    // A sign-in's address is anyone's to choose on a network of many: an account whose token is
    // brought from hundreds of them still takes one turn.
    return lane.deviceSignIn ? lane.name : lane.address;
}

quint64 HttpWorkerPool::post(const WorkerLane& lane, Job job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return 0;
    const QByteArray key = queueKey(lane);
    Queue& queue = m_queues[key];
    if (queue.empty()) {
        const QByteArray turn = turnOf(lane);
        std::deque<QByteArray>& turns = m_queueTurns[turn];
        if (turns.empty()) m_turns.push_back(turn);
        turns.push_back(key);
    }
    const quint64 id = ++m_lastId;
    queue.push_back({id, std::move(job), lane});
    m_waitingIn.insert(id, key);
    // A job its shares hold back runs when one of the jobs holding them ends, on that job's
    // thread: waking another for it would only put that one back to sleep.
    if (hasRoomFor(lane)) wakeOne();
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
    if (queue.empty()) dropQueue(key, turnOf(dropped.lane));
    return true;
}

void HttpWorkerPool::dropQueue(const QByteArray& key, const QByteArray& turn) {
    m_queues.remove(key);
    const auto turns = m_queueTurns.find(turn);
    if (turns == m_queueTurns.end()) return;
    turns->erase(std::find(turns->begin(), turns->end(), key));
    if (!turns->empty()) return;
    m_queueTurns.erase(turns);
    m_turns.erase(std::find(m_turns.begin(), m_turns.end(), turn));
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

bool HttpWorkerPool::hasRoomFor(const WorkerLane& lane) const {
    if (m_runningPerLane.value(lane.name) >= m_maxPerLane || m_runningPerAddress.value(lane.address) >= m_maxPerAddress)
        return false;
    if (lane.signedIn) return true;
    return lane.deviceSignIn ? m_runningDeviceSignIns < m_maxDeviceSignIns : m_runningUnauthenticated < m_maxUnauthenticated;
}

std::optional<HttpWorkerPool::Runnable> HttpWorkerPool::nextRunnable() {
    for (auto turn = m_turns.begin(); turn != m_turns.end(); ++turn) {
        // An address at its bound has no queue that may run (an account's turn is never one).
        if (m_runningPerAddress.value(*turn) >= m_maxPerAddress) continue;
        std::deque<QByteArray>& turns = m_queueTurns[*turn];
        for (auto queue = turns.begin(); queue != turns.end(); ++queue) {
            if (hasRoomFor(m_queues[*queue].front().lane)) return Runnable{turn, queue};
        }
    }
    return std::nullopt;
}

bool HttpWorkerPool::takeNext(Waiting& job) {
    const std::optional<Runnable> runnable = nextRunnable();
    if (!runnable) return false;
    const QByteArray turn = *runnable->turn;
    const QByteArray key = *runnable->queue;
    Queue& queue = m_queues[key];
    job = std::move(queue.front());
    queue.pop_front();
    m_waitingIn.remove(job.id);
    ++m_runningPerLane[job.lane.name];
    ++m_runningPerAddress[job.lane.address];
    if (job.lane.deviceSignIn) ++m_runningDeviceSignIns;
    else if (!job.lane.signedIn) ++m_runningUnauthenticated;
    // What has more to do waits for its next turn behind the others: the queue within its
    // turn, the turn among all.
    std::deque<QByteArray>& turns = m_queueTurns[turn];
    turns.erase(runnable->queue);
    if (queue.empty()) m_queues.remove(key);
    else turns.push_back(key);
    m_turns.erase(runnable->turn);
    if (turns.empty()) m_queueTurns.remove(turn);
    else m_turns.push_back(turn);
    return true;
}

void HttpWorkerPool::finish(const Waiting& job) {
    if (--m_runningPerLane[job.lane.name] <= 0) m_runningPerLane.remove(job.lane.name);
    if (--m_runningPerAddress[job.lane.address] <= 0) m_runningPerAddress.remove(job.lane.address);
    if (job.lane.deviceSignIn) --m_runningDeviceSignIns;
    else if (!job.lane.signedIn) --m_runningUnauthenticated;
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
