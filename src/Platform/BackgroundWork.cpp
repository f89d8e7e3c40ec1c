#include "Platform/BackgroundWork.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

namespace tamvelo {

namespace {

const Logger& backgroundWorkLog() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("BackgroundWork"));
    return logger;
}

QBasicMutex sharedOwnerLock;
BackgroundWork* sharedOwner = nullptr;
bool sharedOwnerIsFallback = false;

void deleteFallbackOwner() {
    BackgroundWork* fallback = nullptr;
    {
        QMutexLocker locker(&sharedOwnerLock);
        if (!sharedOwnerIsFallback) return;
        fallback = sharedOwner;
    }
    delete fallback;  // clears `sharedOwner`
}

}  // namespace

BackgroundWork& BackgroundWork::shared() {
    QMutexLocker locker(&sharedOwnerLock);
    if (sharedOwner) return *sharedOwner;
    // A test program without an owner of its own: this one goes while the application object
    // is being destroyed, before Qt's own pool.
    locker.unlock();
    auto* fallback = new BackgroundWork;
    locker.relock();
    if (sharedOwner != fallback) {
        locker.unlock();
        delete fallback;  // another thread's came first
        locker.relock();
        return *sharedOwner;
    }
    sharedOwnerIsFallback = true;
    // A test program's event loop may end many times: only the application object's end stops it.
    if (QCoreApplication* app = QCoreApplication::instance()) fallback->moveToThread(app->thread());
    qAddPostRoutine(deleteFallbackOwner);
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
    QMutexLocker locker(&sharedOwnerLock);
    if (!sharedOwner) sharedOwner = this;
}

BackgroundWork::~BackgroundWork() {
    stop();
    // Whatever ran past the bound ends here, before the pools (and the application) go.
    m_rendering.waitForDone();
    m_batches.waitForDone();
    m_pool.waitForDone();
    QMutexLocker locker(&sharedOwnerLock);
    if (sharedOwner == this) {
        sharedOwner = nullptr;
        sharedOwnerIsFallback = false;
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
    backgroundWorkLog().error(u"Background work still running after %ld ms", qint64(bound.count()));
    emit overran();
}

}  // namespace tamvelo
