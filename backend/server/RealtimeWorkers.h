#pragma once
// Workers of the realtime hub, each a QObject on a thread of its own (its queued calls run
// there). end() deletes each worker on its own thread and then ends and waits for that thread,
// so that nothing a worker posts can come after it.
#include <QString>
#include <QThread>
#include <memory>
#include <vector>

namespace tamvelo::backend {

template <class Worker>
class RealtimeWorkers {
public:
    RealtimeWorkers() = default;
    RealtimeWorkers(const RealtimeWorkers&) = delete;
    RealtimeWorkers& operator=(const RealtimeWorkers&) = delete;
    ~RealtimeWorkers() { end(); }

    // Takes `worker` over and starts its thread.
    Worker* add(Worker* worker, const QString& threadName) {
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(threadName);
        worker->moveToThread(thread.get());
        thread->start();
        m_running.push_back({worker, std::move(thread)});
        return worker;
    }
    size_t size() const { return m_running.size(); }
    Worker* operator[](size_t i) const { return m_running[i].worker; }

    void end() {
        for (Running& running : m_running) {
            QMetaObject::invokeMethod(running.worker, [worker = running.worker] { delete worker; }, Qt::BlockingQueuedConnection);
            running.thread->quit();
            running.thread->wait();
        }
        m_running.clear();
    }

private:
    struct Running {
        Worker* worker;
        std::unique_ptr<QThread> thread;
    };
    std::vector<Running> m_running;
};

}  // namespace tamvelo::backend
