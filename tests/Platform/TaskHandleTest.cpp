#include "Platform/AsyncStream.h"
#include "Platform/Error.h"
#include "Platform/MainThread.h"
#include "Platform/ManualClock.h"
#include "Platform/SerialChain.h"
#include "Platform/TaskGroup.h"
#include "Platform/TaskHandle.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>
#include <coroutine>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

class TaskBodyFailure final : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("Sample failed."); }
};

struct OutcomeCase {
    const char* name;
    TaskBody body;
    bool cancelled;
    bool failed;
};
TAMVELO_PRINT_CASE_BY_NAME(OutcomeCase)

class TaskOutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(TaskOutcomeTest, EndsAsExpected) {
    const TaskHandle handle = startTask(GetParam().body);
    QCoro::waitFor(handle.finished());
    EXPECT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.isCancelled(), GetParam().cancelled);
    EXPECT_EQ(handle.failure() != nullptr, GetParam().failed);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TaskOutcomeTest,
    testing::Values(
        OutcomeCase{"Succeeds", [](CancellationToken) -> QCoro::Task<> { co_return; }, false, false},
        OutcomeCase{"FailsWithError",
                    [](CancellationToken) -> QCoro::Task<> {
                        throw TaskBodyFailure();
                        co_return;
                    },
                    false, true},
        OutcomeCase{"FailsWithStandardException",
                    [](CancellationToken) -> QCoro::Task<> {
                        throw std::runtime_error("boom");
                        co_return;
                    },
                    false, true},
        OutcomeCase{"CancelledByItsOwnCheck",
                    [](CancellationToken token) -> QCoro::Task<> {
                        token.cancel();
                        token.throwIfCancelled();
                        co_return;
                    },
                    true, false},
        OutcomeCase{"SleepOnCancelledTokenThrows",
                    [](CancellationToken token) -> QCoro::Task<> {
                        ManualClock clock;
                        token.cancel();
                        co_await clock.sleep(1s, token);
                        throw TaskBodyFailure();  // never reached
                    },
                    true, false}),
    testing::PrintToStringParamName());

TEST(TaskHandleTest, CancelledSleepingTaskEndsWithCancellationAndNeverContinues) {
    ManualClock clock;
    bool continued = false;
    bool sawCancellationError = false;
    const TaskHandle handle = startTask([&](CancellationToken token) -> QCoro::Task<> {
        try {
            co_await clock.sleep(1s, token);
        } catch (const CancellationError&) {
            sawCancellationError = true;
            throw;
        }
        continued = true;
    });
    EXPECT_FALSE(handle.isFinished());
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    QCoro::waitFor(handle.finished());
    clock.advance(5s);
    EXPECT_TRUE(handle.isFinished());
    EXPECT_TRUE(sawCancellationError);
    EXPECT_FALSE(continued);
    EXPECT_EQ(handle.failure(), nullptr);
    EXPECT_EQ(clock.pendingCount(), 0u);  // its timer went with it
}

TEST(TaskHandleTest, SleepEndsExactlyAtItsDeadline) {
    ManualClock clock;
    bool woke = false;
    const TaskHandle handle = startTask([&](CancellationToken token) -> QCoro::Task<> {
        co_await clock.sleep(1s, token);
        woke = true;
    });
    clock.advance(999ms);
    EXPECT_FALSE(woke);
    clock.advance(1ms);
    EXPECT_TRUE(woke);
    EXPECT_TRUE(handle.isFinished());
    EXPECT_FALSE(handle.isCancelled());
}

TEST(TaskHandleTest, CancellingAFinishedTaskChangesNothing) {
    const TaskHandle handle = startTask([](CancellationToken) -> QCoro::Task<> { co_return; });
    ASSERT_TRUE(handle.isFinished());
    handle.cancel();
    EXPECT_EQ(handle.failure(), nullptr);
    const TaskHandle none;
    none.cancel();
    EXPECT_TRUE(none.isFinished());
    EXPECT_FALSE(none.isCancelled());
}

// A wait that only the test ends: like a reply whose sender went without a word.
class HeldWait {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { *m_waiting = waiting; }
    void await_resume() const noexcept {}
    void release() { std::exchange(*m_waiting, nullptr).resume(); }

private:
    std::shared_ptr<std::coroutine_handle<>> m_waiting = std::make_shared<std::coroutine_handle<>>();
};

TEST(TaskHandleTest, ATaskStillWaitingWhenItsHandlesGoFreesItsStateAndLaterItsBody) {
    const int states = TaskHandle::liveStates();
    const int bodies = TaskHandle::runningBodies();
    HeldWait wait;
    auto captured = std::make_shared<int>(0);
    {
        const TaskHandle handle = startTask([wait, captured](CancellationToken) mutable -> QCoro::Task<> { co_await wait; });
        EXPECT_EQ(TaskHandle::liveStates(), states + 1);
        EXPECT_EQ(TaskHandle::runningBodies(), bodies + 1);
    }
    EXPECT_EQ(TaskHandle::liveStates(), states);
    EXPECT_EQ(TaskHandle::runningBodies(), bodies + 1);  // still waiting, with its captures
    EXPECT_EQ(captured.use_count(), 2);
    wait.release();
    EXPECT_EQ(TaskHandle::runningBodies(), bodies);
    EXPECT_EQ(captured.use_count(), 1);
}

