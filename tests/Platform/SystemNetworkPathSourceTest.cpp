#include "Platform/SystemNetworkPathSource.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;
using Kind = NetworkPath::InterfaceKind;
using Status = NetworkPath::Status;

struct MappingCase {
    const char* name;
    Reachability reachability;
    Medium medium;
    NetworkPath expected;
};
TAMVELO_PRINT_CASE_BY_NAME(MappingCase)

class SystemNetworkPathMappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(SystemNetworkPathMappingTest, MapsQtReadings) {
    EXPECT_EQ(SystemNetworkPathSource::pathFor(GetParam().reachability, GetParam().medium), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, SystemNetworkPathMappingTest,
    testing::Values(MappingCase{"OnlineOverWifi", Reachability::Online, Medium::WiFi, {Status::Satisfied, {Kind::Wifi}}},
                    MappingCase{"OnlineOverEthernet", Reachability::Online, Medium::Ethernet, {Status::Satisfied, {Kind::Wired}}},
                    MappingCase{"OnlineOverCellular", Reachability::Online, Medium::Cellular, {Status::Satisfied, {Kind::Cellular}}},
                    MappingCase{"OnlineOverBluetooth", Reachability::Online, Medium::Bluetooth, {Status::Satisfied, {Kind::Other}}},
                    MappingCase{"OnlineUnknownMedium", Reachability::Online, Medium::Unknown, {Status::Satisfied, {}}},
                    MappingCase{"SiteCountsAsSatisfied", Reachability::Site, Medium::WiFi, {Status::Satisfied, {Kind::Wifi}}},
                    MappingCase{"LocalOnlyIsUnsatisfied", Reachability::Local, Medium::Ethernet, {Status::Unsatisfied, {Kind::Wired}}},
                    MappingCase{"Disconnected", Reachability::Disconnected, Medium::Unknown, {Status::Unsatisfied, {}}},
                    MappingCase{"UnknownClaimsNothing", Reachability::Unknown, Medium::Unknown, {Status::Satisfied, {}}}),
    testing::PrintToStringParamName());

TEST(SystemNetworkPathSourceTest, DeliversTheCurrentPathOnStartAndNothingAfterCancel) {
    SystemNetworkPathSource source;
    int deliveries = 0;
    source.start([&](const NetworkPath&) { ++deliveries; });
    QCoreApplication::processEvents();
    EXPECT_GE(deliveries, 1);
    source.cancel();
    const int before = deliveries;
    QCoreApplication::processEvents();
    if (auto* info = QNetworkInformation::instance()) emit info->reachabilityChanged(info->reachability());
    EXPECT_EQ(deliveries, before);
}

}  // namespace
}  // namespace tamvelo
