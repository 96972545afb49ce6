#include "update/net/dns_message.h"

#include "lib/status_codes.h"

namespace {

constexpr size_t kDnsHeaderSize = 12;
constexpr uint16_t kTypeA = 1;
constexpr uint16_t kClassIn = 1;
constexpr uint8_t kRecursionDesired = 0x01;
constexpr uint8_t kResponseBit = 0x80;         // QR, in the first flags byte
constexpr uint8_t kRecursionAvailable = 0x80;  // RA, in the second
constexpr size_t kIpv4Length = 4;

DnsVerdict Reject(const CHAR16* why) {
  StatusCodeDebugPrint(u"%s\n", why);
  return DnsVerdict::Rejected;
}

}  // namespace

std::optional<DnsQuery> BuildDnsQuery(uint16_t id, std::string_view host) {
  DnsQuery query;
  MutableBytes out(query.bytes);
  size_t at = 0;
  const auto put = [&](uint8_t byte) {
    if (at < out.size()) out[at] = byte;
    ++at;
  };
  put(id >> 8);
  put(id & 0xFF);
  put(kRecursionDesired);
  put(0);
  put(0);
  put(1);  // one question
  for (int count = 0; count < 6; ++count) put(0);
  while (true) {
    const size_t dot = host.find('.');
    const std::string_view label = host.substr(0, dot);
    if (label.empty() || label.size() > kDnsLabelLimit) return std::nullopt;
    put(static_cast<uint8_t>(label.size()));
    for (const char c : label) put(static_cast<uint8_t>(c));
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  query.nameLength = at - kDnsHeaderSize;
  put(0);
  put(0);
  put(kTypeA);
  put(0);
  put(kClassIn);
  if (at > out.size()) return std::nullopt;
  query.size = at;
  return query;
}

DnsVerdict DNS_CheckAnswer(const DnsQuery& query, ByteView response, EFI_IPv4_ADDRESS& address) {
  ByteReader in(response);
  const auto id = in.ReadBigEndian<uint16_t>();
  const auto flags = in.Read<uint8_t>();
  const auto moreFlags = in.Read<uint8_t>();
  const auto questions = in.ReadBigEndian<uint16_t>();
  const auto answers = in.ReadBigEndian<uint16_t>();
  in.Skip(4);  // authority and additional counts
  const ByteView name = in.Take(query.nameLength + 1);
  const auto type = in.ReadBigEndian<uint16_t>();
  const auto klass = in.ReadBigEndian<uint16_t>();
  if (in.Failed()) return Reject(u"DNS answer too short!");

  const ByteView asked = query.View();
  if (id != (asked[0] << 8 | asked[1])) return Reject(u"Transaction ID wrong!");
  if (!(flags & kResponseBit) || !(moreFlags & kRecursionAvailable)) return Reject(u"Query error: not standard query!");
  if (questions != 1) return Reject(u"question count wrong!");
  if (!SameBytes(name, asked.subspan(kDnsHeaderSize, query.nameLength + 1))) return Reject(u"question query wrong!");
  if (type != kTypeA || klass != kClassIn) return Reject(u"Not Type A,Class IN!");

  // Only the low byte of the count is read; names are taken as two-byte pointers to the question.
  for (unsigned left = answers & 0xFF; left > 0; --left) {
    in.Skip(2);
    const auto recordType = in.ReadBigEndian<uint16_t>();
    const auto recordClass = in.ReadBigEndian<uint16_t>();
    in.Skip(4);  // TTL
    const auto length = in.ReadBigEndian<uint16_t>();
    const ByteView data = in.Take(length);
    if (in.Failed()) break;
    if (recordType == kTypeA && recordClass == kClassIn && data.size() == kIpv4Length) {
      std::copy(data.begin(), data.end(), address.Addr);
      StatusCodeDebugPrint(u"RemoteIP = %d.%d.%d.%d\n", data[0], data[1], data[2], data[3]);
      return DnsVerdict::AddressTaken;
    }
  }
  return Reject(u"no IP answer!");
}

uint32_t GetRandomId() {
  EFI_TIME now{};
  IgnoreStatus(gRT->GetTime(&now, nullptr), "a failed read leaves the value that was set before it");
  const uint32_t fromClock =
      (~uint32_t{now.Hour} & 0xFF) << 24 | uint32_t{now.Day} << 16 | uint32_t{now.Minute} << 8 | now.Second;
  return fromClock ^ (uint32_t{now.Year} << 7) ^ now.Nanosecond;
}
