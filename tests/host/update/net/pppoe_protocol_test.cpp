// The PPPoE protocol over a scripted Managed Network card, against a small access concentrator.
#include <deque>
#include <string>
#include <vector>

#include "platform/pool.h"
#include "tests/host/support/fake_pppoe.h"
#include "tests/host/support/firmware_fixture.h"
#include "update/net/pppoe_link.h"
#include "update/net/protocols.h"
#include "update/net/transport.h"

namespace {

using Bytes = std::vector<uint8_t>;

using host::Concentrator;
using host::FakeMnp;
using host::kClient;
using host::kServer;

class PppoeProtocol : public FirmwareTest {
 protected:
  PppoeProtocol() {
    EXPECT_EQ(InstallNetworkProtocols(), EFI_SUCCESS);
    protocol = gNetworkProtocols.pppoe;
  }

  // A context lives as long as the program; the test hands it back.
  ~PppoeProtocol() override {
    if (context) PoolFree(context);
  }

  KovaPppoeData* Published() const {
    KovaPppoeData* data = nullptr;
    gBS->LocateProtocol(&KovaPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&data));
    return data;
  }

  void EndedByTheConcentrator(const Bytes& ending, size_t answers);

  host::PppoeCard pppoeCard;
  FakeMnp& mnp = pppoeCard.mnp;
  host::Device& card = pppoeCard.card;
  host::Ip4Binding& ip4 = pppoeCard.ip4;
  KovaPppoeProtocol* protocol = nullptr;
  PppoeConfig config{};
  PppoeContext* context = nullptr;
};

TEST_F(PppoeProtocol, WithoutAConcentratorDiscoveryGivesUpAfterSixPadis) {
  ASSERT_TRUE(protocol);
  UINTN count = 0;
  EFI_HANDLE* handles = nullptr;
  ASSERT_EQ(protocol->DeviceHandle(protocol, &count, &handles), EFI_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(protocol->PPPOEInit(protocol, nullptr, &context, &config), EFI_ABORTED);
  const EFI_HANDLE found = handles[0];
  PoolFree(handles);
  ASSERT_EQ(protocol->PPPOEInit(protocol, found, &context, &config), EFI_SUCCESS);
  EXPECT_EQ(mnp.filter, pppoe::kDiscoveryType);
  EXPECT_EQ(ip4.children, 1);
  EXPECT_EQ(protocol->Discovery(protocol, context), EFI_UNSUPPORTED);
  EXPECT_EQ(mnp.sent.size(), 6u);
  EXPECT_EQ(protocol->Stop(protocol, context), EFI_SUCCESS);
  EXPECT_FALSE(mnp.receiving);
}

// Stop refuses a context that was not wholly made, so a failed start must hand back what it made itself.
TEST_F(PppoeProtocol, AStartThatFailsPartwayLeavesNoContextOrChildBehind) {
  ASSERT_TRUE(protocol);
  mnp.configureStatus = EFI_DEVICE_ERROR;
  EXPECT_EQ(protocol->PPPOEInit(protocol, card.Handle(), &context, &config), EFI_DEVICE_ERROR);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(pppoeCard.binding.destroyed, 1);
  EXPECT_EQ(ip4.destroyed, 1);
}

TEST_F(PppoeProtocol, AStartThatRunsOutOfMemoryLeavesNothingBehind) {
  ASSERT_TRUE(protocol);
  ForEachFailedAllocation([&] {
    PppoeContext* made = nullptr;
    const EFI_STATUS status = protocol->PPPOEInit(protocol, card.Handle(), &made, &config);
    if (EFI_ERROR(status)) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(ip4.destroyed, ip4.children);
    } else {
      EXPECT_EQ(protocol->Stop(protocol, made), EFI_SUCCESS);
      PoolFree(made);
    }
  });
}

