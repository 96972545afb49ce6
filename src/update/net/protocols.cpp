#include "update/net/protocols.h"

#include "lib/status_codes.h"

namespace {

template <class Protocol>
[[nodiscard]] EFI_STATUS OpenByDriver(Protocol*& interface) {
  return gBS->OpenProtocol(gNetworkProtocols.handle, &Protocol::kGuid, reinterpret_cast<void**>(&interface),
                           gImageHandle, gNetworkProtocols.handle, EFI_OPEN_PROTOCOL_BY_DRIVER);
}

template <class Protocol>
void Install(Protocol& instance) {
  void* present = nullptr;
  if (gNetworkProtocols.handle && !EFI_ERROR(gBS->HandleProtocol(gNetworkProtocols.handle, &Protocol::kGuid, &present)))
    return;
  LogIfFailed(
      gBS->InstallProtocolInterface(&gNetworkProtocols.handle, &Protocol::kGuid, EFI_NATIVE_INTERFACE, &instance),
      u"Installing Protocol");
}

}  // namespace

[[nodiscard]] EFI_STATUS InstallNetworkProtocols() {
  KovaCableProtocol& cable = CableProtocolInstance();
  KovaPppoeProtocol& pppoe = PppoeProtocolInstance();
  KovaDnsProtocol& dns = DnsProtocolInstance();
  KovaHttpProtocol& http = HttpProtocolInstance();
  KovaDownloadProtocol& download = DownloadProtocolInstance();
  Install(dns);
  Install(http);
  Install(pppoe);
  Install(cable);
  Install(download);

  cable.imageHandle = pppoe.imageHandle = dns.imageHandle = http.imageHandle = gImageHandle;
  pppoe.protocolHandle = dns.protocolHandle = http.protocolHandle = gNetworkProtocols.handle;

  // A second open by the same driver reports EFI_ALREADY_STARTED and still hands out the interface.
  EFI_STATUS status = OpenByDriver(gNetworkProtocols.cable);
  status = OpenByDriver(gNetworkProtocols.pppoe);
  status = OpenByDriver(gNetworkProtocols.dns);
  status = OpenByDriver(gNetworkProtocols.http);
  status = OpenByDriver(gNetworkProtocols.download);
  return status;
}
