// Drives the driver's own internet-update stack the way its front end will: a DHCP lease, the resolver and web server
// named in its load options (else 10.0.2.2 and update.kova.test), the index, then the image it offers.
#include "platform/protocol.h"
#include "tests/vm/guest.h"
#include "update/net/http_client.h"
#include "update/net/protocols.h"

namespace {

constexpr char kHost[] = "update.kova.test";
constexpr char kIndexPath[] = "/pub/KOVA/mb/idx/NIMBO-T610M-W.idx";
constexpr EFI_IPv4_ADDRESS kResolver{10, 0, 2, 2};

EFI_STATUS Fetch() {
  EFI_STATUS status = InstallNetworkProtocols();
  Log(u"fetch: protocols %r", status);
  KovaCableProtocol& cable = *gNetworkProtocols.cable;
  UINTN count = 0;
  PoolPtr<EFI_HANDLE[]> cards;
  status = cable.DeviceHandle(&cable, &count, Out(cards));
  if (EFI_ERROR(status) || count == 0) return EFI_ERROR(status) ? status : EFI_NOT_FOUND;
  NetConfigRecord lease{};
  status = cable.Start(&cable, cards[0], &lease);
  const EFI_IPv4_ADDRESS& station = lease.stationAddress;
  Log(u"fetch: lease %r %d.%d.%d.%d", status, station.Addr[0], station.Addr[1], station.Addr[2], station.Addr[3]);
  if (EFI_ERROR(status)) return status;

  gUpdateNet = {.dnsServer = kResolver, .stationAddress = lease.stationAddress, .subnetMask = lease.subnetMask};
  KovaDnsProtocol& dns = *gNetworkProtocols.dns;
  PoolPtr<EFI_HANDLE[]> udpCards;
  status = dns.DNSDeviceHandle(&dns, &count, Out(udpCards));
  DnsContext* resolver = nullptr;
  if (!EFI_ERROR(status)) status = dns.DNSInit(&dns, &resolver, lease.subnetMask);
  if (!EFI_ERROR(status)) status = dns.DNSConnect(&dns, udpCards[0], &lease, resolver);
  if (!EFI_ERROR(status)) status = dns.GetIPbyName(&dns, resolver, kHost);
  const EFI_IPv4_ADDRESS& server = gUpdateNet.serverAddress;
  Log(u"fetch: resolved %r %d.%d.%d.%d", status, server.Addr[0], server.Addr[1], server.Addr[2], server.Addr[3]);
  if (status != EFI_SUCCESS) return EFI_ERROR(status) ? status : EFI_NOT_FOUND;

  KovaHttpProtocol& http = *gNetworkProtocols.http;
  PoolPtr<EFI_HANDLE[]> tcpCards;
  status = http.DeviceHandle(&http, &count, Out(tcpCards));
  HttpContext* web = nullptr;
  if (!EFI_ERROR(status)) status = http.HTTPInit(&http, &web, lease.stationAddress, lease.subnetMask);
  if (!EFI_ERROR(status)) status = http.HTTPConnect(&http, tcpCards[0], &lease, web);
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
  status = download.Download_File(&download, kHost, path, 1, 0, &image, &size);
  uint32_t crc = 0;
  if (!EFI_ERROR(status)) gBS->CalculateCrc32(image, size, &crc);
  Log(u"fetch: image %r size %ld crc %08x name %s", status, size, crc, web->image.name);
  return status;
}

}  // namespace

EFI_STATUS GuestMain() {
  const EFI_STATUS status = Fetch();
  Log(u"fetch: done, %r", status);
  return status;
}
