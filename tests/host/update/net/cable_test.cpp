#include "platform/pool.h"
#include "tests/host/support/fake_network.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/protocols.h"

namespace {

class Cable : public FirmwareTest {
 protected:
  Cable() {
    InstallNetworkProtocols();
    network.lease.ClientAddress = {10, 0, 2, 15};
    network.lease.SubnetMask = {255, 255, 255, 0};
    network.lease.RouterAddress = {10, 0, 2, 2};
  }

  EFI_STATUS Start() {
    KovaCableProtocol& cable = *gNetworkProtocols.cable;
    return cable.Start(&cable, network.Handle(), &record);
  }

  host::Network network;
  NetConfigRecord record{{9, 9, 9, 9}, {9, 9, 9, 9}, 9, nullptr};
};

TEST_F(Cable, ALeaseGivesTheAddressMaskAndADefaultRoute) {
  KovaCableProtocol& cable = *gNetworkProtocols.cable;
  UINTN count = 0;
  PoolPtr<EFI_HANDLE[]> handles;
  ASSERT_EQ(cable.DeviceHandle(&cable, &count, Out(handles)), EFI_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(handles[0], network.Handle());

  ASSERT_EQ(Start(), EFI_SUCCESS);
  const std::vector<std::vector<uint8_t>> asked{{55, 3, 1, 3, 6}};
  EXPECT_EQ(network.dhcpOptions, asked);
  EXPECT_EQ(record.stationAddress, (EFI_IPv4_ADDRESS{10, 0, 2, 15}));
  EXPECT_EQ(record.subnetMask, (EFI_IPv4_ADDRESS{255, 255, 255, 0}));
  ASSERT_EQ(record.routeCount, 1u);
  const PoolPtr<NetRouteEntry> route{record.routes};
  EXPECT_EQ(route->gateway, (EFI_IPv4_ADDRESS{10, 0, 2, 2}));
  EXPECT_EQ(route->subnet, EFI_IPv4_ADDRESS{});
  EXPECT_EQ(route->mask, EFI_IPv4_ADDRESS{});
  EXPECT_EQ(network.dhcpChildren, 0);
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("Cable_Init start success:\n    10.0.2.15\n"));
}

TEST_F(Cable, NoServerEndsAfterTenChangesOfTheClocksSeconds) {
  network.leaseAfter.reset();
  const host::Duration start = host::Now();
  EXPECT_EQ(Start(), EFI_TIMEOUT);
  EXPECT_GE(host::Now() - start, 10s);
  EXPECT_LE(host::Now() - start, 12s);
  EXPECT_EQ(record.routeCount, 9u);
  EXPECT_EQ(network.dhcpChildren, 0);
  EXPECT_EQ(network.dhcpState, Dhcp4Stopped);

  // Without a clock to count on, the wait still ends, a little later.
  host::Implement(gRT->GetTime, [](EFI_TIME*, void*) -> EFI_STATUS { return EFI_DEVICE_ERROR; });
  const host::Duration unclocked = host::Now();
  EXPECT_EQ(Start(), EFI_TIMEOUT);
  EXPECT_GE(host::Now() - unclocked, 11s);
  EXPECT_LE(host::Now() - unclocked, 13s);
  EXPECT_EQ(network.dhcpChildren, 0);
}

TEST_F(Cable, ABoundInterfaceIsReadWithoutANewExchange) {
  network.dhcpState = Dhcp4Bound;
  ASSERT_EQ(Start(), EFI_SUCCESS);
  EXPECT_EQ(network.dhcpStarts, 0);
  EXPECT_EQ(record.stationAddress, (EFI_IPv4_ADDRESS{10, 0, 2, 15}));
  PoolFree(record.routes);
}

TEST_F(Cable, AnExchangeWithoutALeaseFailsWithTheRecordUntouched) {
  network.declined = true;
  EXPECT_TRUE(EFI_ERROR(Start()));
  EXPECT_EQ(record.routeCount, 9u);
  EXPECT_EQ(record.stationAddress, (EFI_IPv4_ADDRESS{9, 9, 9, 9}));
  KovaCableProtocol& cable = *gNetworkProtocols.cable;
  EXPECT_EQ(cable.Start(&cable, nullptr, &record), EFI_INVALID_PARAMETER);
  EXPECT_EQ(cable.Start(&cable, network.Handle(), nullptr), EFI_INVALID_PARAMETER);
}

}  // namespace
