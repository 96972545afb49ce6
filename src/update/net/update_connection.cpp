#include "update/net/update_connection.h"

#include "lib/status_codes.h"
#include "platform/build_settings.h"
#include "platform/protocol.h"
#include "platform/scope_exit.h"
#include "update/net/dns_client.h"
#include "update/net/http_client.h"
#include "update/net/transport.h"

namespace {

using enum NetworkFailure;

// DNS time-outs retried with the public resolver before the road gives up.
constexpr uint64_t kDnsRetryLimit = 2;
constexpr EFI_IPv4_ADDRESS kHostMask{255, 255, 255, 255};
// DNS answers that the client refused come back as this status.
constexpr EFI_STATUS kRejectedAnswer = 1;

UpdateConnection& Connection() { return *gConnection; }

EFI_IPv4_ADDRESS PublicResolver() {
  return {kUpdatePublicResolver[0], kUpdatePublicResolver[1], kUpdatePublicResolver[2], kUpdatePublicResolver[3]};
}

EFI_HANDLE CardAt(const PoolPtr<EFI_HANDLE[]>& cards, UINTN count, uint8_t index) {
  return cards && index < count ? cards[index] : nullptr;
}

ConnectResult Failed(EFI_STATUS status, NetworkFailure failure) {
  return {EFI_ERROR(status) ? status : EFI_NOT_FOUND, failure};
}

// The fixed addresses, in the order of the dialog's rows.
enum class FixedAddress : size_t { Own, SubnetMask, Gateway, DnsServer };

EFI_IPv4_ADDRESS AddressFromOctets(FixedAddress which) {
  const uint16_t* octets = Connection().octets + static_cast<size_t>(which) * kAddressOctets;
  EFI_IPv4_ADDRESS address;
  for (size_t i = 0; i < kAddressOctets; ++i) address.Addr[i] = static_cast<uint8_t>(std::min(octets[i], kOctetMax));
  return address;
}

// The link

ConnectResult StartCable() {
  UpdateConnection& c = Connection();
  KovaCableProtocol& cable = *gNetworkProtocols.cable;
  EFI_STATUS status = cable.DeviceHandle(&cable, &c.cableCount, Out(c.cableCards));
  if (EFI_ERROR(status) || c.cableCount == 0) return Failed(status, NoConnection);
  c.interfaceIndex = 0;
  status = cable.Start(&cable, c.cableCards[0], &c.config);
  if (EFI_ERROR(status) && c.cableCount == 2) {
    c.interfaceIndex = 1;
    status = cable.Start(&cable, c.cableCards[1], &c.config);
  }
  if (EFI_ERROR(status)) return Failed(status, NoConnection);
  c.leaseRoute.reset(c.config.routes);
  return {EFI_SUCCESS, std::nullopt};
}

// Only the low byte of each character goes to the server, as PPP carries bytes.
void CopyLogin(char (&to)[kLoginLength + 1], const CHAR16* from) {
  size_t at = 0;
  for (; at < kLoginLength && from[at]; ++at) to[at] = static_cast<char>(from[at] & 0xFF);
  to[at] = 0;
}

// Stop ends the context's timer, reception and children on every road, so that the context can go.
void StopPppoe() {
  UpdateConnection& c = Connection();
  if (!c.pppoe) return;
  PppoeContext* context = std::exchange(c.pppoe, nullptr);
  const EFI_STATUS status = gNetworkProtocols.pppoe->Stop(gNetworkProtocols.pppoe, context);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"PPPoE stopped: %r\n", status);
  IgnoreStatus(PoolFree(context),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

enum class PppoeStep { Init, Discovery, Session, Done };

// A context that fails after its start is stopped at once, so that its timer and reception do not run on into the
// next attempt.
PppoeStep TryPppoe(EFI_HANDLE card, EFI_STATUS& status) {
  UpdateConnection& c = Connection();
  KovaPppoeProtocol& pppoe = *gNetworkProtocols.pppoe;
  StopPppoe();
  c.pppoeConfig = {};
  CopyLogin(c.pppoeConfig.name, c.account);
  CopyLogin(c.pppoeConfig.password, c.password);
  PppoeContext* context = nullptr;
  status = pppoe.PPPOEInit(&pppoe, card, &context, &c.pppoeConfig);
  c.pppoe = context;
  if (EFI_ERROR(status)) return PppoeStep::Init;
  status = pppoe.Discovery(&pppoe, context);
  if (EFI_ERROR(status)) return StopPppoe(), PppoeStep::Discovery;
  status = pppoe.Session(&pppoe, context, &c.sessionLocal, &c.sessionDns);
  if (EFI_ERROR(status)) return StopPppoe(), PppoeStep::Session;
  return PppoeStep::Done;
}

ConnectResult StartPppoe() {
  UpdateConnection& c = Connection();
  KovaPppoeProtocol& pppoe = *gNetworkProtocols.pppoe;
  EFI_STATUS status = pppoe.DeviceHandle(&pppoe, &c.pppoeCount, Out(c.pppoeCards));
  if (EFI_ERROR(status) || c.pppoeCount == 0) return Failed(status, NoConnection);
  c.interfaceIndex = 0;
  PppoeStep step = TryPppoe(c.pppoeCards[0], status);
  const bool secondCard = step != PppoeStep::Done && c.pppoeCount == 2;
  if (secondCard) {
    c.interfaceIndex = 1;
    step = TryPppoe(c.pppoeCards[1], status);
  }
  // The link keeps its own copy of the login.
  std::fill(std::begin(c.pppoeConfig.name), std::end(c.pppoeConfig.name), 0);
  std::fill(std::begin(c.pppoeConfig.password), std::end(c.pppoeConfig.password), 0);
  switch (step) {
    case PppoeStep::Init: return Failed(status, NoConnection);
    case PppoeStep::Discovery: return Failed(status, secondCard ? ConnectionLost : NoConnection);
    case PppoeStep::Session: return Failed(status, ConnectionLost);
    case PppoeStep::Done: break;
  }
  return {EFI_SUCCESS, std::nullopt};
}

void UseFixedAddresses() {
  UpdateConnection& c = Connection();
  c.fixedRoute = {.gateway = AddressFromOctets(FixedAddress::Gateway)};
  c.config = {AddressFromOctets(FixedAddress::Own), AddressFromOctets(FixedAddress::SubnetMask), 1, &c.fixedRoute};
}

// What the DNS and HTTP members are given

NetConfigRecord* Routes() {
  UpdateConnection& c = Connection();
  return c.type == ConnectionType::Pppoe ? nullptr : &c.config;
}

EFI_IPv4_ADDRESS StationAddress() {
  UpdateConnection& c = Connection();
  return c.type == ConnectionType::Pppoe ? c.sessionLocal : c.config.stationAddress;
}

EFI_IPv4_ADDRESS SubnetMask() {
  UpdateConnection& c = Connection();
  return c.type == ConnectionType::Pppoe ? kHostMask : c.config.subnetMask;
}

EFI_IPv4_ADDRESS FirstResolver() {
  UpdateConnection& c = Connection();
  switch (c.type) {
    case ConnectionType::Pppoe: return c.sessionDns;
    case ConnectionType::FixedIp: return AddressFromOctets(FixedAddress::DnsServer);
    default: return PublicResolver();
  }
}

// The server's address lands in gUpdateNet. A refused answer leaves it as it was, so it counts as an error. The
// resolver's UDP child is not needed once the answer is in, or the road has given up.
ConnectResult Resolve(const char* host) {
  UpdateConnection& c = Connection();
  KovaDnsProtocol& dns = *gNetworkProtocols.dns;
  const ScopeExit released([&] { ReleaseDnsContext(c.dns); });
  EFI_STATUS status = dns.DNSDeviceHandle(&dns, &c.udpCount, Out(c.udpCards));
  const EFI_HANDLE card = CardAt(c.udpCards, c.udpCount, c.interfaceIndex);
  if (EFI_ERROR(status) || !card) {
    IgnoreStatus(
        gBS->CloseProtocol(gNetworkProtocols.handle, &KovaDnsProtocol::kGuid, gImageHandle, gNetworkProtocols.handle),
        "released on the way out: nothing is left to undo");
    return Failed(status, ConnectionLost);
  }
  gUpdateNet.dnsServer = FirstResolver();
  gUpdateNet.stationAddress = StationAddress();
  gUpdateNet.subnetMask = SubnetMask();
  gUpdateNet.serverAddress = {};
  for (c.dnsRetries = 0;; ++c.dnsRetries) {
    status = dns.DNSInit(&dns, &c.dns, gUpdateNet.subnetMask);
    if (EFI_ERROR(status)) return Failed(status, ConnectionLost);
    status = dns.DNSConnect(&dns, card, Routes(), c.dns);
    if (EFI_ERROR(status)) return Failed(status, ConnectionLost);
    status = dns.GetIPbyName(&dns, c.dns, host);
    if (status != EFI_TIMEOUT || c.dnsRetries >= kDnsRetryLimit) break;
    gUpdateNet.dnsServer = PublicResolver();
  }
  if (status == EFI_SUCCESS) return {EFI_SUCCESS, std::nullopt};
  if (status == kRejectedAnswer) status = EFI_NOT_FOUND;
  StatusCodeDebugPrint(u"Update server not resolved: %r\n", status);
  if (c.type == ConnectionType::FixedIp) return {status, std::nullopt};
  return Failed(status, ConnectionLost);
}

ConnectResult OpenHttp() {
  UpdateConnection& c = Connection();
  KovaHttpProtocol& http = *gNetworkProtocols.http;
  EFI_STATUS status = http.DeviceHandle(&http, &c.tcpCount, Out(c.tcpCards));
  const EFI_HANDLE card = CardAt(c.tcpCards, c.tcpCount, c.interfaceIndex);
  if (EFI_ERROR(status) || !card) return Failed(status, ConnectionLost);
  status = http.HTTPInit(&http, &c.http, StationAddress(), SubnetMask());
  if (EFI_ERROR(status)) return Failed(status, ConnectionLost);
  status = http.HTTPConnect(&http, card, Routes(), c.http);
  if (EFI_ERROR(status)) return Failed(status, ConnectionLost);
  http.context = gNetworkProtocols.download->context = c.http;
  c.connected = true;
  c.connectedType = c.type;
  return {EFI_SUCCESS, std::nullopt};
}

ConnectResult StartLink() {
  switch (Connection().type) {
    case ConnectionType::Dhcp: return StartCable();
    case ConnectionType::Pppoe: return StartPppoe();
    case ConnectionType::FixedIp: return UseFixedAddresses(), ConnectResult{EFI_SUCCESS, std::nullopt};
    case ConnectionType::None: break;
  }
  return {EFI_INVALID_PARAMETER, NoConnection};
}

// The fixed-address road needs the platform's address configuration. The older protocol's GUID is still asked
// for, as some firmware has only that one.
constexpr EFI_GUID kIp4Config2Guid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;
constexpr EFI_GUID kIp4ConfigGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;

size_t CountAddressConfigurations() {
  for (const EFI_GUID* guid : {&kIp4Config2Guid, &kIp4ConfigGuid}) {
    const HandleList handles(guid);
    if (!handles.empty()) return handles.size();
  }
  return 0;
}

}  // namespace

ConnectResult ConnectToUpdateServer(const char* host) {
  if (!gNetworkProtocols.cable || !gNetworkProtocols.pppoe || !gNetworkProtocols.dns || !gNetworkProtocols.http ||
      !gNetworkProtocols.download) {
    return {EFI_NOT_READY, NoConnection};
  }
  gNetLinkLost = false;
  ConnectResult result = StartLink();
  if (EFI_ERROR(result.status)) return result;
  result = Resolve(host);
  if (EFI_ERROR(result.status)) return result;
  return OpenHttp();
}

ConnectResult ConnectWithFixedAddresses(const char* host) {
  UpdateConnection& c = Connection();
  const size_t configurations = CountAddressConfigurations();
  // Without it the dialog stays as it is, for the user to go back.
  if (configurations == 0) return {EFI_NOT_FOUND, std::nullopt};
  c.interfaceIndex = 0;
  ConnectResult result = ConnectToUpdateServer(host);
  if (EFI_ERROR(result.status) && configurations == 2) {
    c.interfaceIndex = 1;
    result = ConnectToUpdateServer(host);
  }
  if (EFI_ERROR(result.status)) result.failure = NoConnection;
  return result;
}

void CloseServerConnection() {
  UpdateConnection& c = Connection();
  KovaHttpProtocol* http = gNetworkProtocols.http;
  if (http && c.http && c.http->tcp.tcp)
    IgnoreStatus(http->HTTP_Disconnect(http, c.http), "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS ReopenServerConnection() {
  UpdateConnection& c = Connection();
  KovaHttpProtocol* http = gNetworkProtocols.http;
  if (!c.connected || !http || !c.http) return EFI_NOT_READY;
  if (c.http->tcp.tcp) return EFI_SUCCESS;
  if (gNetLinkLost) return EFI_NO_MEDIA;
  const EFI_HANDLE card = CardAt(c.tcpCards, c.tcpCount, c.interfaceIndex);
  const EFI_STATUS status = http->HTTPConnect(http, card, Routes(), c.http);
  StatusCodeDebugPrint(u"Update server connected again: %r\n", status);
  return status;
}

bool LinkLost() { return gNetLinkLost; }

bool StopUpdateConnection() {
  UpdateConnection& c = Connection();
  const ConnectionType type = c.connected ? c.connectedType : c.type;
  // The server's connection ends before the link under it.
  CloseServerConnection();
  if (type == ConnectionType::Dhcp && gNetworkProtocols.cable)
    IgnoreStatus(gNetworkProtocols.cable->Stop(gNetworkProtocols.cable),
                 "released on the way out: nothing is left to undo");
  if (type == ConnectionType::Pppoe && gNetworkProtocols.pppoe) StopPppoe();
  ReleaseHttpContext(c.http);
  if (gNetworkProtocols.http) gNetworkProtocols.http->context = nullptr;
  if (gNetworkProtocols.download) gNetworkProtocols.download->context = nullptr;
  c.cableCards.reset();
  c.pppoeCards.reset();
  c.udpCards.reset();
  c.tcpCards.reset();
  c.cableCount = c.pppoeCount = c.udpCount = c.tcpCount = 0;
  return std::exchange(c.connected, false);
}

void ForgetLogin() {
  UpdateConnection& c = Connection();
  std::fill(std::begin(c.account), std::end(c.account), 0);
  std::fill(std::begin(c.password), std::end(c.password), 0);
}
