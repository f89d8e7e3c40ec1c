#include "HttpWorkerPool.h"

#include "HttpServer.h"

#include <algorithm>
#include <chrono>

namespace tamvelo::backend {

namespace {

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

HttpWorkerPool::HttpWorkerPool(Stepped, int threads, WorkerShares shares, std::function<qint64()> nowMs)
    : m_threadCount(std::max(1, threads)), m_nowMs(nowMs ? std::move(nowMs) : steadyMs) {
    const int allButOne = std::max(1, m_threadCount - 1);
    const auto withinCores = [&](int share) { return shares.cores > 0 ? std::min(share, shares.cores / 2) : share; };
    m_maxPerAddress = std::clamp(withinCores(shares.perAddress), 1, allButOne);
    m_maxPerLane = std::clamp(shares.perLane, 1, m_maxPerAddress);
    m_maxUnauthenticated = std::max(1, withinCores(m_threadCount / std::max(1, shares.unprovenDivisor)));
    m_maxDeviceSignIns = m_maxUnauthenticated;
    // Each of those two parts keeps `reserved` of its threads for light addresses: none of their
    // jobs of that kind running, and fewer than lightStartBurst starts there still counted, each
    // counted for 1 / lightStartsPerSecond. Addresses that send again as soon as they are
    // answered are heavy and share the rest in turns, so a newcomer starts on the reserve at once
    // instead of after one turn of each. A job's wait counts too, waitWeight times over, as more
    // time of its start (its job waiting now as it waits): a queue is room its address holds. So
    // however many addresses share the rest, each waiting the longer for its turn the fewer turns
    // it gets, none grows light by it; and light addresses that crowd the reserve, as a flood's
    // do when it begins all at once, leave it after a wait of (burst - 1) / rate / waitWeight =
    // 0.4 s, so a newcomer after them waits no longer.
    // An attacker spreading over 64 addresses and keeping each one light starts at most
    // 64 x 0.25 = 16 a second there; at about 50 ms of password check each that is 0.8 of a
    // thread, under half the reserve of two (and a fifth of the part's four, which light jobs
    // may also use while nobody heavy holds them), so a newcomer still seldom waits. What it can
    // still do is send every address's burst at one moment: a newcomer just after it waits until
    // those ahead of it have waited 0.4 s (or started), and the attacker's addresses, heavy then,
    // are light again only (burst + 1) / rate = 12 s after their last start, since a count caps
    // at twice the burst: at most 0.4 s in each 12. A reserve that hid even that would need about
    // 40 threads (128 checks within 150 ms), past any cores' bound; so the lightness makes them
    // pay instead. The reserve always leaves a thread for the rest, so on few cores (a part of
    // one thread) there is none.
    m_reservedUnauthenticated = std::clamp(shares.reserved, 0, m_maxUnauthenticated - 1);
    m_reservedDeviceSignIns = std::clamp(shares.reserved, 0, m_maxDeviceSignIns - 1);
    m_lightStartMs = std::max<qint64>(1, qint64(1000.0 / std::max(shares.lightStartsPerSecond, 0.001)));
    m_lightStartBurst = std::max(1, shares.lightStartBurst);
    m_lightWaitWeight = std::max(1, shares.lightWaitWeight);
}

HttpWorkerPool::HttpWorkerPool(int threads, WorkerShares shares, std::function<std::unique_ptr<HttpHandler>()> makeHandler,
                               std::function<qint64()> nowMs)
    : HttpWorkerPool(Stepped{}, threads, shares, std::move(nowMs)) {
    m_makeHandler = std::move(makeHandler);
    for (int i = 0; i < m_threadCount; ++i) m_threads.emplace_back([this] { run(); });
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

// The kinds of work, each with shares of its own: a signed-in user's, a proven sign-in, work
// without a user.
char kindOf(const WorkerLane& lane) { return lane.signedIn ? 's' : lane.deviceSignIn ? 'd' : 'u'; }

// Jobs of different kinds never share a queue: a queue's first job stands for all of it.
QByteArray queueKey(const WorkerLane& lane) { return kindOf(lane) + lane.name + '\n' + lane.address; }

}  // namespace

QByteArray HttpWorkerPool::turnOf(const WorkerLane& lane) {
    // Accounts cost nothing to make, addresses do: one address takes one turn however many
    // accounts it brings. Its turns at each kind of work are apart, so that its jobs of a kind
    // whose share has room (a signed-in user's reads) never send it behind the others where the
    // share is full (its sign-ins among strangers').
    return kindOf(lane) + lane.address;
}

quint64 HttpWorkerPool::post(const WorkerLane& lane, Job job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return 0;
    const QByteArray key = queueKey(lane);
    Queue& queue = m_queues[key];
    if (queue.jobs.empty()) {
        queue.turn = turnOf(lane);
        std::deque<QByteArray>& queues = m_queueTurns[queue.turn];
        if (queues.empty()) m_turns.push_back(queue.turn);
        queues.push_back(key);
    }
    const quint64 id = ++m_lastId;
    queue.jobs.push_back({id, std::move(job), lane, m_nowMs()});
    m_waitingIn.insert(id, key);
    // A job its shares hold back runs when one of the jobs holding them ends, on that job's
    // thread: waking another for it would only put that one back to sleep.
    if (hasRoomFor(lane, 0)) wakeOne();
    return id;
}

bool HttpWorkerPool::cancel(quint64 id) {
    Waiting dropped;  // what the job holds goes after the lock
    std::lock_guard lock(m_mutex);
    const QByteArray key = m_waitingIn.take(id);
    if (key.isNull()) return false;
    const auto queue = m_queues.find(key);
    if (queue == m_queues.end()) return false;
    std::deque<Waiting>& jobs = queue->jobs;
    const auto it = std::find_if(jobs.begin(), jobs.end(), [id](const Waiting& w) { return w.id == id; });
    if (it == jobs.end()) return false;
    dropped = std::move(*it);
    jobs.erase(it);
    if (jobs.empty()) dropQueue(queue);
    return true;
}

void HttpWorkerPool::dropQueue(QHash<QByteArray, Queue>::iterator queue) {
    const QByteArray key = queue.key();
    const QByteArray turn = queue->turn;
    m_queues.erase(queue);
    const auto queues = m_queueTurns.find(turn);
    if (queues == m_queueTurns.end()) return;
    queues->erase(std::remove(queues->begin(), queues->end(), key), queues->end());
    if (!queues->empty()) return;
    m_queueTurns.erase(queues);
    m_turns.erase(std::remove(m_turns.begin(), m_turns.end(), turn), m_turns.end());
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

bool HttpWorkerPool::hasRoomFor(const WorkerLane& lane, qint64 waitedMs) const {
    if (m_runningPerLane.value(lane.name) >= m_maxPerLane || m_runningPerAddress.value(lane.address) >= m_maxPerAddress)
        return false;
    if (lane.signedIn) return true;
    const int running = lane.deviceSignIn ? m_runningDeviceSignIns : m_runningUnauthenticated;
    const int share = lane.deviceSignIn ? m_maxDeviceSignIns : m_maxUnauthenticated;
    const int reserved = lane.deviceSignIn ? m_reservedDeviceSignIns : m_reservedUnauthenticated;
    // A waiting job never grows light by waiting (its wait counts faster than its address's count decays),
    // so none that this refuses now needs a thread woken for it later.
    return running < share - reserved || (running < share && isLight(turnOf(lane), waitedMs));
}

bool HttpWorkerPool::isLight(const QByteArray& turn, qint64 waitedMs) const {
    if (m_runningPerTurn.contains(turn)) return false;
    const qint64 now = m_nowMs();
    const qint64 counted = std::max<qint64>(0, m_countedUntil.value(turn, now) - now);
    return counted + m_lightWaitWeight * waitedMs <= (m_lightStartBurst - 1) * m_lightStartMs;
}

void HttpWorkerPool::countStart(const QByteArray& turn, qint64 waitedMs) {
    const qint64 now = m_nowMs();
    qint64& until = m_countedUntil[turn];
    until = std::min(std::max(until, now) + m_lightStartMs + m_lightWaitWeight * std::max<qint64>(0, waitedMs),
                     now + 2 * m_lightStartBurst * m_lightStartMs);
    // What has decayed is forgotten each time the count of turns has doubled: as many turns
    // stay as started jobs within the longest count.
    if (m_countedUntil.size() <= 2 * m_countedAfterSweep + 64) return;
    for (auto it = m_countedUntil.begin(); it != m_countedUntil.end();) it = *it <= now ? m_countedUntil.erase(it) : ++it;
    m_countedAfterSweep = m_countedUntil.size();
}

std::optional<HttpWorkerPool::Runnable> HttpWorkerPool::nextRunnable() {
    for (auto turn = m_turns.begin(); turn != m_turns.end(); ++turn) {
        std::deque<QByteArray>& queues = m_queueTurns[*turn];
        for (auto queue = queues.begin(); queue != queues.end(); ++queue) {
            const Waiting& next = m_queues.constFind(*queue)->jobs.front();
            if (hasRoomFor(next.lane, m_nowMs() - next.postedMs)) return Runnable{turn, queue};
        }
    }
    return std::nullopt;
}

bool HttpWorkerPool::takeNext(Waiting& job) {
    const std::optional<Runnable> runnable = nextRunnable();
    if (!runnable) return false;
    const QByteArray turn = *runnable->turn;
    const QByteArray key = *runnable->queue;
    const auto queue = m_queues.find(key);
    job = std::move(queue->jobs.front());
    queue->jobs.pop_front();
    m_waitingIn.remove(job.id);
    ++m_runningPerLane[job.lane.name];
    ++m_runningPerAddress[job.lane.address];
    if (job.lane.deviceSignIn) ++m_runningDeviceSignIns;
    else if (!job.lane.signedIn) ++m_runningUnauthenticated;
    ++m_runningPerTurn[turn];
    if (!job.lane.signedIn) countStart(turn, m_nowMs() - job.postedMs);
    // What has more to do waits for its next turn behind the others: the queue within its
    // turn, the turn among all.
    std::deque<QByteArray>& queues = m_queueTurns[turn];
    queues.erase(runnable->queue);
    if (queue->jobs.empty()) m_queues.erase(queue);
    else queues.push_back(key);
    m_turns.erase(runnable->turn);
    if (queues.empty()) m_queueTurns.remove(turn);
    else m_turns.push_back(turn);
    return true;
}

void HttpWorkerPool::finish(const WorkerLane& lane) {
    if (--m_runningPerLane[lane.name] <= 0) m_runningPerLane.remove(lane.name);
    if (--m_runningPerAddress[lane.address] <= 0) m_runningPerAddress.remove(lane.address);
    if (lane.deviceSignIn) --m_runningDeviceSignIns;
    else if (!lane.signedIn) --m_runningUnauthenticated;
    const QByteArray turn = turnOf(lane);
    if (--m_runningPerTurn[turn] <= 0) m_runningPerTurn.remove(turn);
}

quint64 HttpWorkerPool::startNext() {
    Waiting job;
    std::lock_guard lock(m_mutex);
    if (!takeNext(job)) return 0;
    m_steppedRunning.insert(job.id, job.lane);
    return job.id;
}

void HttpWorkerPool::end(quint64 job) {
    std::lock_guard lock(m_mutex);
    const auto running = m_steppedRunning.find(job);
    if (running == m_steppedRunning.end()) return;
    finish(*running);
    m_steppedRunning.erase(running);
}

HttpWorkerPool::Books HttpWorkerPool::books() {
    std::lock_guard lock(m_mutex);
    Books books;
    books.turns = int(m_turns.size());
    for (const std::deque<QByteArray>& queues : std::as_const(m_queueTurns)) books.queues += int(queues.size());
    books.waiting = int(m_waitingIn.size());
    return books;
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
        finish(job.lane);
    }
}

}  // namespace tamvelo::backend
