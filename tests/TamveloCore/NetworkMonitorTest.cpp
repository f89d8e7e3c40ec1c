#include "TamveloCore/NetworkMonitor.h"

#include "Platform/Log.h"
#include "Platform/ManualNetworkPathSource.h"
#include "Platform/TaskHandle.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using Type = NetworkMonitor::ConnectionType;
using Kind = NetworkPath::InterfaceKind;
using Status = NetworkPath::Status;

void drainEvents() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

NetworkPath path(Status status, std::vector<Kind> interfaces) { return NetworkPath{status, std::move(interfaces)}; }

class NetworkMonitorTest : public testing::Test {
protected:
    NetworkMonitorTest() {
        auto source = std::make_unique<ManualNetworkPathSource>();
        m_source = source.get();
        m_monitor = std::make_unique<NetworkMonitor>(std::move(source));
    }

    // Delivers a path as the platform would, then lets the main-thread hop run.
    void deliver(const NetworkPath& p) {
        m_source->deliver(p);
        drainEvents();
    }

    // Everything the stream yields until it ends.
    static std::vector<bool> drain(AsyncStream<bool>& stream) {
        std::vector<bool> values;
        while (const auto value = QCoro::waitFor(stream.next())) values.push_back(*value);
        return values;
    }

    QStringList networkLines() const { return m_log.messages(QStringLiteral("Network")); }

    LogCapture m_log;
    ManualNetworkPathSource* m_source = nullptr;
    std::unique_ptr<NetworkMonitor> m_monitor;
};

TEST_F(NetworkMonitorTest, NewMonitorReadsConnectedAndUnknownBeforeTheFirstPath) {
    EXPECT_TRUE(m_source->isStarted());
    EXPECT_TRUE(m_monitor->isConnected());
    EXPECT_EQ(m_monitor->connectionType(), Type::Unknown);
    EXPECT_EQ(networkLines(), QStringList{"Network monitoring started"});
}

TEST_F(NetworkMonitorTest, PathUpdatesAreAppliedOnlyAfterTheHopToTheMainThread) {
    m_source->deliver(path(Status::Unsatisfied, {}));
    EXPECT_TRUE(m_monitor->isConnected());
    drainEvents();
    EXPECT_FALSE(m_monitor->isConnected());
}

TEST_F(NetworkMonitorTest, UpdateForAMonitorThatIsGoneIsDropped) {
    m_source->deliver(path(Status::Unsatisfied, {}));
    m_monitor.reset();
    drainEvents();  // must neither crash nor log
    EXPECT_EQ(networkLines(), QStringList{"Network monitoring started"});
}

struct PathCase {
    const char* name;
    NetworkPath path;
    bool connected;
    Type type;
};
TAMVELO_PRINT_CASE_BY_NAME(PathCase)

class NetworkMonitorPathTest : public NetworkMonitorTest, public testing::WithParamInterface<PathCase> {};

TEST_P(NetworkMonitorPathTest, AppliesConnectedAndInterfaceKind) {
    deliver(GetParam().path);
    EXPECT_EQ(m_monitor->isConnected(), GetParam().connected);
    EXPECT_EQ(m_monitor->connectionType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NetworkMonitorPathTest,
    testing::Values(PathCase{"Wifi", path(Status::Satisfied, {Kind::Wifi}), true, Type::Wifi},
                    PathCase{"Cellular", path(Status::Satisfied, {Kind::Cellular}), true, Type::Cellular},
                    PathCase{"Wired", path(Status::Satisfied, {Kind::Wired}), true, Type::Wired},
                    PathCase{"WifiWinsOverOtherKinds", path(Status::Satisfied, {Kind::Wired, Kind::Cellular, Kind::Wifi}),
                             true, Type::Wifi},
                    PathCase{"CellularWinsOverWired", path(Status::Satisfied, {Kind::Wired, Kind::Cellular}), true,
                             Type::Cellular},
                    PathCase{"OtherInterfaceIsUnknown", path(Status::Satisfied, {Kind::Other}), true, Type::Unknown},
                    PathCase{"RequiresConnectionIsDisconnected", path(Status::RequiresConnection, {Kind::Wifi}), false,
                             Type::Wifi},
                    PathCase{"Unsatisfied", path(Status::Unsatisfied, {}), false, Type::Unknown}),
    testing::PrintToStringParamName());

TEST(ConnectionTypeTest, RawValuesRoundTripAndOtherTextGivesNothing) {
    for (const auto& [type, raw] : std::vector<std::pair<Type, QString>>{
             {Type::Wifi, "wifi"}, {Type::Cellular, "cellular"}, {Type::Wired, "wired"}, {Type::Unknown, "unknown"}}) {
        EXPECT_EQ(NetworkMonitor::rawValue(type), raw);
        EXPECT_EQ(NetworkMonitor::connectionTypeFromRawValue(raw), type);
    }
    EXPECT_EQ(NetworkMonitor::connectionTypeFromRawValue(u"WiFi"), std::nullopt);
    EXPECT_EQ(NetworkMonitor::connectionTypeFromRawValue(u""), std::nullopt);
}

TEST_F(NetworkMonitorTest, StreamMadeWhileDisconnectedYieldsFalseThenTrueWhenTheNetworkReturns) {
    deliver(path(Status::Unsatisfied, {}));
    auto stream = m_monitor->connectivityUpdates();
    EXPECT_EQ(QCoro::waitFor(stream.next()), false);
    deliver(path(Status::Satisfied, {Kind::Wired}));
    EXPECT_EQ(QCoro::waitFor(stream.next()), true);

    const auto records = m_log.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].message, "Network disconnected");
    EXPECT_EQ(records[1].level, LogLevel::Error);
    EXPECT_EQ(records[2].format, "Network connected (%s)");
    EXPECT_EQ(records[2].message, "Network connected (<private>)");
    EXPECT_EQ(records[2].level, LogLevel::Info);
}

