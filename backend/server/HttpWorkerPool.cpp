#include "HttpWorkerPool.h"

#include "HttpServer.h"

#include <algorithm>

namespace tamvelo::backend {

HttpWorkerPool::HttpWorkerPool(int threads, int maxPerLane, std::function<std::unique_ptr<HttpHandler>()> makeHandler)
    : m_makeHandler(std::move(makeHandler)) {
    threads = std::max(1, threads);
    m_maxPerLane = std::clamp(maxPerLane, 1, std::max(1, threads - 1));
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

void HttpWorkerPool::post(const QByteArray& lane, Job job) {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    Lane& entry = m_lanes[lane];
    if (entry.jobs.empty()) m_turns.push_back(lane);
    entry.jobs.push_back(std::move(job));
    wakeOne();
}

void HttpWorkerPool::wakeOne() {
    if (m_idle.empty()) return;
    Sleeper* sleeper = m_idle.back();
    m_idle.pop_back();
    sleeper->woken = true;
    sleeper->wake.notify_one();
}

bool HttpWorkerPool::takeNext(Job& job, QByteArray& lane) {
    for (auto it = m_turns.begin(); it != m_turns.end(); ++it) {
        Lane& entry = m_lanes[*it];
        if (entry.running >= m_maxPerLane) continue;
        lane = *it;
        m_turns.erase(it);
        job = std::move(entry.jobs.front());
        entry.jobs.pop_front();
        ++entry.running;
        // A lane with more to do waits for its next turn behind the others.
        if (!entry.jobs.empty()) m_turns.push_back(lane);
        return true;
    }
    return false;
}

void HttpWorkerPool::run() {
    std::unique_ptr<HttpHandler> handler;
    Sleeper sleeper;
    while (true) {
        Job job;
        QByteArray lane;
        {
            std::unique_lock lock(m_mutex);
            while (!m_stopping && !takeNext(job, lane)) {
                sleeper.woken = false;
                m_idle.push_back(&sleeper);
                sleeper.wake.wait(lock, [&] { return sleeper.woken; });
            }
            if (m_stopping) return;
        }
        if (!handler) {
            try {
                handler = m_makeHandler();
            } catch (const std::exception&) {
                handler.reset();
            }
        }
        job(handler.get());
        std::lock_guard lock(m_mutex);
        Lane& entry = m_lanes[lane];
        --entry.running;
        if (entry.running == 0 && entry.jobs.empty()) m_lanes.remove(lane);
        // No other thread needs waking: a job that this one's end lets run is this thread's
        // next, and every other job that can run woke a thread when it came.
    }
}

}  // namespace tamvelo::backend
