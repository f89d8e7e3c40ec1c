#include "Platform/SystemKeychain.h"

#include "Platform/BackgroundWork.h"

#include <qt6keychain/keychain.h>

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

JobResult stoppedResult() {
    return {QKeychain::NoBackendAvailable, QStringLiteral("The keychain is shut down."), {}};
}

// qtkeychain runs the jobs of the whole process one at a time, through a queue that lives on
// the thread which started the first job and that moves on only while that thread's event
// loop runs. So every job starts on the background owner's keychain thread, and callers on any
// thread, the main thread included, simply wait for the answer: no caller needs an event loop
// of its own, and none is re-entered while it waits. Once that thread has ended (the owner
// went) a call fails at once.
JobResult runJob(std::function<QKeychain::Job*(QObject* parent)> makeJob) {
    auto answer = std::make_shared<std::promise<JobResult>>();
    std::future<JobResult> future = answer->get_future();
    const bool queued = BackgroundWork::shared().runOnKeychainThread([makeJob = std::move(makeJob), answer](QObject& context) {
        // A child of the thread's object: a job the thread's end cuts short goes with it, and
        // its caller stops waiting.
        QKeychain::Job* job = makeJob(&context);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job* done) {
            JobResult result{done->error(), done->errorString(), {}};
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) result.data = read->binaryData();
            answer->set_value(std::move(result));
        });
        job->start();
    });
    if (!queued) return stoppedResult();
    try {
        return future.get();
    } catch (const std::future_error&) {
        // The thread ended before the job could answer.
        return stoppedResult();
    }
}

}  // namespace

SystemKeychain& SystemKeychain::shared() {
    static SystemKeychain store;
    return store;
}

std::optional<QByteArray> SystemKeychain::read(const QString& service, const QString& account) {
    const JobResult result = runJob([service, account](QObject* parent) {
        auto* job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(account);
        return job;
    });
    if (result.error == QKeychain::NoError) return result.data;
    if (result.error == QKeychain::EntryNotFound) return std::nullopt;
    throwFailure(result);
}

void SystemKeychain::write(const QString& service, const QString& account, const QByteArray& data,
                           KeychainAccessibility) {
    const JobResult result = runJob([service, account, data](QObject* parent) {
        auto* job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(account);
        job->setBinaryData(data);
        return job;
    });
    if (result.error != QKeychain::NoError) throwFailure(result);
}

void SystemKeychain::remove(const QString& service, const QString& account) {
    const JobResult result = runJob([service, account](QObject* parent) {
        auto* job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(account);
        return job;
    });
    if (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound) throwFailure(result);
}

}  // namespace tamvelo
