// The input is a resolver's reply; it is tried as it stands and after the header and question of the query.
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  host::ForgetStatusCodes();  // the resolver reports what it refuses, and a long run would keep it all
  static const DnsQuery query = *BuildDnsQuery(0x1234, "update.kova.test");
  std::vector<uint8_t> reply(data, data + size);
  for (int pass = 0; pass < 2; ++pass) {
    EFI_IPv4_ADDRESS address{};
    if (DNS_CheckAnswer(query, reply, address) == DnsVerdict::AddressTaken && reply.size() < query.size + 16) {
      host::Fail("an address was taken from a reply too short to hold one");
    }
    reply.insert(reply.begin(), query.bytes.begin(), query.bytes.begin() + query.size);
    reply[2] = 0x81;
    reply[3] = 0x80;
    reply[7] = size ? data[0] : 1;
  }
  return 0;
}
