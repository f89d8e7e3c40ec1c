#include "TamveloDomain/ErrorReporter.h"

#include "Platform/Error.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace tamvelo;

namespace {

class SyncFailure final : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("Sync failed"); }
};

struct Received {
    const std::exception* error;
    ErrorTags tags;
};

class RecordingReporter : public ErrorReporting {
public:
    using ErrorReporting::report;
    void report(const std::exception& error, const ErrorTags& tags) override {
        std::lock_guard lock(m_mutex);
        m_received.push_back({&error, tags});
    }
    std::vector<Received> received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
};

class ErrorReporterTest : public testing::Test {
protected:
    void SetUp() override { ErrorReporter::setShared(std::make_shared<NoOpErrorReporter>()); }
    void TearDown() override { ErrorReporter::setShared(std::make_shared<NoOpErrorReporter>()); }
};

TEST_F(ErrorReporterTest, WithoutInstalledReporterReportsAreDropped) {
    EXPECT_NE(dynamic_cast<NoOpErrorReporter*>(ErrorReporter::shared().get()), nullptr);
    ErrorReporter::report(SyncFailure(), ErrorTags{{"feature", "sync"}});
    ErrorReporter::report(SyncFailure(), "sync", "upload");
}

TEST_F(ErrorReporterTest, NullReporterLeavesTheDoNothingReporter) {
    ErrorReporter::setShared(nullptr);
    ASSERT_NE(ErrorReporter::shared(), nullptr);
    EXPECT_NE(dynamic_cast<NoOpErrorReporter*>(ErrorReporter::shared().get()), nullptr);
}

TEST_F(ErrorReporterTest, FeatureAndOperationBecomeExactlyTwoTags) {
    auto reporter = std::make_shared<RecordingReporter>();
    ErrorReporter::setShared(reporter);
    const SyncFailure error;
    ErrorReporter::report(error, "presentations", "fetchAll");
    const std::vector<Received> received = reporter->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].error, &error);
    EXPECT_EQ(received[0].tags, (ErrorTags{{"feature", "presentations"}, {"operation", "fetchAll"}}));
}

TEST_F(ErrorReporterTest, TagsPassThroughUnchanged) {
    auto reporter = std::make_shared<RecordingReporter>();
    ErrorReporter::setShared(reporter);
    const SyncFailure error;
    const ErrorTags tags{{"feature", "bridge"}, {"method", "navigation/next"}, {"code", "-32601"}};
    ErrorReporter::report(error, tags);
    ErrorReporter::report(error, ErrorTags{});
    const std::vector<Received> received = reporter->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].tags, tags);
    EXPECT_TRUE(received[1].tags.isEmpty());
    EXPECT_EQ(received[1].error, &error);
}

// Reads and replaces the slot from inside its own report: the lock must be free meanwhile.
class ReplacingReporter : public ErrorReporting {
public:
    explicit ReplacingReporter(std::shared_ptr<ErrorReporting> next) : m_next(std::move(next)) {}
    void report(const std::exception&, const ErrorTags&) override {
        sawItself = ErrorReporter::shared().get() == this;
        ErrorReporter::setShared(m_next);
    }
    bool sawItself = false;

private:
    std::shared_ptr<ErrorReporting> m_next;
};

TEST_F(ErrorReporterTest, ReporterMayReadAndReplaceTheSlotWhileReporting) {
    auto next = std::make_shared<RecordingReporter>();
    auto replacing = std::make_shared<ReplacingReporter>(next);
    ErrorReporter::setShared(replacing);
    ErrorReporter::report(SyncFailure(), ErrorTags{});
    EXPECT_TRUE(replacing->sawItself);
    EXPECT_EQ(ErrorReporter::shared(), next);
    ErrorReporter::report(SyncFailure(), "f", "o");
    EXPECT_EQ(next->received().size(), 1u);
}

// Holds its report open until the test lets it go.
class BlockingReporter : public ErrorReporting {
public:
    using ErrorReporting::report;
    void report(const std::exception&, const ErrorTags& tags) override {
        entered.set_value();
        release.wait();
        finished->push_back(tags.value("operation"));
    }
    std::promise<void> entered;
    std::shared_future<void> release;
    // Outlives the reporter, so the test can read it after the reporter is gone.
    std::shared_ptr<QStringList> finished = std::make_shared<QStringList>();
};

TEST_F(ErrorReporterTest, ReportUnderWayFinishesOnTheOldReporter) {
    std::promise<void> release;
    auto old = std::make_shared<BlockingReporter>();
    old->release = release.get_future().share();
    std::future<void> entered = old->entered.get_future();
    std::weak_ptr<BlockingReporter> oldWatch = old;
    const std::shared_ptr<QStringList> finishedOnOld = old->finished;
    ErrorReporter::setShared(old);

    std::thread reporting([] { ErrorReporter::report(SyncFailure(), "sync", "upload"); });
    entered.wait();

    auto replacement = std::make_shared<RecordingReporter>();
    ErrorReporter::setShared(replacement);  // must not wait for the report under way
    old.reset();
    EXPECT_FALSE(oldWatch.expired()) << "the report under way keeps its reporter alive";

    ErrorReporter::report(SyncFailure(), "sync", "download");
    release.set_value();
    reporting.join();

    EXPECT_TRUE(oldWatch.expired());
    EXPECT_EQ(*finishedOnOld, QStringList{"upload"});
    const std::vector<Received> toNew = replacement->received();
    ASSERT_EQ(toNew.size(), 1u);
    EXPECT_EQ(toNew[0].tags.value("operation"), "download");
}

}  // namespace
