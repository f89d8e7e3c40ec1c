#include "Platform/SystemKeychain.h"

#include <QCoreApplication>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace tamvelo {

namespace {

struct JobResult {
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QByteArray data;
};

KeychainError::Code codeOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::CouldNotDeleteEntry: return KeychainError::Code::CouldNotDelete;
    case QKeychain::AccessDeniedByUser: return KeychainError::Code::AccessDeniedByUser;
    case QKeychain::AccessDenied: return KeychainError::Code::AccessDenied;
    case QKeychain::NoBackendAvailable: return KeychainError::Code::NoBackendAvailable;
    case QKeychain::NotImplemented: return KeychainError::Code::NotImplemented;
    default: return KeychainError::Code::Other;
    }
}

[[noreturn]] void throwFailure(const JobResult& result) {
    throw KeychainError(codeOf(result.error), result.errorString);
}

// qtkeychain runs the jobs of the whole process one at a time, through a queue that lives on
// the thread which started the first job and that moves on only while that thread's event
// loop runs. So every job starts on this one long-lived thread, and callers on any thread,
// the main thread included, simply wait for the answer: no caller needs an event loop of its
// own, and none is re-entered while it waits.
class KeychainThread {
public:
    static KeychainThread& instance() {
        // Never destroyed: it is stopped with the application, and a call that comes later
        // fails instead of waiting for a thread that is gone.
        static KeychainThread* thread = new KeychainThread;
        return *thread;
    }

    JobResult run(std::function<QKeychain::Job*()> makeJob) {
        if (m_stopped.load()) return stoppedResult();
        auto answer = std::make_shared<std::promise<JobResult>>();
        std::future<JobResult> future = answer->get_future();
        QMetaObject::invokeMethod(
            m_context,
            [makeJob = std::move(makeJob), answer] {
                QKeychain::Job* job = makeJob();
                job->setInsecureFallback(false);
                job->setAutoDelete(true);
                QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job* done) {
                    JobResult result{done->error(), done->errorString(), {}};
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) result.data = read->binaryData();
                    answer->set_value(std::move(result));
                });
                job->start();
            },
            Qt::QueuedConnection);
        try {
            return future.get();
        } catch (const std::future_error&) {
            // The thread stopped before the job could answer.
            return stoppedResult();
        }
    }

private:
    KeychainThread() {
        m_thread.setObjectName(QStringLiteral("Keychain"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        qAddPostRoutine([] { instance().stop(); });
    }

    void stop() {
        m_stopped.store(true);
        m_thread.quit();
        m_thread.wait();
    }

    static JobResult stoppedResult() {
        return {QKeychain::NoBackendAvailable, QStringLiteral("The keychain is shut down."), {}};
    }

    QThread m_thread;
    QObject* m_context = nullptr;  // lives on m_thread; left behind at exit with the thread
    std::atomic<bool> m_stopped{false};
};

}  // namespace

SystemKeychain& SystemKeychain::shared() {
    static SystemKeychain store;
    return store;
}

std::optional<QByteArray> SystemKeychain::read(const QString& service, const QString& account) {
    const JobResult result = KeychainThread::instance().run([service, account] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(account);
        return job;
    });
    if (result.error == QKeychain::NoError) return result.data;
    if (result.error == QKeychain::EntryNotFound) return std::nullopt;
    throwFailure(result);
}

void SystemKeychain::write(const QString& service, const QString& account, const QByteArray& data,
                           KeychainAccessibility) {
    const JobResult result = KeychainThread::instance().run([service, account, data] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(account);
        job->setBinaryData(data);
        return job;
    });
    if (result.error != QKeychain::NoError) throwFailure(result);
}

void SystemKeychain::remove(const QString& service, const QString& account) {
    const JobResult result = KeychainThread::instance().run([service, account] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(account);
        return job;
    });
    if (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound) throwFailure(result);
}

}  // namespace tamvelo
