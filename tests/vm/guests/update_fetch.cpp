// Drives the driver's own internet-update stack the way its front end will: a DHCP lease (or, when the variable
// FetchOverPppoe holds "name\0password\0", a PPPoE session with that login), the resolver at 10.0.2.2 (or the
// session's) and update.kova.test, the index, then the image it offers.
#include "platform/protocol.h"
#include "tests/vm/guest.h"
#include "update/net/dns_client.h"
#include "update/net/http_client.h"
#include "update/net/protocols.h"

namespace {

constexpr char kHost[] = "update.kova.test";
constexpr char kIndexPath[] = "/pub/KOVA/mb/idx/NIMBO-T610M-W.idx";
constexpr EFI_IPv4_ADDRESS kResolver{10, 0, 2, 2};
constexpr EFI_GUID kFetchGuid = "5E0B3C43-2F44-4D8B-9A3E-6C1D07F2A9B1"_guid;

DnsContext* gCurrentResolver;

struct Connection {
  NetConfigRecord lease;
  NetConfigRecord* routes;  // none over PPPoE
  EFI_IPv4_ADDRESS resolver;
  PppoeContext* session;
};

void LogAddress(const CHAR16* what, EFI_STATUS status, const EFI_IPv4_ADDRESS& address) {
  Log(u"fetch: %s %r %d.%d.%d.%d", what, status, address.Addr[0], address.Addr[1], address.Addr[2], address.Addr[3]);
}

EFI_STATUS ConnectByCable(Connection& connection) {
  KovaCableProtocol& cable = *gNetworkProtocols.cable;
  UINTN count = 0;
  PoolPtr<EFI_HANDLE[]> cards;
  EFI_STATUS status = cable.DeviceHandle(&cable, &count, Out(cards));
  if (EFI_ERROR(status) || count == 0) return EFI_ERROR(status) ? status : EFI_NOT_FOUND;
  status = cable.Start(&cable, cards[0], &connection.lease);
  LogAddress(u"lease", status, connection.lease.stationAddress);
  connection.routes = &connection.lease;
  connection.resolver = kResolver;
  return status;
}

// The login goes to the link and nowhere else: the log has only the steps' results.
EFI_STATUS ConnectByPppoe(Connection& connection, const char (&login)[82]) {
  KovaPppoeProtocol& pppoe = *gNetworkProtocols.pppoe;
  UINTN count = 0;
  PoolPtr<EFI_HANDLE[]> cards;
  EFI_STATUS status = pppoe.DeviceHandle(&pppoe, &count, Out(cards));
  if (EFI_ERROR(status) || count == 0) return EFI_ERROR(status) ? status : EFI_NOT_FOUND;
  static PppoeConfig config;
  config = {};
  const char* password = login;
  for (size_t at = 0; *password && at < 40; ++at) config.name[at] = *password++;
  ++password;
  for (size_t at = 0; *password && at < 40; ++at) config.password[at] = *password++;
  status = pppoe.PPPOEInit(&pppoe, cards[0], &connection.session, &config);
  if (!EFI_ERROR(status)) status = pppoe.Discovery(&pppoe, connection.session);
  Log(u"fetch: discovery %r", status);
  EFI_IPv4_ADDRESS local{}, dns{};
  if (!EFI_ERROR(status)) status = pppoe.Session(&pppoe, connection.session, &local, &dns);
  LogAddress(u"session", status, local);
  LogAddress(u"session resolver", status, dns);
  connection.lease = {.stationAddress = local, .subnetMask = {255, 255, 255, 255}};
  connection.routes = nullptr;
  // A concentrator that names no resolver leaves the one that the front end falls back to.
  connection.resolver = dns == EFI_IPv4_ADDRESS{} ? kResolver : dns;
  return status;
}

EFI_STATUS FetchOver(Connection& connection) {
  NetConfigRecord& lease = connection.lease;
  gUpdateNet = {
      .dnsServer = connection.resolver, .stationAddress = lease.stationAddress, .subnetMask = lease.subnetMask};
  KovaDnsProtocol& dns = *gNetworkProtocols.dns;
  UINTN count = 0;
  PoolPtr<EFI_HANDLE[]> udpCards;
  EFI_STATUS status = dns.DNSDeviceHandle(&dns, &count, Out(udpCards));
  // As the front end does, a look-up that times out is made twice more: the first query over a fresh PPPoE link
  // can be lost while the far end is still bringing up its side.
  for (int retries = 0; !EFI_ERROR(status) || status == EFI_TIMEOUT; ++retries) {
    DnsContext*& resolver = gCurrentResolver;
    status = dns.DNSInit(&dns, &resolver, lease.subnetMask);
    if (!EFI_ERROR(status)) status = dns.DNSConnect(&dns, udpCards[0], connection.routes, resolver);
    if (!EFI_ERROR(status)) status = dns.GetIPbyName(&dns, resolver, kHost);
    if (status != EFI_TIMEOUT || retries == 2) break;
  }
  LogAddress(u"resolved", status, gUpdateNet.serverAddress);
  if (status != EFI_SUCCESS) return EFI_ERROR(status) ? status : EFI_NOT_FOUND;

  KovaHttpProtocol& http = *gNetworkProtocols.http;
  PoolPtr<EFI_HANDLE[]> tcpCards;
  status = http.DeviceHandle(&http, &count, Out(tcpCards));
  HttpContext* web = nullptr;
  if (!EFI_ERROR(status)) status = http.HTTPInit(&http, &web, lease.stationAddress, lease.subnetMask);
  if (!EFI_ERROR(status)) status = http.HTTPConnect(&http, tcpCards[0], connection.routes, web);
  Log(u"fetch: connected %r", status);
  if (EFI_ERROR(status)) return status;
  http.context = gNetworkProtocols.download->context = web;

  status = http.GET_Idx(&http, web, kHost, kIndexPath);
  const UpdateIndexRecord& offer = web->index.result;
  Log(u"fetch: index %r version %ld at %s/%s", status, offer.version, offer.romPath ? offer.romPath : u"",
      offer.romName ? offer.romName : u"");
  if (EFI_ERROR(status)) return status;

  char path[256] = {};
  size_t at = 0;
  for (const CHAR16* part :
       {static_cast<const CHAR16*>(offer.romPath), u"/", static_cast<const CHAR16*>(offer.romName)}) {
    for (; *part && at + 1 < sizeof(path); ++part) path[at++] = static_cast<char>(*part);
  }
  KovaDownloadProtocol& download = *gNetworkProtocols.download;
  uint8_t* image = nullptr;
  UINTN size = 0;
  const uint64_t started = __builtin_ia32_rdtsc();
  status = download.Download_File(&download, kHost, path, 1, 0, &image, &size);
  // Processor ticks, for the download benchmark: only their ratio between two sizes matters.
  Log(u"fetch-ticks: %ld", __builtin_ia32_rdtsc() - started);
  uint32_t crc = 0;
  if (!EFI_ERROR(status))
    IgnoreStatus(gBS->CalculateCrc32(image, size, &crc), "the test judges what follows, not this status");
  Log(u"fetch: image %r size %ld crc %08x name %s", status, size, crc, web->image.name);
  return status;
}

// The children that the firmware's network drivers have made: a session that was stopped leaves none of its own.
struct Children {
  size_t managedNetwork = HandlesWith<EFI_MANAGED_NETWORK_PROTOCOL>().size();
  size_t ip4 = HandlesWith<EFI_IP4_PROTOCOL>().size();
};

EFI_STATUS Fetch() {
  EFI_STATUS status = InstallNetworkProtocols();
  Log(u"fetch: protocols %r", status);
  char login[82] = {};
  UINTN loginSize = sizeof(login) - 1;
  const bool overPppoe = !EFI_ERROR(gRT->GetVariable(u"FetchOverPppoe", &kFetchGuid, nullptr, &loginSize, login));
  const Children before;
  Connection connection{};
  status = overPppoe ? ConnectByPppoe(connection, login) : ConnectByCable(connection);
  const EFI_STATUS fetched = EFI_ERROR(status) ? status : FetchOver(connection);
  if (connection.session) {
    // As the front end does: the server's and the resolver's children go first, then the session.
    ReleaseHttpContext(gNetworkProtocols.http->context);
    gNetworkProtocols.download->context = nullptr;
    DnsContext* resolver = gCurrentResolver;
    ReleaseDnsContext(resolver);
    const EFI_STATUS stopped = gNetworkProtocols.pppoe->Stop(gNetworkProtocols.pppoe, connection.session);
    Log(u"fetch: stopped %r", stopped);
    IgnoreStatus(PoolFree(connection.session), "the test judges what follows, not this status");
    const Children after;
    Log(u"fetch: left %ld managed-network and %ld IP4 children",
        static_cast<int64_t>(after.managedNetwork) - static_cast<int64_t>(before.managedNetwork),
        static_cast<int64_t>(after.ip4) - static_cast<int64_t>(before.ip4));
  }
  return fetched;
}

}  // namespace

EFI_STATUS GuestMain() {
  const EFI_STATUS status = Fetch();
  Log(u"fetch: done, %r", status);
  return status;
}