// Owners come and go while their tasks wait, as across reconnects or one import after another:
// once the wake-ups have run, nothing of theirs is left.
TEST(TaskHandleTest, OwnersThatGoLeaveNoTasksBehindOverALongRun) {
    class Owner {
    public:
        explicit Owner(ManualClock& clock) {
            m_task = startTask([&clock](CancellationToken token) -> QCoro::Task<> {
                for (;;) co_await clock.sleep(1s, token);
            });
        }
        ~Owner() { m_task.cancel(); }

    private:
        TaskHandle m_task;
    };
    ManualClock clock;
    const int states = TaskHandle::liveStates();
    const int bodies = TaskHandle::runningBodies();
    for (int round = 0; round < 200; ++round) {
        Owner first(clock);
        auto second = std::make_unique<Owner>(clock);
        clock.advance(1s);
        second.reset();
        QCoreApplication::processEvents();
    }
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(TaskHandle::liveStates(), states);
    EXPECT_EQ(TaskHandle::runningBodies(), bodies);
}

// As the program quits its owners go after the event loop has ended: what they posted as they
// went (the wake-ups of their cancelled tasks, the deletions they asked for) runs only when
// asked for, and then nothing of theirs is left.
TEST(TaskHandleTest, OwnersThatGoAfterTheEventLoopLeaveNothingOnceThePostedWorkRuns) {
    class Owner {
    public:
        explicit Owner(std::shared_ptr<int> captured) {
            auto [stream, continuation] = AsyncStream<int>::make();
            m_continuation = std::make_unique<AsyncStream<int>::Continuation>(continuation);
            m_task = startTask([captured, updates = std::make_shared<AsyncStream<int>>(std::move(stream))](
                                   CancellationToken token) -> QCoro::Task<> {
                while (const std::optional<int> value = co_await updates->next(token)) ++*captured;
            });
            m_socket = new QObject;
        }
        ~Owner() {
            m_task.cancel();
            m_socket->deleteLater();
        }
        QPointer<QObject> socket() const { return m_socket; }

    private:
        std::unique_ptr<AsyncStream<int>::Continuation> m_continuation;
        TaskHandle m_task;
        QObject* m_socket = nullptr;
    };
    const int bodies = TaskHandle::runningBodies();
    auto captured = std::make_shared<int>(0);
    QPointer<QObject> socket;
    {
        Owner owner(captured);
        socket = owner.socket();
    }
    EXPECT_EQ(TaskHandle::runningBodies(), bodies + 1);  // its wake-up waits in the queue
    runPostedWorkLeft();
    EXPECT_EQ(TaskHandle::runningBodies(), bodies);
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_TRUE(socket.isNull());
}

// A child that sleeps `delay`, logs, and returns `value`, or throws when `value` is negative.
QCoro::Task<int> child(ManualClock& clock, QStringList& log, std::chrono::seconds delay, int value,
                       CancellationToken token) {
    co_await clock.sleep(delay, token);
    if (value < 0) throw TaskBodyFailure();
    log << QString::number(value);
    co_return value;
}

TEST(TaskGroupTest, ResultsComeInTheOrderChildrenWereAdded) {
    ManualClock clock;
    QStringList log;
    std::vector<int> results;
    const TaskHandle handle = startTask([&](CancellationToken token) -> QCoro::Task<> {
        TaskGroup<int> group(token);
        group.add([&](CancellationToken t) { return child(clock, log, 3s, 1, t); });
        group.add([&](CancellationToken t) { return child(clock, log, 2s, 2, t); });
        group.add([&](CancellationToken t) { return child(clock, log, 1s, 3, t); });
        results = co_await group.results();
    });
    clock.advance(3s);
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.failure(), nullptr);
    EXPECT_EQ(log, (QStringList{"3", "2", "1"}));  // they finished in reverse
    EXPECT_EQ(results, (std::vector<int>{1, 2, 3}));
}

TEST(TaskGroupTest, FirstFailureCancelsTheRestAndIsRethrown) {
    ManualClock clock;
    QStringList log;
    bool caughtFailure = false;
    const TaskHandle handle = startTask([&](CancellationToken token) -> QCoro::Task<> {
        TaskGroup<int> group(token);
        group.add([&](CancellationToken t) { return child(clock, log, 5s, 1, t); });
        group.add([&](CancellationToken t) { return child(clock, log, 1s, -1, t); });
        group.add([&](CancellationToken t) { return child(clock, log, 10s, 3, t); });
        try {
            co_await group.results();
        } catch (const TaskBodyFailure&) {
            caughtFailure = true;
        }
    });
    clock.advance(1s);
    EXPECT_EQ(clock.pendingCount(), 0u);  // the other children's sleeps were cancelled
    QCoro::waitFor(handle.finished());
    clock.advance(20s);
    EXPECT_TRUE(caughtFailure);
    EXPECT_TRUE(log.isEmpty());
}