TEST_F(PppoeProtocol, ASessionGivesTheNegotiatedAddressesAndIsPublishedUntilStopped) {
  ASSERT_TRUE(protocol);
  mnp.answer = Concentrator;
  memcpy(config.name, "alice", 6);
  memcpy(config.password, "s3cret", 7);
  ASSERT_EQ(protocol->PPPOEInit(protocol, card.Handle(), &context, &config), EFI_SUCCESS);
  ASSERT_EQ(config.serviceNameLength, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(config.serviceName), 4), "BIOS");
  EXPECT_EQ(config.nameLength, 5);
  EXPECT_EQ(config.passwordLength, 6);
  EXPECT_EQ(config.mru, 1492);
  EXPECT_EQ(config.lcpRequestLength, 14);
  EFI_IPv4_ADDRESS local{}, dns{};
  EXPECT_EQ(protocol->Session(protocol, context, &local, &dns), EFI_NOT_READY);
  ASSERT_EQ(protocol->Discovery(protocol, context), EFI_SUCCESS);
  EXPECT_EQ(mnp.filter, 0);  // every type: the session's frames and the concentrator's PADT
  EXPECT_GE(mnp.delivered, 2);
  EXPECT_EQ(mnp.recycled, mnp.delivered);
  ASSERT_EQ(config.acNameLength, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(config.acName), 2), "ac");
  ASSERT_EQ(protocol->Session(protocol, context, &local, &dns), EFI_SUCCESS);
  EXPECT_EQ(local, (EFI_IPv4_ADDRESS{{10, 0, 0, 5}}));
  EXPECT_EQ(dns, (EFI_IPv4_ADDRESS{{10, 0, 0, 1}}));

  const KovaPppoeData* data = Published();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->valid, 1);
  EXPECT_TRUE(std::equal(kClient, kClient + 6, data->clientMac));
  EXPECT_TRUE(std::equal(kServer, kServer + 6, data->serverMac));
  EXPECT_EQ(data->sessionId, 0x3412);
  EXPECT_EQ(data->etherType, 0x8864);
  EXPECT_EQ(data->pppProtocol, 0x0021);

  const size_t before = mnp.sent.size();
  ASSERT_EQ(protocol->Stop(protocol, context), EFI_SUCCESS);
  EXPECT_EQ(data->valid, 0);
  // PPP ends first, and the concentrator's Ack comes in before the PADT goes.
  ASSERT_EQ(mnp.sent.size(), before + 2);
  const Bytes& terminate = mnp.sent[before];
  EXPECT_EQ(terminate[12] << 8 | terminate[13], pppoe::kSessionType);
  EXPECT_EQ(terminate[20] << 8 | terminate[21], pppoe::kLcp);
  EXPECT_EQ(terminate[22], 5);
  EXPECT_TRUE(mnp.incoming.empty());
  EXPECT_EQ(mnp.sent.back()[12] << 8 | mnp.sent.back()[13], pppoe::kDiscoveryType);
  EXPECT_EQ(mnp.sent.back()[15], pppoe::kPadt);
  EXPECT_EQ(mnp.filter, pppoe::kDiscoveryType);
  EXPECT_EQ(config.acName, nullptr);
  EXPECT_EQ(config.acNameLength, 0u);
}

// The concentrator's `ending` comes once the session is up; `answers` are the frames that we send back.
void PppoeProtocol::EndedByTheConcentrator(const Bytes& ending, size_t answers) {
  mnp.answer = Concentrator;
  ASSERT_EQ(protocol->PPPOEInit(protocol, card.Handle(), &context, &config), EFI_SUCCESS);
  ASSERT_EQ(protocol->Discovery(protocol, context), EFI_SUCCESS);
  EFI_IPv4_ADDRESS local{}, dns{};
  ASSERT_EQ(protocol->Session(protocol, context, &local, &dns), EFI_SUCCESS);
  ASSERT_EQ(Published()->valid, 1);
  gNetLinkLost = false;

  const size_t before = mnp.sent.size();
  mnp.incoming.push_back(ending);
  mnp.Poll(&mnp);
  EXPECT_EQ(Published()->valid, 0);
  EXPECT_TRUE(gNetLinkLost);
  ASSERT_EQ(mnp.sent.size(), before + answers);
  if (answers) {
    EXPECT_EQ(mnp.sent.back()[22], 6);  // the Terminate-Ack
  }
  // The session is over: stopping sends nothing more.
  EXPECT_EQ(protocol->Stop(protocol, context), EFI_SUCCESS);
  EXPECT_EQ(mnp.sent.size(), before + answers);
  gNetLinkLost = false;
}

// The card takes every type during the session, or the PADT would never be heard.
TEST_F(PppoeProtocol, AConcentratorsPadtEndsTheSessionAtOnce) {
  EndedByTheConcentrator(host::Reply({}, pppoe::kDiscoveryType, pppoe::kPadt, 0x3412, {}), 0);
}

TEST_F(PppoeProtocol, AConcentratorsLcpTerminationEndsTheSessionAtOnce) {
  EndedByTheConcentrator(host::Reply({}, pppoe::kSessionType, 0, 0x3412, host::Ppp(pppoe::kLcp, 5, 0x33, {})), 1);
}

}  // namespace
