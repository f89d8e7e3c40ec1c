#pragma once
// Small helpers of the client tests: waiting for a task that must fail, and recording the
// auth state changes a client reports.
#include "BackendClient/AuthClient.h"
#include "Platform/TaskHandle.h"
#include "support/AwaitTask.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tamvelo::test {

// Runs the task to its end and returns the error of type E it ended with.
template <typename E, typename T>
E failureOf(QCoro::Task<T>&& task) {
    try {
        awaitTask(std::move(task));
    } catch (const E& error) {
        return error;
    }
    throw std::runtime_error("the task did not fail as expected");
}

// Collects every auth state change from the moment it is made.
class EventRecorder {
public:
    explicit EventRecorder(AuthClient& auth) {
        auto stream = std::make_shared<AsyncStream<AuthStateChange>>(auth.authStateChanges());
        m_task = startTask([stream, changes = m_changes](CancellationToken token) -> QCoro::Task<> {
            while (auto change = co_await stream->next(token)) changes->push_back(*change);
        });
    }
    ~EventRecorder() { m_task.cancel(); }

    // The changes so far, after the deliveries already queued.
    const std::vector<AuthStateChange>& changes() const {
        QCoreApplication::processEvents();
        return *m_changes;
    }
    QStringList names() const {
        QStringList names;
        for (const AuthStateChange& change : changes()) names << change.eventName();
        return names;
    }

private:
    std::shared_ptr<std::vector<AuthStateChange>> m_changes = std::make_shared<std::vector<AuthStateChange>>();
    TaskHandle m_task;
};

}  // namespace tamvelo::test
