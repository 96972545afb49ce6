// The one DNS question the update asks (an A record, recursion desired) and the check of its answer.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/bytes.h"
#include "platform/efi/network.h"

inline constexpr size_t kDnsQueryLimit = 128;
inline constexpr size_t kDnsLabelLimit = 31;

struct DnsQuery {
  std::array<uint8_t, kDnsQueryLimit> bytes{};
  size_t size = 0;
  // The encoded name without its final zero byte.
  size_t nameLength = 0;

  ByteView View() const { return {bytes.data(), size}; }
};

// Nothing for a name that has an empty or overlong label, or that makes the query too long.
std::optional<DnsQuery> BuildDnsQuery(uint16_t id, std::string_view host);

enum class DnsVerdict : uint8_t { AddressTaken = 0, Rejected = 1 };

// Takes the first IN A record of a response to `query`. The address is written only when one is taken; the
// reason for a rejection goes to the debug output.
DnsVerdict DNS_CheckAnswer(const DnsQuery& query, ByteView response, EFI_IPv4_ADDRESS& address);

// Made from the clock, for DNS ids and PPP identifiers.
uint32_t GetRandomId();
