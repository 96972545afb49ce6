// The DNS member of the update stack: one A query over UDP to the configured server.
#include "update/net/dns_client.h"

#include <utility>

#include "lib/status_codes.h"
#include "platform/build_settings.h"
#include "platform/protocol.h"
#include "update/net/dns_message.h"

namespace {

// A reply bigger than this has been cut by the server anyway.
constexpr size_t kDnsReplyLimit = 512;

// One current instance; a new DNSInit ends the last one.
DnsContext* gCurrentDns;

[[nodiscard]] EFI_STATUS EFIAPI DNS_DeviceHandle(KovaDnsProtocol*, UINTN* count, EFI_HANDLE** handles) {
  const EFI_STATUS status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_UDP4_PROTOCOL::kServiceBindingGuid, nullptr, count, handles);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Locate Udp4 Service Binding Fail %r\n", status);
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI DNS_Init(KovaDnsProtocol* self, DnsContext** context, EFI_IPv4_ADDRESS subnetMask) {
  StatusCodeDebugPrint(u"DNS Init Start\n");
  if (!context) return EFI_INVALID_PARAMETER;
  ReleaseDnsContext(gCurrentDns);
  auto* created = static_cast<DnsContext*>(PoolAllocateZero(sizeof(DnsContext)));
  if (!created) {
    StatusCodeDebugPrint(u"Allocate memory fail\n");
    return EFI_OUT_OF_RESOURCES;
  }
  UdpInstance& udp = created->udp;
  udp.remotePort = kDnsPort;
  udp.stationAddress = gUpdateNet.stationAddress;
  udp.subnetMask = subnetMask;
  udp.remoteAddress = gUpdateNet.dnsServer;
  created->imageHandle = self->imageHandle;
  created->protocolHandle = self->protocolHandle;
  *context = gCurrentDns = created;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI DNS_Connect(KovaDnsProtocol*, EFI_HANDLE device, NetConfigRecord* routes,
                                            DnsContext* context) {
  if (!device) return EFI_ABORTED;
  if (!context) return EFI_INVALID_PARAMETER;
  context->routes = routes;
  gNetDeviceHandle = device;
  UdpInstance& udp = context->udp;
  // A context connected before keeps no second child.
  ReleaseUdpInstance(context->imageHandle, udp);
  EFI_STATUS status = CreateUdpInstance(context->imageHandle, udp);
  if (EFI_ERROR(status)) return status;
  status = InitializeInstanceData(udp);
  if (!EFI_ERROR(status)) status = ConfigureUdp4Instance(udp);
  if (!EFI_ERROR(status) && routes) {
    status = DNS_Route(udp.udp, *routes);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"DNS add route table fail\n");
  }
  if (!EFI_ERROR(status)) {
    EFI_UDP4_CONFIG_DATA mode{};
    status = udp.udp->GetModeData(udp.udp, &mode, nullptr, nullptr, nullptr);
    if (!EFI_ERROR(status)) udp.session.SourcePort = mode.StationPort;
  }
  if (EFI_ERROR(status)) ReleaseUdpInstance(context->imageHandle, udp);
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI DNS_GetIPbyName(KovaDnsProtocol*, DnsContext* context, const char* host) {
  if (!context || !context->udp.udp || !host) return EFI_INVALID_PARAMETER;
  const auto id = static_cast<uint16_t>(GetRandomId());
  context->transactionId = id;
  const auto query = BuildDnsQuery(id, host);
  if (!query) {
    StatusCodeDebugPrint(u"Host name does not fit a query\n");
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS status = DNSTransmit(query->View(), context->udp);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"DNSTransmit Fail %r\n", status);
    return status;
  }
  StatusCodeDebugPrint(u"DNS Receive\n");
  uint8_t reply[kDnsReplyLimit];
  size_t size = 0;
  status = UDPReceive(context->udp, reply, size);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"DNS Receive Fail: %r\n", status);
    return status;
  }
  return static_cast<EFI_STATUS>(DNS_CheckAnswer(*query, {reply, size}, gUpdateNet.serverAddress));
}

[[nodiscard]] EFI_STATUS EFIAPI DNS_GetIdxIPbyName(KovaDnsProtocol* self, DnsContext* context) {
  char host[kUpdateIndexHost.size() + 1] = {};
  std::copy(kUpdateIndexHost.begin(), kUpdateIndexHost.end(), host);
  return DNS_GetIPbyName(self, context, host);
}

KovaDnsProtocol gDnsProtocol{
    .DNSDeviceHandle = DNS_DeviceHandle,
    .DNSInit = DNS_Init,
    .DNSConnect = DNS_Connect,
    .GetIPbyName = DNS_GetIPbyName,
    .GetIdxIPbyName = DNS_GetIdxIPbyName,
};

}  // namespace

KovaDnsProtocol& DnsProtocolInstance() { return gDnsProtocol; }

// Only the current context is alive: an older one went with the DNSInit that made the next.
void ReleaseDnsContext(DnsContext*& context) {
  const bool current = context && context == gCurrentDns;
  DnsContext* const released = std::exchange(context, nullptr);
  if (!current) return;
  gCurrentDns = nullptr;
  ReleaseUdpInstance(released->imageHandle, released->udp);
  IgnoreStatus(PoolFree(released),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}
