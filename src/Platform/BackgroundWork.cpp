#include "Platform/BackgroundWork.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

namespace tamvelo {

namespace {

const Logger& workLog() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("BackgroundWork"));
    return logger;
}

QBasicMutex currentLock;
BackgroundWork* current = nullptr;
bool currentIsFallback = false;

void deleteFallback() {
    BackgroundWork* fallback = nullptr;
    {
        QMutexLocker locker(&currentLock);
        if (!currentIsFallback) return;
        fallback = current;
    }
    delete fallback;  // clears `current`
}

}  // namespace

BackgroundWork& BackgroundWork::shared() {
    QMutexLocker locker(&currentLock);
    if (current) return *current;
    // A test program without an owner of its own: this one goes while the application object
    // is being destroyed, before Qt's own pool.
    locker.unlock();
    auto* fallback = new BackgroundWork;
    locker.relock();
    if (current != fallback) {
        locker.unlock();
        delete fallback;  // another thread's came first
        locker.relock();
        return *current;
    }
    currentIsFallback = true;
    // A test program's event loop may end many times: only the application object's end stops it.
    if (QCoreApplication* app = QCoreApplication::instance()) fallback->moveToThread(app->thread());
    qAddPostRoutine(deleteFallback);
    return *fallback;
}

BackgroundWork::BackgroundWork(QObject* parent)
    : QObject(parent), m_stopFlag(std::make_shared<std::atomic<bool>>(false)) {
    m_pool.setObjectName(QStringLiteral("Background jobs"));
    m_pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    m_batches.setObjectName(QStringLiteral("Background batches"));
    m_batches.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    m_rendering.setObjectName(QStringLiteral("Page rendering"));
    m_rendering.setMaxThreadCount(1);
    QMutexLocker locker(&currentLock);
    if (!current) current = this;
}

BackgroundWork::~BackgroundWork() {
    stop();
    // Whatever ran past the bound ends here, before the pools (and the application) go.
    m_rendering.waitForDone();
    m_batches.waitForDone();
    m_pool.waitForDone();
    QMutexLocker locker(&currentLock);
    if (current == this) {
        current = nullptr;
        currentIsFallback = false;
    }
}

void BackgroundWork::drain(std::chrono::milliseconds bound) {
    finishRunning(bound);
    if (!m_stopped) m_stopFlag = std::make_shared<std::atomic<bool>>(false);
}

void BackgroundWork::stop(std::chrono::milliseconds bound) {
    m_stopped = true;
    finishRunning(bound);
}

void BackgroundWork::finishRunning(std::chrono::milliseconds bound) {
    m_stopFlag->store(true);
    const QDeadlineTimer deadline(bound);
    // Long jobs feed batches and short jobs, and batches feed short jobs: each pool is waited
    // for once those that feed it are done.
    bool done = true;
    for (QThreadPool* pool : {&m_rendering, &m_batches, &m_pool})
        done = pool->waitForDone(int(qMax<qint64>(0, deadline.remainingTime()))) && done;
    if (done) return;
    workLog().error(u"Background work still running after %ld ms", qint64(bound.count()));
    emit overran();
}

}  // namespace tamvelo
