// The body disk's book of syncs: client addresses take turns, each address's syncs in the order
// they came, checked against a plain model on random sequences.
#include "HttpBodyDisk.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>

using tamvelo::backend::HttpBodyDisk;

namespace {

// A gate the disk's thread waits at, inside the `done` of a first sync, while the test files more.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    std::vector<int> done;  // the syncs' numbers, in the order the disk ended them

    void pass() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void awaitEntered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void record(int n) {
        std::lock_guard lock(mutex);
        done.push_back(n);
        changed.notify_all();
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void awaitDone(size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return done.size() >= count; });
    }
};

// The model: addresses take turns in the order each began to wait; one's syncs go in order.
std::vector<int> modelOrder(const std::vector<QByteArray>& addressOf) {
    std::deque<QByteArray> turns;
    std::map<QByteArray, std::deque<int>> waiting;
    for (int n = 0; n < int(addressOf.size()); ++n) {
        if (waiting[addressOf[size_t(n)]].empty()) turns.push_back(addressOf[size_t(n)]);
        waiting[addressOf[size_t(n)]].push_back(n);
    }
    std::vector<int> order;
    while (!turns.empty()) {
        const QByteArray address = turns.front();
        turns.pop_front();
        order.push_back(waiting[address].front());
        waiting[address].pop_front();
        if (!waiting[address].empty()) turns.push_back(address);
    }
    return order;
}

TEST(HttpBodyDiskTest, AddressesTakeTurnsAtTheDisk) {
    // The book is what is checked here, not the disk: a descriptor with nothing to put there.
    const auto descriptor = [] { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); };
    QRandomGenerator random(20261229);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        Gate gate;
        HttpBodyDisk disk;
        // The first sync holds the disk's thread while the others are filed behind it.
        disk.sync("127.0.0.1", descriptor(), [&] { gate.pass(); });
        gate.awaitEntered();
        std::vector<QByteArray> addressOf;
        const int syncs = 1 + int(random.bounded(40));
        const int addresses = 1 + int(random.bounded(6));
        for (int n = 0; n < syncs; ++n) {
            addressOf.push_back("127.0.0." + QByteArray::number(1 + random.bounded(addresses)));
            disk.sync(addressOf.back(), descriptor(), [&gate, n] { gate.record(n); });
        }
        gate.release();
        gate.awaitDone(size_t(syncs));
        EXPECT_EQ(gate.done, modelOrder(addressOf));
    }
}

// Files filed for removal are gone once the disk has stopped, however many were still waiting.
TEST(HttpBodyDiskTest, FilesStillWaitingGoBeforeItStops) {
    std::vector<QString> paths;
    {
        HttpBodyDisk disk;
        for (int i = 0; i < 20; ++i) {
            QTemporaryFile file;
            file.setAutoRemove(false);
            ASSERT_TRUE(file.open());
            paths.push_back(file.fileName());
            disk.remove(file.fileName());
        }
    }
    for (const QString& path : paths) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

}  // namespace