TEST(TaskGroupTest, CancellingTheParentCancelsTheGroupWithoutAFailure) {
    ManualClock clock;
    int finishedChildren = 0;
    const TaskHandle handle = startTask([&](CancellationToken token) -> QCoro::Task<> {
        TaskGroup<void> group(token);
        for (int i = 0; i < 3; ++i) {
            group.add([&](CancellationToken t) -> QCoro::Task<> {
                co_await clock.sleep(1s, t);
                ++finishedChildren;
            });
        }
        co_await group.waitAll();
    });
    handle.cancel();
    QCoro::waitFor(handle.finished());
    clock.advance(2s);
    EXPECT_EQ(finishedChildren, 0);
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_EQ(handle.failure(), nullptr);
}

TEST(CancellationTokenTest, ChildFollowsParentButNotTheOtherWay) {
    const CancellationToken parent;
    const CancellationToken first = parent.child();
    const CancellationToken second = parent.child();
    first.cancel();
    EXPECT_FALSE(parent.isCancelled());
    EXPECT_FALSE(second.isCancelled());
    int calls = 0;
    second.onCancel([&] { ++calls; });
    parent.cancel();
    parent.cancel();
    EXPECT_TRUE(second.isCancelled());
    EXPECT_EQ(calls, 1);
    second.onCancel([&] { ++calls; });  // already cancelled: runs at once
    EXPECT_EQ(calls, 2);
}

// A job that logs its start and end around a sleep, or fails after the sleep.
TaskBody job(ManualClock& clock, QStringList& log, const QString& name, std::chrono::seconds delay, bool fail = false) {
    return [&clock, &log, name, delay, fail](CancellationToken token) -> QCoro::Task<> {
        log << "start " + name;
        co_await clock.sleep(delay, token);
        if (fail) throw TaskBodyFailure();
        log << "end " + name;
    };
}

TEST(SerialChainTest, JobsRunOneAfterAnotherAndFailuresStayWithTheirJob) {
    ManualClock clock;
    QStringList log;
    SerialChain chain;
    const TaskHandle first = chain.enqueue(job(clock, log, "a", 3s));
    const TaskHandle second = chain.enqueue(job(clock, log, "b", 1s, true));
    const TaskHandle third = chain.enqueue(job(clock, log, "c", 2s));
    EXPECT_EQ(log, QStringList{"start a"});
    clock.advance(10s);
    EXPECT_EQ(log, (QStringList{"start a", "end a", "start b", "start c", "end c"}));
    EXPECT_EQ(first.failure(), nullptr);
    EXPECT_NE(second.failure(), nullptr);
    EXPECT_TRUE(third.isFinished());
    EXPECT_EQ(third.failure(), nullptr);
}

TEST(SerialChainTest, CancelledQueuedJobNeverStartsAndTheNextOneStillRuns) {
    ManualClock clock;
    QStringList log;
    SerialChain chain;
    chain.enqueue(job(clock, log, "a", 1s));
    const TaskHandle second = chain.enqueue(job(clock, log, "b", 1s));
    chain.enqueue(job(clock, log, "c", 1s));
    second.cancel();
    clock.advance(1s);
    clock.advance(1s);
    EXPECT_EQ(log, (QStringList{"start a", "end a", "start c", "end c"}));
    EXPECT_TRUE(second.isCancelled());
    EXPECT_EQ(second.failure(), nullptr);
}

TEST(SerialChainTest, CancelAllStopsTheRunningJobAndDropsTheQueuedOnes) {
    ManualClock clock;
    QStringList log;
    SerialChain chain;
    chain.enqueue(job(clock, log, "a", 1s));
    const TaskHandle second = chain.enqueue(job(clock, log, "b", 1s));
    chain.cancelAll();
    QCoro::waitFor(second.finished());
    const TaskHandle third = chain.enqueue(job(clock, log, "c", 1s));
    clock.advance(1s);
    EXPECT_EQ(log, (QStringList{"start a", "start c", "end c"}));
    EXPECT_TRUE(third.isFinished());
}

TEST(SerialChainTest, DestroyingTheChainEndsTheRunningJobAndTheQueuedOnes) {
    ManualClock clock;
    QStringList log;
    auto chain = std::make_unique<SerialChain>();
    const TaskHandle first = chain->enqueue(job(clock, log, "a", 1s));
    const TaskHandle second = chain->enqueue(job(clock, log, "b", 1s));
    chain.reset();
    QCoro::waitFor(second.finished());
    clock.advance(2s);
    EXPECT_EQ(log, QStringList{"start a"});
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(first.isCancelled());
    EXPECT_TRUE(second.isCancelled());
}

}  // namespace
}  // namespace tamvelo
