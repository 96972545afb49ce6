// The internet update's connection roads over scripted cards: DHCP, fixed addresses, DNS retries and the second card.
#include "update/net/update_connection.h"

#include "tests/host/support/fake_network.h"
#include "tests/host/support/fake_pppoe.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/http_client.h"

namespace {

using host::Datagram;

constexpr EFI_IPv4_ADDRESS kPublicResolver{10, 0, 2, 2};
constexpr EFI_IPv4_ADDRESS kWebServer{10, 0, 2, 80};
constexpr EFI_GUID kIp4Config2 = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;
constexpr EFI_GUID kIp4Config = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;  // the older protocol

class UpdateConnectionTest : public FirmwareTest {
 protected:
  UpdateConnectionTest() {
    InstallNetworkProtocols();
    *gConnection = {};
    for (host::Network* card : {&first, &second}) {
      card->lease.ClientAddress = {10, 0, 2, 15};
      card->lease.SubnetMask = {255, 255, 255, 0};
      card->lease.RouterAddress = {10, 0, 2, 1};
    }
    second.leaseAfter.reset();
    // Each query is answered, or not, by the resolver it was sent to.
    first.dns = [this](const Datagram& query) -> std::optional<Datagram> {
      asked.push_back(first.udp->config->RemoteAddress);
      if (silent) return std::nullopt;
      return host::Answer(query, kWebServer);
    };
  }

  void TypeFixedAddresses() {
    const uint16_t octets[16] = {192, 168, 7, 20, 255, 255, 255, 0, 192, 168, 7, 1, 192, 168, 7, 53};
    std::copy(std::begin(octets), std::end(octets), gConnection->octets);
    gConnection->type = ConnectionType::FixedIp;
  }

  void AddAddressConfiguration(host::Network& card, const EFI_GUID& guid = kIp4Config2) {
    EFI_HANDLE handle = card.Handle();
    ASSERT_EQ(gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, &marker), EFI_SUCCESS);
  }

  host::Network first;
  host::Network second;  // a second card that never gets a lease; it has no resolver nor web server
  std::vector<EFI_IPv4_ADDRESS> asked;
  bool silent = false;
  int marker = 0;
};

TEST_F(UpdateConnectionTest, DhcpAsksThePublicResolverAndOpensTheWebServer) {
  gConnection->type = ConnectionType::Dhcp;
  const ConnectResult result = ConnectToUpdateServer("update.kova.test");
  ASSERT_EQ(result.status, EFI_SUCCESS);
  EXPECT_EQ(asked, std::vector{kPublicResolver});
  EXPECT_EQ(gConnection->interfaceIndex, 0);
  const EFI_TCP4_CONFIG_DATA& tcp = *first.tcp->config;
  EXPECT_EQ(tcp.AccessPoint.RemoteAddress, kWebServer);
  EXPECT_EQ(tcp.AccessPoint.StationAddress, (EFI_IPv4_ADDRESS{10, 0, 2, 15}));
  ASSERT_EQ(first.routes.size(), 2u);  // UDP's and TCP's default route through the lease's router
  EXPECT_EQ(first.routes[1].gateway, (EFI_IPv4_ADDRESS{10, 0, 2, 1}));
  EXPECT_TRUE(gConnection->connected);
  EXPECT_EQ(gConnection->connectedType, ConnectionType::Dhcp);
  EXPECT_EQ(gNetworkProtocols.http->context, gConnection->http);
  EXPECT_EQ(gNetworkProtocols.download->context, gConnection->http);

  EXPECT_TRUE(StopUpdateConnection());
  EXPECT_FALSE(gConnection->connected);
  EXPECT_FALSE(StopUpdateConnection());
}

TEST_F(UpdateConnectionTest, ALeaseOnTheSecondCardKeepsThatCardForDnsAndHttp) {
  first.leaseAfter.reset();
  second.leaseAfter = std::chrono::seconds(1);
  second.dns = [this](const Datagram& query) {
    asked.push_back(second.udp->config->RemoteAddress);
    return host::Answer(query, kWebServer);
  };
  gConnection->type = ConnectionType::Dhcp;
  ASSERT_EQ(ConnectToUpdateServer("update.kova.test").status, EFI_SUCCESS);
  EXPECT_EQ(gConnection->interfaceIndex, 1);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(first.queries.empty());
  EXPECT_EQ(first.tcpChildren, 0);
  EXPECT_EQ(second.tcpChildren, 1);
}

