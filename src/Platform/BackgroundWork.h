#pragma once
// The one owner of the program's background threads. Every pool job and long job (drawing an
// import's pages, sealing and reading cache files, reading thumbnails, unpacking an update)
// runs on one of its pools, never on Qt's global pool: Qt deletes that pool with the
// application object, and a job that reaches for it afterwards crashes. The keychain's thread
// is its too. At quit (and at sign-out) the owner asks long jobs to stop, waits a bounded time
// for what is running, and at quit takes no new long job; it is destroyed before the
// application object, waiting (bounded again) for the last jobs and then ending the keychain's
// thread. Every program (the application, each test program and benchmark) makes one in main;
// `shared` gives it to the code that starts work.
// Pools and the keychain's thread are thread-safe; stop and drain are for the GUI thread.
#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace tamvelo {

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStopBound{10000};
    // Read often by a long job: once true, it ends as soon as it can.
    using StopFlag = std::shared_ptr<const std::atomic<bool>>;

    // The program's owner; asking while there is none stops the process.
    static BackgroundWork& shared();

    // The first one made becomes `shared` until it is destroyed. A drain waits up to
    // `stopBound`; the quit (stop, then destruction) waits up to `stopBound` in all, from the
    // stop on.
    explicit BackgroundWork(std::chrono::milliseconds stopBound = kStopBound, QObject* parent = nullptr);
    // Stops, waits for the jobs still running, then ends the keychain's thread, within what is
    // left of the quit's one deadline. A job that still runs after that ignores its stop flag: the pools cannot go under it, nor the
    // application after them, and waiting longer could hang the quit for ever, so the process
    // ends here at once, with status kOverranStatus.
    ~BackgroundWork() override;
    static constexpr int kOverranStatus = 70;

    // Short jobs, one piece each: encoding a picture, reading or sealing one file.
    QThreadPool& pool() { return m_pool; }
    // Jobs that wait for `pool` jobs (a whole batch); nothing waits on these from `pool`, so
    // the two can never starve each other, whatever the number of cores.
    QThreadPool& batches() { return m_batches; }
    // Long jobs that draw PDF pages; QtPdf draws one page at a time process-wide anyway.
    QThreadPool& rendering() { return m_rendering; }

    // Runs `work` on the keychain's thread, started on first use: qtkeychain moves its
    // process-wide job queue on only while the event loop of the thread that started its first
    // job runs, so every job starts on this one thread. `work` is given the object that lives
    // there; jobs made its children go with it when the thread ends. False, and `work` dropped
    // unrun, once the owner is going; work still queued then is dropped unrun too.
    bool runOnKeychainThread(std::function<void(QObject& context)> work);

    // The flag of the long jobs started now.
    StopFlag stopFlag() const { return m_stopFlag; }
    // After stop: no new long job may start.
    bool isStopped() const { return m_stopped; }

    // Sign-out: the long jobs under way are asked to stop and every job is waited for, up to
    // the bound; new work is taken afterwards.
    void drain();
    // Quit: the same, and no new long job starts any more.
    void stop();

signals:
    // A wait ran past its bound; at quit the owner's end then ends the process at once.
    void overran();

private:
    // Stops taking long jobs; the quit's one deadline, started by the first call.
    QDeadlineTimer startTeardown();
    // Whether every job ended by `deadline`.
    bool finishRunning(const QDeadlineTimer& deadline);
    // Whether the keychain's thread (if it was started) ended by `deadline`.
    bool endKeychainThread(const QDeadlineTimer& deadline);

    const std::chrono::milliseconds m_stopBound;
    QDeadlineTimer m_teardown;

    QThreadPool m_pool;
    QThreadPool m_batches;
    QThreadPool m_rendering;
    std::shared_ptr<std::atomic<bool>> m_stopFlag;
    bool m_stopped = false;
    QMutex m_keychainLock;
    QThread* m_keychainThread = nullptr;   // deleted once it has ended
    QObject* m_keychainContext = nullptr;  // lives on m_keychainThread; goes as it ends
    bool m_keychainClosed = false;
};

}  // namespace tamvelo
