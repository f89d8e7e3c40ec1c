#include "Platform/AsyncStream.h"
#include "Platform/TaskHandle.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <gtest/gtest.h>
#include <optional>

namespace tamvelo {
namespace {

using IntStream = AsyncStream<int>;

void drainEvents() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

TEST(AsyncStreamTest, EveryValueArrivesInOrderAndFinishEndsAfterTheBuffer) {
    auto [stream, continuation] = IntStream::make();
    int terminations = 0;
    continuation.setOnTermination([&] { ++terminations; });
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(continuation.yield(i));
    continuation.finish();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(continuation.yield(1000));

    std::vector<int> received;
    while (const auto value = QCoro::waitFor(stream.next())) received.push_back(*value);
    ASSERT_EQ(received.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(received[i], i);
    EXPECT_EQ(QCoro::waitFor(stream.next()), std::nullopt);
    EXPECT_EQ(terminations, 1);
}

TEST(AsyncStreamTest, WaitingConsumerResumesFromTheEventLoopNotInsideYield) {
    auto [stream, continuation] = IntStream::make();
    std::vector<int> received;
    const TaskHandle consumer =
        startTask([&received, stream = std::make_shared<IntStream>(std::move(stream))](CancellationToken token)
                      -> QCoro::Task<> {
            while (const auto value = co_await stream->next(token)) received.push_back(*value);
        });
    continuation.yield(1);
    continuation.yield(2);
    EXPECT_TRUE(received.empty());
    drainEvents();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    continuation.yield(3);
    continuation.finish();
    QCoro::waitFor(consumer.finished());
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(consumer.failure(), nullptr);
    EXPECT_FALSE(consumer.isCancelled());
}

TEST(AsyncStreamTest, CancelledConsumerStopsTheStreamWithCancellation) {
    auto [stream, continuation] = IntStream::make();
    int terminations = 0;
    continuation.setOnTermination([&] { ++terminations; });
    const TaskHandle consumer =
        startTask([stream = std::make_shared<IntStream>(std::move(stream))](CancellationToken token) -> QCoro::Task<> {
            while (const auto value = co_await stream->next(token)) {
            }
        });
    consumer.cancel();
    QCoro::waitFor(consumer.finished());
    EXPECT_TRUE(consumer.isCancelled());
    EXPECT_EQ(consumer.failure(), nullptr);
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(continuation.isTerminated());
    EXPECT_FALSE(continuation.yield(1));
}

struct EndCase {
    const char* name;
    // Ends the stream one way; may reset either side.
    std::function<void(std::optional<IntStream>&, std::optional<IntStream::Continuation>&)> end;
    bool consumerSeesEnd;
};
TAMVELO_PRINT_CASE_BY_NAME(EndCase)

class AsyncStreamEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(AsyncStreamEndTest, TerminationRunsOnceAndLaterValuesAreRefused) {
    auto [s, c] = IntStream::make();
    std::optional<IntStream> stream(std::move(s));
    std::optional<IntStream::Continuation> continuation(c);
    const IntStream::Continuation observer = c;  // a producer copy that outlives the case
    int terminations = 0;
    observer.setOnTermination([&] { ++terminations; });

    GetParam().end(stream, continuation);
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(observer.isTerminated());
    EXPECT_FALSE(observer.yield(7));
    if (stream && GetParam().consumerSeesEnd) {
        EXPECT_EQ(QCoro::waitFor(stream->next()), std::nullopt);
    }
    observer.finish();
    stream.reset();
    EXPECT_EQ(terminations, 1);
    int late = 0;
    observer.setOnTermination([&] { ++late; });  // set after the end: runs at once
    EXPECT_EQ(late, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AsyncStreamEndTest,
    testing::Values(EndCase{"ProducerFinishes", [](auto&, auto& c) { c->finish(); }, true},
                    EndCase{"ConsumerCancels", [](auto& s, auto&) { s->cancel(); }, true},
                    EndCase{"StreamDestroyed", [](auto& s, auto&) { s.reset(); }, false}),
    testing::PrintToStringParamName());

TEST(AsyncStreamTest, LastProducerGoingAwayEndsTheStream) {
    auto [stream, continuation] = IntStream::make();
    int terminations = 0;
    {
        const auto producer = std::move(continuation);
        producer.setOnTermination([&] { ++terminations; });
        producer.yield(5);
        EXPECT_EQ(terminations, 0);
    }
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(QCoro::waitFor(stream.next()), 5);
    EXPECT_EQ(QCoro::waitFor(stream.next()), std::nullopt);
}

}  // namespace
}  // namespace tamvelo
