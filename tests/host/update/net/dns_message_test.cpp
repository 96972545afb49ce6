#include "update/net/dns_message.h"

#include <vector>

#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/status_codes.h"

namespace {

using Bytes = std::vector<uint8_t>;

class DnsMessage : public FirmwareTest {};

// A reply to `query` as a resolver gives it: the question echoed, then the answers.
Bytes Reply(const DnsQuery& query, std::initializer_list<Bytes> answers, uint8_t flags = 0x81, uint8_t more = 0x80) {
  Bytes reply(query.bytes.begin(), query.bytes.begin() + query.size);
  reply[2] = flags;
  reply[3] = more;
  reply[7] = static_cast<uint8_t>(answers.size());
  for (const Bytes& answer : answers) reply.insert(reply.end(), answer.begin(), answer.end());
  return reply;
}

Bytes Record(uint16_t type, uint16_t klass, Bytes data) {
  Bytes record{0xC0, 0x0C, uint8_t(type >> 8),        uint8_t(type),       uint8_t(klass >> 8), uint8_t(klass), 0, 0,
               0x0E, 0x10, uint8_t(data.size() >> 8), uint8_t(data.size())};
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

const Bytes kAddress = Record(1, 1, {10, 0, 2, 2});

TEST_F(DnsMessage, AQueryCarriesTheIdAndTheNameInLabels) {
  const auto query = BuildDnsQuery(0xBEEF, "a.bc.def");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->size, 26u);
  EXPECT_EQ(query->nameLength, 9u);
  const Bytes expected{0xBE, 0xEF, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 'a', 2, 'b', 'c', 3, 'd', 'e', 'f', 0, 0, 1, 0, 1};
  EXPECT_EQ(Bytes(query->bytes.begin(), query->bytes.begin() + query->size), expected);
}

TEST_F(DnsMessage, NamesThatCannotBeAskedAreRefused) {
  const std::string longLabel(32, 'x');
  const std::string longName =
      std::string(30, 'y') + "." + std::string(30, 'y') + "." + std::string(30, 'y') + "." + std::string(30, 'y');
  for (const std::string& name : {longLabel, longName, std::string(), std::string("a..b"), std::string("a.")}) {
    EXPECT_FALSE(BuildDnsQuery(1, name)) << name;
  }
  EXPECT_TRUE(BuildDnsQuery(1, std::string(31, 'x') + ".test"));
}

TEST_F(DnsMessage, TheFirstInternetAddressRecordIsTaken) {
  const DnsQuery query = *BuildDnsQuery(0x1234, "update.kova.test");
  const Bytes cname = Record(5, 1, {4, 'h', 'o', 's', 't', 0xC0, 0x0C});
  const Bytes longA = Record(1, 1, {1, 2, 3, 4, 5, 6});
  EFI_IPv4_ADDRESS address{};
  EXPECT_EQ(DNS_CheckAnswer(query, Reply(query, {cname, longA, kAddress, Record(1, 1, {9, 9, 9, 9})}), address),
            DnsVerdict::AddressTaken);
  EXPECT_EQ(address, (EFI_IPv4_ADDRESS{10, 0, 2, 2}));
  EXPECT_THAT(host::DebugText(), testing::HasSubstr("RemoteIP = 10.0.2.2"));
}

TEST_F(DnsMessage, RepliesThatFailACheckLeaveTheAddressAlone) {
  const DnsQuery query = *BuildDnsQuery(0x1234, "update.kova.test");
  const Bytes good = Reply(query, {kAddress});
  struct Case {
    const char* why;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"Transaction ID wrong!", [](Bytes& r) { r[1] ^= 1; }},
      {"Transaction ID wrong!", [](Bytes& r) { r[0] ^= 1; }},
      {"not standard query!", [](Bytes& r) { r[2] = 0x01; }},  // a query, not a response
      {"not standard query!", [](Bytes& r) { r[3] = 0x00; }},  // no recursion available
      {"question count wrong!", [](Bytes& r) { r[5] = 2; }},
      {"question query wrong!", [](Bytes& r) { r[14] = 'x'; }},
      {"Not Type A,Class IN!", [&](Bytes& r) { r[12 + query.nameLength + 1] = 1; }},  // type 0x0101
      {"Not Type A,Class IN!", [&](Bytes& r) { r[12 + query.nameLength + 4] = 3; }},
      {"no IP answer!", [&](Bytes& r) { r[query.size + 2] = 0x01; }},  // answer type 0x0101
      {"no IP answer!", [&](Bytes& r) { r[query.size + 4] = 0x01; }},  // answer class 0x0101
      {"no IP answer!", [&](Bytes& r) { r[query.size + 11] = 3; }},    // RDLENGTH 3
      {"no IP answer!", [](Bytes& r) { r.pop_back(); }},               // cut inside the address
      {"no IP answer!", [](Bytes& r) { r[7] = 0; }},
      {"DNS answer too short!", [&](Bytes& r) { r.resize(query.size - 1); }},
      {"DNS answer too short!", [](Bytes& r) { r.resize(3); }},
  };
  for (const Case& test : cases) {
    Bytes reply = good;
    test.spoil(reply);
    EFI_IPv4_ADDRESS address{7, 7, 7, 7};
    EXPECT_EQ(DNS_CheckAnswer(query, reply, address), DnsVerdict::Rejected) << test.why;
    EXPECT_EQ(address, (EFI_IPv4_ADDRESS{7, 7, 7, 7})) << test.why;
    EXPECT_THAT(host::DebugText(), testing::EndsWith(std::string(test.why) + "\n")) << test.why;
  }
}

TEST_F(DnsMessage, OnlyTheLowByteOfTheAnswerCountIsWalked) {
  const DnsQuery query = *BuildDnsQuery(7, "kova.test");
  Bytes reply = Reply(query, {Record(5, 1, {0xC0, 0x0C}), kAddress});
  reply[6] = 1;
  reply[7] = 1;  // 0x0101 answers: the CNAME only
  EFI_IPv4_ADDRESS address{};
  EXPECT_EQ(DNS_CheckAnswer(query, reply, address), DnsVerdict::Rejected);
}

TEST_F(DnsMessage, IdsOfOneSecondDifferOnlyByTheClocksNanoseconds) {
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  now.Nanosecond = 0;
  ASSERT_EQ(gRT->SetTime(&now), EFI_SUCCESS);
  const uint32_t first = GetRandomId();
  now.Nanosecond = 0x5A5A;
  ASSERT_EQ(gRT->SetTime(&now), EFI_SUCCESS);
  EXPECT_EQ(GetRandomId() ^ first, 0x5A5Au);
  EXPECT_EQ(first >> 24, (~now.Hour & 0xFFu) ^ (uint32_t{now.Year} >> 17 & 0xFF));
}

}  // namespace
