#pragma once
// The one owner of the program's background threads. Every pool job and long job (drawing an
// import's pages, sealing and reading cache files, reading thumbnails, unpacking an update)
// runs on one of its pools, never on Qt's global pool: Qt deletes that pool with the
// application object, and a job that reaches for it afterwards crashes. At quit (and at
// sign-out) the owner asks long jobs to stop, waits a bounded time for what is running, and
// at quit takes no new long job; it is destroyed, waiting for the last short jobs, before the
// application object. The program makes one in main; `shared` gives it to the code that starts
// work. Pools are thread-safe; stop and drain are for the GUI thread.
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <memory>

namespace tamvelo {

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStopBound{10000};
    // Read often by a long job: once true, it ends as soon as it can.
    using StopFlag = std::shared_ptr<const std::atomic<bool>>;

    // The program's owner. Where none was made (a test program) one is made on first use and
    // goes with the application object.
    static BackgroundWork& shared();

    // The first one made becomes `shared` until it is destroyed.
    explicit BackgroundWork(QObject* parent = nullptr);
    // Stops, then waits for every job still running.
    ~BackgroundWork() override;

    // Short jobs, one piece each: encoding a picture, reading or sealing one file.
    QThreadPool& pool() { return m_pool; }
    // Jobs that wait for `pool` jobs (a whole batch); nothing waits on these from `pool`, so
    // the two can never starve each other, whatever the number of cores.
    QThreadPool& batches() { return m_batches; }
    // Long jobs that draw PDF pages; QtPdf draws one page at a time process-wide anyway.
    QThreadPool& rendering() { return m_rendering; }

    // The flag of the long jobs started now.
    StopFlag stopFlag() const { return m_stopFlag; }
    // After stop: no new long job may start.
    bool isStopped() const { return m_stopped; }

    // Sign-out: the long jobs under way are asked to stop and every job is waited for, up to
    // `bound`; new work is taken afterwards.
    void drain(std::chrono::milliseconds bound = kStopBound);
    // Quit: the same, and no new long job starts any more.
    void stop(std::chrono::milliseconds bound = kStopBound);

signals:
    // A wait ran past its bound; the jobs left end before the owner is destroyed.
    void overran();

private:
    void finishRunning(std::chrono::milliseconds bound);

    QThreadPool m_pool;
    QThreadPool m_batches;
    QThreadPool m_rendering;
    std::shared_ptr<std::atomic<bool>> m_stopFlag;
    bool m_stopped = false;
};

}  // namespace tamvelo
