#pragma once
// The disk work of request bodies that go to files, on a thread of its own, so that the I/O
// threads never wait for the disk. An upload's file is put on disk each time a bounded part more
// of it has come (HttpLimits::uploadSyncBytes), and its connection reads no more of it meanwhile:
// what clients send ahead then waits in their sockets, not as dirty pages that the kernel would
// later write back a gigabyte at a time, in front of every flush on that disk (each commit of
// the database's among them). So the bodies under way hold at most that part each off the disk,
// clients take turns here by address, and a client holding little (a body smaller than the part)
// never waits here at all. Files are removed here too: freeing a file's blocks can wait for the
// disk as well.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tamvelo::backend {

class HttpBodyDisk {
public:
    HttpBodyDisk();
    // Removes the files still to be removed; syncs not begun are dropped.
    ~HttpBodyDisk();
    HttpBodyDisk(const HttpBodyDisk&) = delete;
    HttpBodyDisk& operator=(const HttpBodyDisk&) = delete;

    // Puts what was written to the file open as `descriptor` (which this closes) on disk, in the
    // turn of `address` among the clients with syncs waiting, then calls `done` on this thread.
    void sync(const QByteArray& address, int descriptor, std::function<void()> done);
    // Removes the file at `path`.
    void remove(QString path);
    // Drops the syncs not begun, without their `done`, and waits for the one under way: after
    // this no `done` is called.
    void stopSyncs();

    // Bytes of body files written and not yet put on disk, as the connections tell.
    void addOffDisk(qint64 bytes) { m_offDisk += bytes; }
    qint64 bytesOffDisk() const { return m_offDisk.load(); }

private:
    struct Sync {
        int descriptor = -1;
        std::function<void()> done;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_syncEnded;
    // The waiting syncs of each address, and the addresses in the order they take turns.
    QHash<QByteArray, std::deque<Sync>> m_syncs;
    std::deque<QByteArray> m_turns;
    std::deque<QString> m_removals;
    bool m_syncing = false;
    bool m_syncsStopped = false;
    bool m_stopping = false;
    std::atomic<qint64> m_offDisk{0};
    std::thread m_thread;
};

}  // namespace tamvelo::backend
