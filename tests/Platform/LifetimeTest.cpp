#include "Platform/Error.h"
#include "Platform/Lifetime.h"
#include "Platform/ManualClock.h"
#include "Platform/TaskHandle.h"
#include "support/TestSupport.h"

#include <QCoroTask>

#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

class LateFailure final : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("Late failure."); }
};

// An answer that comes after 1 s whatever happens meanwhile, as a reply already on its way does.
QCoro::Task<int> lateAnswer(ManualClock& clock, bool fails) {
    co_await clock.sleep(1s);
    if (fails) throw LateFailure();
    co_return 7;
}

// An owner whose one operation awaits a late answer through its lifetime, then writes into itself.
struct Owner {
    Lifetime lifetime;
    int answer = 0;
    bool failed = false;

    QCoro::Task<> operation(ManualClock& clock, bool fails, bool attempt) {
        if (attempt) {
            const TaskOutcome<int> outcome = co_await lifetime.attempt(lateAnswer(clock, fails));
            failed = !outcome.succeeded();
            if (outcome.value) answer = *outcome.value;
        } else {
            try {
                const int value = co_await lifetime.guard(lateAnswer(clock, fails));
                answer = value;
            } catch (const LateFailure&) {
                failed = true;
            }
        }
    }
};

struct LifetimeCase {
    const char* name;
    bool attempt;     // through attempt(), else guard()
    bool fails;       // the answer is a failure
    bool ownerGoes;   // the owner goes before the answer comes
};
TAMVELO_PRINT_CASE_BY_NAME(LifetimeCase)

class LifetimeTest : public testing::TestWithParam<LifetimeCase> {};

// The owner's code after the await runs only while the owner is there; otherwise the operation
// ends as cancelled, touching nothing (AddressSanitizer reports the write into the freed owner).
TEST_P(LifetimeTest, AnAnswerResumesOnlyALiveOwner) {
    const LifetimeCase& c = GetParam();
    ManualClock clock;
    auto owner = std::make_unique<Owner>();
    Owner* const seen = owner.get();
    const TaskHandle task = startTask([&, seen](CancellationToken) -> QCoro::Task<> {
        co_await seen->operation(clock, c.fails, c.attempt);
    });
    if (c.ownerGoes) owner.reset();
    clock.advance(1s);
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.failure(), nullptr);
    EXPECT_EQ(task.isCancelled(), c.ownerGoes);
    if (c.ownerGoes) return;
    EXPECT_EQ(owner->failed, c.fails);
    EXPECT_EQ(owner->answer, c.fails ? 0 : 7);
}

INSTANTIATE_TEST_SUITE_P(Awaits, LifetimeTest,
                         testing::Values(LifetimeCase{"GuardedAnswer", false, false, false},
                                         LifetimeCase{"GuardedFailure", false, true, false},
                                         LifetimeCase{"GuardedAnswerAfterTheOwnerWent", false, false, true},
                                         LifetimeCase{"GuardedFailureAfterTheOwnerWent", false, true, true},
                                         LifetimeCase{"AttemptedAnswer", true, false, false},
                                         LifetimeCase{"AttemptedFailure", true, true, false},
                                         LifetimeCase{"AttemptedAnswerAfterTheOwnerWent", true, false, true},
                                         LifetimeCase{"AttemptedFailureAfterTheOwnerWent", true, true, true}),
                         testing::PrintToStringParamName());

TEST(CancellationTokenTest, AJoinedTokenEndsWithEitherOfItsTwo) {
    for (const bool firstEnds : {true, false}) {
        const CancellationToken first, second;
        const CancellationToken joined = first.joined(second);
        EXPECT_FALSE(joined.isCancelled());
        (firstEnds ? first : second).cancel();
        EXPECT_TRUE(joined.isCancelled()) << (firstEnds ? "the first ended" : "the second ended");
        EXPECT_FALSE((firstEnds ? second : first).isCancelled());
    }
    const CancellationToken ended;
    ended.cancel();
    EXPECT_TRUE(CancellationToken().joined(ended).isCancelled());
}

}  // namespace
}  // namespace tamvelo