TEST_F(UpdateConnectionTest, NoLeaseOnEitherCardIsNoConnection) {
  first.leaseAfter.reset();
  gConnection->type = ConnectionType::Dhcp;
  const ConnectResult result = ConnectToUpdateServer("update.kova.test");
  EXPECT_EQ(result.status, EFI_TIMEOUT);
  EXPECT_EQ(result.failure, NetworkFailure::NoConnection);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(gConnection->connected);
}

TEST_F(UpdateConnectionTest, TimeOutsAreRetriedTwiceWithThePublicResolver) {
  AddAddressConfiguration(first);
  TypeFixedAddresses();
  silent = true;
  // Fixed addresses: the failure is the caller's to report, after the second card had its turn.
  ConnectResult result = ConnectToUpdateServer("update.kova.test");
  EXPECT_EQ(result.status, EFI_TIMEOUT);
  EXPECT_FALSE(result.failure);
  EXPECT_EQ(asked, (std::vector<EFI_IPv4_ADDRESS>{{192, 168, 7, 53}, kPublicResolver, kPublicResolver}));

  asked.clear();
  gConnection->type = ConnectionType::Dhcp;
  result = ConnectToUpdateServer("update.kova.test");
  EXPECT_EQ(result.failure, NetworkFailure::ConnectionLost);
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(first.tcpChildren, 0);

  // The public resolver answers the retry.
  asked.clear();
  first.dns = [this](const Datagram& query) -> std::optional<Datagram> {
    asked.push_back(first.udp->config->RemoteAddress);
    if (asked.size() == 1) return std::nullopt;
    return host::Answer(query, kWebServer);
  };
  TypeFixedAddresses();
  EXPECT_EQ(ConnectWithFixedAddresses("update.kova.test").status, EFI_SUCCESS);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(UpdateConnectionTest, ARefusedAnswerEndsTheRoadBeforeTcp) {
  first.dns = [](const Datagram& query) {
    auto reply = host::Answer(query, kWebServer);
    (*reply)[2] &= 0x7F;  // not marked as a response
    return reply;
  };
  gUpdateNet.serverAddress = {1, 2, 3, 4};
  gConnection->type = ConnectionType::Dhcp;
  const ConnectResult result = ConnectToUpdateServer("update.kova.test");
  EXPECT_TRUE(EFI_ERROR(result.status));
  EXPECT_EQ(result.failure, NetworkFailure::ConnectionLost);
  EXPECT_EQ(first.tcpChildren, 0);
  EXPECT_EQ(gUpdateNet.serverAddress, EFI_IPv4_ADDRESS{});
  EXPECT_FALSE(gConnection->connected);
}

TEST_F(UpdateConnectionTest, FixedAddressesGiveTheStationItsAddressAndADefaultRoute) {
  TypeFixedAddresses();
  // Without the platform's address configuration nothing is tried, nor shown.
  ConnectResult result = ConnectWithFixedAddresses("update.kova.test");
  EXPECT_EQ(result.status, EFI_NOT_FOUND);
  EXPECT_FALSE(result.failure);
  EXPECT_TRUE(asked.empty());

  AddAddressConfiguration(first);
  result = ConnectWithFixedAddresses("update.kova.test");
  ASSERT_EQ(result.status, EFI_SUCCESS);
  EXPECT_EQ(asked, (std::vector<EFI_IPv4_ADDRESS>{{192, 168, 7, 53}}));
  EXPECT_EQ(first.tcp->config->AccessPoint.StationAddress, (EFI_IPv4_ADDRESS{192, 168, 7, 20}));
  EXPECT_EQ(first.tcp->config->AccessPoint.SubnetMask, (EFI_IPv4_ADDRESS{255, 255, 255, 0}));
  ASSERT_FALSE(first.routes.empty());
  EXPECT_EQ(first.routes.back().gateway, (EFI_IPv4_ADDRESS{192, 168, 7, 1}));
  EXPECT_EQ(first.routes.back().subnet, EFI_IPv4_ADDRESS{});
  EXPECT_EQ(first.dhcpStarts, 0);
}

TEST_F(UpdateConnectionTest, FirmwareWithOnlyTheOlderAddressConfigurationServesToo) {
  AddAddressConfiguration(first, kIp4Config);
  TypeFixedAddresses();
  ASSERT_EQ(ConnectWithFixedAddresses("update.kova.test").status, EFI_SUCCESS);
  EXPECT_EQ(first.tcp->config->AccessPoint.StationAddress, (EFI_IPv4_ADDRESS{192, 168, 7, 20}));
}

TEST_F(UpdateConnectionTest, BothCardsFailingWithFixedAddressesIsNoConnection) {
  AddAddressConfiguration(first);
  AddAddressConfiguration(second);
  TypeFixedAddresses();
  silent = true;
  const ConnectResult result = ConnectWithFixedAddresses("update.kova.test");
  EXPECT_TRUE(EFI_ERROR(result.status));
  EXPECT_EQ(result.failure, NetworkFailure::NoConnection);
  EXPECT_EQ(gConnection->interfaceIndex, 1);  // the second card was tried
  EXPECT_EQ(asked.size(), 3u);                // the second has no resolver of its own
  EXPECT_EQ(second.queries.size(), 3u);
}

TEST_F(UpdateConnectionTest, PppoeGivesTheSessionsAddressesToDnsAndHttp) {
  host::PppoeCard pppoe;
  pppoe.mnp.answer = host::Concentrator;
  const std::u16string account(50, u'k');
  std::copy(account.begin(), account.end(), gConnection->account);
  std::copy_n(u"s3cret", 6, gConnection->password);
  gConnection->type = ConnectionType::Pppoe;
  ASSERT_EQ(ConnectToUpdateServer("update.kova.test").status, EFI_SUCCESS);
  EXPECT_EQ(asked, (std::vector<EFI_IPv4_ADDRESS>{{10, 0, 0, 1}}));  // the session's resolver
  EXPECT_EQ(first.udp->config->StationAddress, (EFI_IPv4_ADDRESS{10, 0, 0, 5}));
  EXPECT_EQ(first.udp->config->SubnetMask, (EFI_IPv4_ADDRESS{255, 255, 255, 255}));
  EXPECT_EQ(first.tcp->config->AccessPoint.StationAddress, (EFI_IPv4_ADDRESS{10, 0, 0, 5}));
  EXPECT_TRUE(first.routes.empty());
  EXPECT_EQ(first.dhcpStarts, 0);
  EXPECT_EQ(host::DebugText().find("kkkk"), std::string::npos);
  EXPECT_EQ(host::DebugText().find("s3cret"), std::string::npos);

  EXPECT_TRUE(StopUpdateConnection());
  EXPECT_EQ(pppoe.mnp.sent.back()[15], pppoe::kPadt);
  EXPECT_FALSE(pppoe.mnp.receiving);
}

TEST_F(UpdateConnectionTest, APppoeDiscoveryWithoutAnswerIsStoppedAtOnce) {
  host::PppoeCard pppoe;
  gConnection->type = ConnectionType::Pppoe;
  const ConnectResult result = ConnectToUpdateServer("update.kova.test");
  EXPECT_EQ(result.failure, NetworkFailure::NoConnection);
  EXPECT_FALSE(pppoe.mnp.receiving);  // no reception left running into the next attempt
  EXPECT_EQ(pppoe.mnp.filter, pppoe::kDiscoveryType);
  EXPECT_TRUE(asked.empty());
}

TEST_F(UpdateConnectionTest, APppoeSessionThatNeverOpensIsStoppedAtOnce) {
  host::PppoeCard pppoe;
  // The concentrator takes part in discovery, but its PPP process never answers.
  pppoe.mnp.answer = [](const host::Bytes& frame) {
    const bool session = (frame[12] << 8 | frame[13]) == pppoe::kSessionType;
    return session ? std::vector<host::Bytes>{} : host::Concentrator(frame);
  };
  gConnection->type = ConnectionType::Pppoe;
  const ConnectResult result = ConnectToUpdateServer("update.kova.test");
  EXPECT_TRUE(EFI_ERROR(result.status));
  EXPECT_EQ(result.failure, NetworkFailure::ConnectionLost);
  EXPECT_FALSE(pppoe.mnp.receiving);
  EXPECT_EQ(pppoe.mnp.filter, pppoe::kDiscoveryType);
  EXPECT_EQ(gConnection->pppoe, nullptr);
  EXPECT_TRUE(asked.empty());
}

TEST_F(UpdateConnectionTest, PppoeWithoutACardIsNoConnection) {
  gConnection->type = ConnectionType::Pppoe;
  const ConnectResult result = ConnectToUpdateServer("update.kova.test");
  EXPECT_TRUE(EFI_ERROR(result.status));
  EXPECT_EQ(result.failure, NetworkFailure::NoConnection);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
