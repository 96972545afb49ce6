// The addresses that the update's front end hands to its network stack, and that the stack reports back.
#pragma once

#include "platform/efi/network.h"

struct NetRouteEntry {
  EFI_IPv4_ADDRESS subnet;
  EFI_IPv4_ADDRESS mask;
  EFI_IPv4_ADDRESS gateway;
};
static_assert(sizeof(NetRouteEntry) == 12);

// The station's own address and its routes, from DHCP or typed in by the user.
struct NetConfigRecord {
  EFI_IPv4_ADDRESS stationAddress;
  EFI_IPv4_ADDRESS subnetMask;
  uint32_t routeCount;
  NetRouteEntry* routes;
};

struct UpdateNetAddresses {
  EFI_IPv4_ADDRESS dnsServer;
  EFI_IPv4_ADDRESS stationAddress;
  EFI_IPv4_ADDRESS subnetMask;
  // The update server, as found by the DNS client.
  EFI_IPv4_ADDRESS serverAddress;
};
inline UpdateNetAddresses gUpdateNet;
