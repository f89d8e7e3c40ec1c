// SIGTERM while the handler is in place reaches the event loop as one signal instead of ending
// the process, and the default action is back once the handler goes.
#include "Platform/TerminationSignal.h"

#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace tamvelo {
namespace {

TEST(TerminationSignalTest, SigtermReachesTheEventLoopAndItsDefaultComesBackAfter) {
    {
        TerminationSignal termination;
        ASSERT_TRUE(termination.isWatching());
        QSignalSpy received(&termination, &TerminationSignal::received);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGTERM), 0);  // a second one before the loop ran: still one quit asked
        EXPECT_EQ(received.count(), 0);      // nothing runs inside the handler
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() > 0; }, 10000));
        QTest::qWait(0);
        EXPECT_EQ(received.count(), 1);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 2; }, 10000));
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace tamvelo