TEST_F(NetworkMonitorTest, InterfaceChangeWhileConnectedChangesOnlyTheType) {
    deliver(path(Status::Satisfied, {Kind::Wifi}));
    auto stream = m_monitor->connectivityUpdates();
    QSignalSpy connectedSpy(m_monitor.get(), &NetworkMonitor::isConnectedChanged);
    QSignalSpy typeSpy(m_monitor.get(), &NetworkMonitor::connectionTypeChanged);
    m_log.clear();

    deliver(path(Status::Satisfied, {Kind::Wired}));
    deliver(path(Status::Satisfied, {Kind::Wired}));
    EXPECT_EQ(m_monitor->connectionType(), Type::Wired);
    EXPECT_EQ(typeSpy.count(), 1);
    EXPECT_EQ(connectedSpy.count(), 0);
    EXPECT_TRUE(networkLines().isEmpty());
    m_monitor->tearDown();
    EXPECT_EQ(drain(stream), std::vector<bool>{true});  // the first element only
}

TEST_F(NetworkMonitorTest, EveryChangeReachesEachStreamOnceInOrder) {
    auto stream = m_monitor->connectivityUpdates();
    deliver(path(Status::Unsatisfied, {}));
    deliver(path(Status::Unsatisfied, {Kind::Wifi}));
    deliver(path(Status::Satisfied, {Kind::Wifi}));
    deliver(path(Status::RequiresConnection, {}));
    m_monitor->tearDown();
    EXPECT_EQ(drain(stream), (std::vector<bool>{true, false, true, false}));
}

TEST_F(NetworkMonitorTest, EndingOneStreamRemovesOnlyItsOwnEntryAfterAHop) {
    std::vector<bool> first;
    std::vector<bool> second;
    auto consume = [monitor = m_monitor.get()](std::vector<bool>* values) {
        return startTask([monitor, values](CancellationToken token) -> QCoro::Task<> {
            auto stream = monitor->connectivityUpdates();
            while (const auto value = co_await stream.next(token)) values->push_back(*value);
        });
    };
    const TaskHandle firstConsumer = consume(&first);
    const TaskHandle secondConsumer = consume(&second);
    EXPECT_EQ(m_monitor->openStreamCount(), 2u);
    deliver(path(Status::Unsatisfied, {}));
    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    EXPECT_EQ(second, (std::vector<bool>{true, false}));

    firstConsumer.cancel();
    QCoro::waitFor(firstConsumer.finished());
    EXPECT_TRUE(firstConsumer.isCancelled());
    EXPECT_EQ(m_monitor->openStreamCount(), 2u);  // the removal waits for its hop
    drainEvents();
    EXPECT_EQ(m_monitor->openStreamCount(), 1u);

    deliver(path(Status::Satisfied, {Kind::Wifi}));
    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    EXPECT_EQ(second, (std::vector<bool>{true, false, true}));
    m_monitor->tearDown();
    QCoro::waitFor(secondConsumer.finished());
    EXPECT_FALSE(secondConsumer.isCancelled());
}

TEST_F(NetworkMonitorTest, TearDownEndsOpenStreamsAndLaterStreamsYieldOnlyTheCurrentValue) {
    deliver(path(Status::Unsatisfied, {}));
    auto open = m_monitor->connectivityUpdates();
    m_monitor->tearDown();
    EXPECT_TRUE(m_source->isCancelled());
    EXPECT_EQ(m_monitor->openStreamCount(), 0u);
    EXPECT_EQ(drain(open), std::vector<bool>{false});

    m_source->deliver(path(Status::Satisfied, {Kind::Wifi}));  // the source no longer delivers
    drainEvents();
    EXPECT_FALSE(m_monitor->isConnected());
    auto later = m_monitor->connectivityUpdates();
    EXPECT_EQ(drain(later), std::vector<bool>{false});
}

TEST_F(NetworkMonitorTest, ReleasingTheMonitorEndsItsStreams) {
    auto stream = m_monitor->connectivityUpdates();
    m_monitor.reset();
    EXPECT_EQ(drain(stream), std::vector<bool>{true});
    drainEvents();  // the termination hop finds no monitor
}

}  // namespace
}  // namespace tamvelo
