#include "HttpBodyDisk.h"

#include <QFile>

#include <unistd.h>

namespace tamvelo::backend {

HttpBodyDisk::HttpBodyDisk() : m_thread([this] { run(); }) {}

HttpBodyDisk::~HttpBodyDisk() {
    stopSyncs();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void HttpBodyDisk::sync(const QByteArray& address, int descriptor, std::function<void()> done) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_syncsStopped) {
            std::deque<Sync>& waiting = m_syncs[address];
            if (waiting.empty()) m_turns.push_back(address);
            waiting.push_back({descriptor, std::move(done)});
            m_wake.notify_one();
            return;
        }
    }
    ::close(descriptor);
}

void HttpBodyDisk::remove(QString path) {
    std::lock_guard lock(m_mutex);
    m_removals.push_back(std::move(path));
    m_wake.notify_one();
}

void HttpBodyDisk::stopSyncs() {
    std::unique_lock lock(m_mutex);
    m_syncsStopped = true;
    for (const std::deque<Sync>& waiting : std::as_const(m_syncs))
        for (const Sync& sync : waiting) ::close(sync.descriptor);
    m_syncs.clear();
    m_turns.clear();
    m_syncEnded.wait(lock, [this] { return !m_syncing; });
}

void HttpBodyDisk::run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_removals.empty() || !m_turns.empty(); });
        if (m_stopping && m_removals.empty()) return;
        // A removal and a sync by turns, so that neither kind waits for all of the other.
        if (!m_removals.empty()) {
            const QString path = std::move(m_removals.front());
            m_removals.pop_front();
            lock.unlock();
            QFile::remove(path);
            lock.lock();
        }
        if (m_turns.empty()) continue;
        // The first address's oldest sync; the address, with more to do, waits behind the others.
        const QByteArray address = m_turns.front();
        m_turns.pop_front();
        std::deque<Sync>& waiting = m_syncs[address];
        Sync sync = std::move(waiting.front());
        waiting.pop_front();
        if (waiting.empty()) m_syncs.remove(address);
        else m_turns.push_back(address);
        m_syncing = true;
        lock.unlock();
        ::fdatasync(sync.descriptor);
        ::close(sync.descriptor);
        sync.done();
        sync.done = nullptr;
        lock.lock();
        m_syncing = false;
        m_syncEnded.notify_all();
    }
}

}  // namespace tamvelo::backend
