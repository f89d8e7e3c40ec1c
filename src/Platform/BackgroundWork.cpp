#include "Platform/BackgroundWork.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace tamvelo {

namespace {

const Logger& backgroundWorkLog() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("BackgroundWork"));
    return logger;
}

QBasicMutex sharedOwnerLock;
BackgroundWork* sharedOwner = nullptr;

}  // namespace

BackgroundWork& BackgroundWork::shared() {
    QMutexLocker locker(&sharedOwnerLock);
    // Work started without an owner would have nobody to stop it before the application goes.
    if (!sharedOwner) qFatal("BackgroundWork::shared(): no owner of the background work; main makes one");
    return *sharedOwner;
}

BackgroundWork::BackgroundWork(std::chrono::milliseconds stopBound, QObject* parent)
    : QObject(parent), m_stopBound(stopBound), m_stopFlag(std::make_shared<std::atomic<bool>>(false)) {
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
    const QDeadlineTimer deadline = startTeardown();
    // Jobs may be waiting for the keychain: its thread ends after them.
    if (!finishRunning(deadline) || !endKeychainThread(deadline)) {
        backgroundWorkLog().error(u"Background work ignored its stop flag for %ld ms; the process ends now",
                                  qint64(m_stopBound.count()));
        std::fflush(nullptr);
        std::_Exit(kOverranStatus);
    }
    delete m_keychainThread;
    QMutexLocker locker(&sharedOwnerLock);
    if (sharedOwner == this) sharedOwner = nullptr;
}

bool BackgroundWork::runOnKeychainThread(std::function<void(QObject& context)> work) {
    QMutexLocker locker(&m_keychainLock);
    if (m_keychainClosed) return false;
    if (!m_keychainThread) {
        m_keychainThread = new QThread;
        m_keychainThread->setObjectName(QStringLiteral("Keychain"));
        m_keychainContext = new QObject;
        m_keychainContext->moveToThread(m_keychainThread);
        // It goes on its own thread once the loop there has ended, and with it the jobs made
        // its children and the work still queued for it, whose callers then hear that the
        // keychain is shut down.
        QObject::connect(m_keychainThread, &QThread::finished, m_keychainContext, &QObject::deleteLater);
        m_keychainThread->start();
    }
    QObject* context = m_keychainContext;
    QMetaObject::invokeMethod(
        context, [context, work = std::move(work)] { work(*context); }, Qt::QueuedConnection);
    return true;
}

bool BackgroundWork::endKeychainThread(const QDeadlineTimer& deadline) {
    {
        QMutexLocker locker(&m_keychainLock);
        m_keychainClosed = true;
        if (!m_keychainThread) return true;
        m_keychainContext = nullptr;
        m_keychainThread->quit();
    }
    return m_keychainThread->wait(deadline);
}

void BackgroundWork::drain() {
    if (!finishRunning(QDeadlineTimer(m_stopBound))) {
        backgroundWorkLog().error(u"Background work still running after %ld ms", qint64(m_stopBound.count()));
        emit overran();
    }
    if (!m_stopped) m_stopFlag = std::make_shared<std::atomic<bool>>(false);
}

void BackgroundWork::stop() {
    // Said once, as the owner goes and ends the process, should the jobs outlast the deadline.
    if (!finishRunning(startTeardown())) emit overran();
}

QDeadlineTimer BackgroundWork::startTeardown() {
    if (!m_stopped) {
        m_stopped = true;
        m_teardown = QDeadlineTimer(m_stopBound);
    }
    return m_teardown;
}

bool BackgroundWork::finishRunning(const QDeadlineTimer& deadline) {
    m_stopFlag->store(true);
    // Long jobs feed batches and short jobs, and batches feed short jobs: each pool is waited
    // for once those that feed it are done.
    bool done = true;
    for (QThreadPool* pool : {&m_rendering, &m_batches, &m_pool})
        done = pool->waitForDone(int(qMax<qint64>(0, deadline.remainingTime()))) && done;
    return done;
}

}  // namespace tamvelo
