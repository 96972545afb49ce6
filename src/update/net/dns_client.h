// The state of the update's DNS client, behind KovaDnsProtocol.
#pragma once

#include "update/net/protocols.h"
#include "update/net/transport.h"

struct DnsContext {
  NetConfigRecord* routes;
  UdpInstance udp;
  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  uint16_t transactionId;
};

// Ends the context's UDP child and frees it. DNSInit does this to the last context it made.
void ReleaseDnsContext(DnsContext*& context);
