#include "update/net/pppoe_link.h"

#include <string>
#include <vector>

#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/md5.h"

namespace {

using namespace pppoe;
using Bytes = std::vector<uint8_t>;

constexpr Mac kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr Mac kServer = {0x02, 0x00, 0x00, 0xAC, 0x00, 0x01};
constexpr Mac kStranger = {0x02, 0x00, 0x00, 0xEE, 0xEE, 0xEE};
constexpr Mac kAll = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint16_t kSessionWire = 0x3412;  // 0x1234 on the wire

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }
Bytes Be16(uint16_t value) { return {uint8_t(value >> 8), uint8_t(value)}; }

Bytes TagBytes(uint16_t type, const Bytes& value) {
  Bytes tag = Be16(type);
  const Bytes length = Be16(uint16_t(value.size()));
  tag.insert(tag.end(), length.begin(), length.end());
  tag.insert(tag.end(), value.begin(), value.end());
  return tag;
}

Bytes Frame(const Mac& to, const Mac& from, uint16_t type, uint8_t code, uint16_t sessionWire, const Bytes& payload) {
  Bytes frame(to.begin(), to.end());
  frame.insert(frame.end(), from.begin(), from.end());
  for (uint8_t byte : Be16(type)) frame.push_back(byte);
  frame.push_back(0x11);
  frame.push_back(code);
  frame.push_back(uint8_t(sessionWire));
  frame.push_back(uint8_t(sessionWire >> 8));
  for (uint8_t byte : Be16(uint16_t(payload.size()))) frame.push_back(byte);
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A PPP packet inside a session frame from the server.
Bytes PppFrame(uint16_t protocol, uint8_t code, uint8_t id, const Bytes& data, const Mac& from = kServer) {
  Bytes packet = Be16(protocol);
  packet.push_back(code);
  packet.push_back(id);
  for (uint8_t byte : Be16(uint16_t(data.size() + 4))) packet.push_back(byte);
  packet.insert(packet.end(), data.begin(), data.end());
  return Frame(kClient, from, kSessionType, 0, kSessionWire, packet);
}

struct Sent {
  Bytes bytes;
  uint16_t Type() const { return uint16_t(bytes[12] << 8 | bytes[13]); }
  uint8_t Code() const { return bytes[15]; }
  Mac To() const { return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]}; }
  uint16_t Protocol() const { return uint16_t(bytes[20] << 8 | bytes[21]); }
  uint8_t PppCode() const { return bytes[22]; }
  uint8_t PppId() const { return bytes[23]; }
  // The PPP packet's data, by its own length.
  Bytes PppData() const { return {bytes.begin() + 26, bytes.begin() + 22 + (bytes[24] << 8 | bytes[25])}; }
  Bytes Tags() const { return {bytes.begin() + 20, bytes.end()}; }
};

uint32_t gRandom;
uint32_t NextRandom() { return gRandom += 0x01010101; }

class Pppoe : public FirmwareTest {
 protected:
  Pppoe() : link(kClient, &Record, this, &NextRandom, "alice", "s3cret") { gRandom = 0x11223344; }

  static void Record(void* cookie, ByteView frame) {
    static_cast<Pppoe*>(cookie)->sent.push_back({Bytes(frame.begin(), frame.end())});
  }

  Bytes HostUniq(const Sent& frame) const {
    TagReader tags(ViewBytes(frame.bytes.data() + 20, frame.bytes.size() - 20));
    for (Tag tag; tags.Next(tag);) {
      if (tag.type == kHostUniq) return {tag.value.begin(), tag.value.end()};
    }
    return {};
  }
  Bytes Pado(const Bytes& hostUniq, std::initializer_list<Bytes> more = {}) const {
    Bytes tags = Concat({TagBytes(kServiceName, Text("BIOS")), TagBytes(kAcName, Text("ac1")),
                         TagBytes(kAcCookie, {9, 8, 7}), TagBytes(kHostUniq, hostUniq)});
    for (const Bytes& tag : more) tags.insert(tags.end(), tag.begin(), tag.end());
    return tags;
  }
  void ToPadrSent() {
    link.Discover();
    link.Receive(Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado(HostUniq(sent.back()))));
    ASSERT_EQ(link.State(), kPadrSent);
  }
  Bytes Pads(std::string_view service = "BIOS") const {
    return Frame(kClient, kServer, kDiscoveryType, kPads, kSessionWire,
                 Concat({TagBytes(kServiceName, Text(service)), TagBytes(kHostUniq, HostUniq(sent.back()))}));
  }
  void ToSession() {
    ToPadrSent();
    link.Receive(Pads());
    ASSERT_EQ(link.State(), kSession);
  }
  std::optional<EFI_STATUS> Advance() { return link.AdvanceSession(result); }
  // The server asks for `auth` and acks this end's LCP request.
  void OpenLcp(const Bytes& serverOptions) {
    ToSession();
    ASSERT_FALSE(Advance());
    const Sent request = sent.back();
    ASSERT_EQ(request.Protocol(), kLcp);
    link.Receive(PppFrame(kLcp, 1, 0x40, serverOptions));
    EXPECT_EQ(sent.back().PppCode(), 2);  // acked
    link.Receive(PppFrame(kLcp, 2, request.PppId(), request.PppData()));
    ASSERT_EQ(link.LcpState(), kOpened);
    ASSERT_FALSE(Advance());
  }
  const Sent& Last() const { return sent.back(); }

  std::vector<Sent> sent;
  PppoeLink link;
  SessionResult result;
};

const Bytes kPapOption = {3, 4, 0xC0, 0x23};
const Bytes kChapOption = {3, 5, 0xC2, 0x23, 0x05};
const Bytes kServerMagic = {5, 6, 0xCA, 0xFE, 0xBA, 0xBE};

std::string Hex(const Md5Digest& digest) {
  std::string text;
  for (uint8_t byte : digest) text += "0123456789abcdef"[byte >> 4], text += "0123456789abcdef"[byte & 15];
  return text;
}

TEST(Md5, MatchesTheReferenceVectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : vectors) EXPECT_EQ(Hex(MD5_Digest(ViewBytes(input.data(), input.size()))), digest);
  // The padding spills into a second block from 56 bytes on.
  const std::string fiftySix(56, 'x');
  EXPECT_EQ(Hex(MD5_Digest(ViewBytes(fiftySix.data(), 56))), "668a72d5ba17f08e62dabcafad6db14b");
}

TEST_F(Pppoe, APadiIsBroadcastWithTheServiceNameAndAFourByteHostUniq) {
  link.Discover();
  ASSERT_EQ(sent.size(), 1u);
  const Bytes expected = Frame(kAll, kClient, kDiscoveryType, kPadi, 0,
                               Concat({TagBytes(kServiceName, Text("BIOS")), TagBytes(kHostUniq, {1, 0, 0, 0})}));
  EXPECT_EQ(sent[0].bytes, expected);
}

TEST_F(Pppoe, TagsStopAtTheirLimitAndWalkOnlyWithinThePayload) {
  PppoeFrame frame = NewDiscoveryFrame(kAll, kClient, kPadi, 0);
  const Bytes big(kTagLimit - 8, 0x55);
  EXPECT_EQ(PPPOE_Add_Tag(frame, kAcName, big), EFI_SUCCESS);
  EXPECT_EQ(PPPOE_Add_Tag(frame, kHostUniq, Bytes(1)), EFI_ABORTED);
  EXPECT_EQ(frame.Length(), kTagLimit - 4);
  EXPECT_EQ(PPPOE_Add_Tag(frame, kHostUniq, {}), EFI_SUCCESS);
  EXPECT_EQ(frame.Length(), kTagLimit);

  EXPECT_TRUE(PPPOE_Check_Tags(Concat({TagBytes(kAcName, {1}), TagBytes(0, {}), Bytes{7, 7}})));
  EXPECT_FALSE(PPPOE_Check_Tags(Bytes{1, 2, 0, 5, 1, 2, 3, 4}));  // runs past the end
  EXPECT_FALSE(PPPOE_Check_Tags(Bytes{1, 2, 0}));                 // a head cut short
  EXPECT_FALSE(PPPOE_Check_Tags(TagBytes(0, {1})));               // end of list with a length
}

TEST_F(Pppoe, WithoutAnAccessConcentratorSixPadisGoOutThenDiscoveryFails) {
  link.Discover();
  for (int tick = 0; tick < 10; ++tick) link.Tick();
  EXPECT_EQ(sent.size(), 6u);
  for (const Sent& frame : sent) EXPECT_EQ(frame.Code(), kPadi);
  EXPECT_EQ(link.FailureCode(), kDiscoveryFailed);
  EXPECT_EQ(link.State(), kIdle);
}

TEST_F(Pppoe, AnOfferIsTakenOnlyWhenEveryCheckPasses) {
  struct Case {
    const char* name;
    std::function<Bytes(const Bytes& hostUniq)> frame;
  } cases[] = {
      {"a three-byte Host-Uniq",
       [&](const Bytes& uniq) {
         return Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado({uniq[0], 0, 0}));
       }},
      {"the last Host-Uniq byte differs",
       [&](const Bytes& uniq) {
         return Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado({uniq[0], 0, 0, 1}));
       }},
      {"no AC-Name",
       [&](const Bytes& uniq) {
         return Frame(kClient, kServer, kDiscoveryType, kPado, 0,
                      Concat({TagBytes(kServiceName, Text("BIOS")), TagBytes(kHostUniq, uniq)}));
       }},
      {"another service",
       [&](const Bytes& uniq) {
         return Frame(
             kClient, kServer, kDiscoveryType, kPado, 0,
             Concat({TagBytes(kServiceName, Text("BIOT")), TagBytes(kAcName, {1}), TagBytes(kHostUniq, uniq)}));
       }},
      {"an error tag",
       [&](const Bytes& uniq) {
         return Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado(uniq, {TagBytes(kGenericError, {})}));
       }},
      {"sent to all", [&](const Bytes& uniq) { return Frame(kAll, kServer, kDiscoveryType, kPado, 0, Pado(uniq)); }},
      {"a session id",
       [&](const Bytes& uniq) { return Frame(kClient, kServer, kDiscoveryType, kPado, 0x0100, Pado(uniq)); }},
      {"a tag past the end",
       [&](const Bytes& uniq) {
         return Frame(kClient, kServer, kDiscoveryType, kPado, 0, Concat({Pado(uniq), Bytes{1, 2, 0, 9, 0}}));
       }},
      {"LENGTH beyond the frame",
       [&](const Bytes& uniq) {
         Bytes frame = Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado(uniq));
         frame[19] += 1;
         return frame;
       }},
      {"the wrong version",
       [&](const Bytes& uniq) {
         Bytes frame = Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado(uniq));
         frame[14] = 0x12;
         return frame;
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    sent.clear();
    link.Discover();
    link.Receive(test.frame(HostUniq(sent.back())));
    EXPECT_EQ(link.State(), kPadiSent);
    EXPECT_EQ(sent.size(), 1u);
  }

  sent.clear();
  link.Discover();
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPado, 0, Pado(HostUniq(sent.back()))));
  EXPECT_EQ(link.State(), kPadrSent);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Last().Code(), kPadr);
  EXPECT_EQ(Last().To(), kServer);
  const Bytes padrUniq = HostUniq(Last());
  EXPECT_EQ(padrUniq, (Bytes{uint8_t(HostUniq(sent[0])[0] + 1), 0, 0, 0}));
  EXPECT_EQ(Last().Tags(), Concat({TagBytes(kServiceName, Text("BIOS")), TagBytes(kHostUniq, padrUniq),
                                   TagBytes(kAcCookie, {9, 8, 7})}));
  // A late second offer changes nothing.
  link.Receive(Frame(kClient, kStranger, kDiscoveryType, kPado, 0, Pado(padrUniq)));
  EXPECT_EQ(link.ServerMac(), kServer);
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(Pppoe, TerminatingForgetsTheConcentratorOnRecord) {
  ToPadrSent();
  link.Terminate();
  link.Discover();
  Bytes other = Concat(
      {TagBytes(kServiceName, Text("BIOS")), TagBytes(kAcName, Text("ac1")), TagBytes(kHostUniq, HostUniq(Last()))});
  // Terminating forgets the concentrator; a new discovery takes any name.
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPado, 0, other));
  EXPECT_EQ(link.State(), kPadrSent);
}

TEST_F(Pppoe, TheSessionConfirmationIsCheckedBeforeTheSessionStarts) {
  ToPadrSent();
  const size_t before = sent.size();
  // From another sender, with id 0 and no error, or with an error tag: nothing changes.
  Bytes stranger = Pads();
  std::copy(kStranger.begin(), kStranger.end(), stranger.begin() + 6);
  link.Receive(stranger);
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPads, 0,
                     Concat({TagBytes(kServiceName, Text("BIOS")), TagBytes(kHostUniq, HostUniq(Last()))})));
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPads, 0,
                     Concat({TagBytes(kServiceName, Text("BIOS")), TagBytes(kHostUniq, HostUniq(Last())),
                             TagBytes(kServiceNameError, {})})));
  EXPECT_EQ(link.State(), kPadrSent);
  EXPECT_EQ(sent.size(), before);
  link.Tick();
  EXPECT_EQ(Last().Code(), kPadr);  // the retries go on

  link.Receive(Pads());
  EXPECT_EQ(link.State(), kSession);
  EXPECT_EQ(link.SessionId(), kSessionWire);
  EXPECT_EQ(link.LcpState(), kReqSent);
}

TEST_F(Pppoe, AConfirmationForAnotherServiceEndsDiscoveryWithATerminationForItsId) {
  ToPadrSent();
  link.Receive(Pads("NET"));
  EXPECT_EQ(link.FailureCode(), kDiscoveryFailed);
  EXPECT_EQ(link.State(), kIdle);
  EXPECT_EQ(Last().Code(), kPadt);
  EXPECT_EQ(Last().bytes[16] | Last().bytes[17] << 8, kSessionWire);
}

TEST_F(Pppoe, OnlyTheServersTerminationOfThisSessionEndsIt) {
  ToSession();
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPadt, 0x0101, {}));
  link.Receive(Frame(kClient, kStranger, kDiscoveryType, kPadt, kSessionWire, {}));
  link.Receive(Frame(kAll, kServer, kDiscoveryType, kPadt, kSessionWire, {}));
  EXPECT_EQ(link.State(), kSession);
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPadt, kSessionWire, {}));
  EXPECT_EQ(link.State(), kEndedByServer);
  EXPECT_EQ(link.FailureCode(), kDiscoveryFailed);
}

TEST_F(Pppoe, StoppingASessionSendsOneTermination) {
  ToSession();
  link.Terminate();
  EXPECT_EQ(Last().Code(), kPadt);
  EXPECT_EQ(Last().To(), kServer);
  const size_t count = sent.size();
  link.Terminate();
  EXPECT_EQ(sent.size(), count);
}

TEST_F(Pppoe, ClosingASessionSendsAnLcpTerminationThenThePadt) {
  OpenLcp(kServerMagic);
  link.CloseLink();
  EXPECT_EQ(Last().Type(), kSessionType);
  EXPECT_EQ(Last().Protocol(), kLcp);
  EXPECT_EQ(Last().PppCode(), 5);
  EXPECT_FALSE(link.LinkClosed());
  const size_t count = sent.size();
  link.CloseLink();  // once only
  EXPECT_EQ(sent.size(), count);
  link.Receive(PppFrame(kLcp, 6, Last().PppId(), {}));
  EXPECT_TRUE(link.LinkClosed());
  // The concentrator's own PADT, as it drops the session, leaves ours to send.
  link.Receive(Frame(kClient, kServer, kDiscoveryType, kPadt, kSessionWire, {}));
  link.Terminate();
  EXPECT_EQ(Last().Type(), kDiscoveryType);
  EXPECT_EQ(Last().Code(), kPadt);
  EXPECT_EQ(Last().bytes[16] | Last().bytes[17] << 8, kSessionWire);
  EXPECT_EQ(sent.size(), count + 1);
}

TEST_F(Pppoe, ATerminationOnceLcpIsOpenEndsTheSessionAtOnce) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  link.Receive(PppFrame(kLcp, 5, 0x77, {}));
  EXPECT_EQ(Last().Protocol(), kLcp);
  EXPECT_EQ(Last().PppCode(), 6);
  EXPECT_EQ(Last().PppId(), 0x77);
  EXPECT_EQ(link.State(), kEndedByServer);
  EXPECT_EQ(Advance(), EFI_UNSUPPORTED);
  EXPECT_EQ(link.FailureCode(), kLcpFailed);
  // Nothing more goes out: no PADT for a session that is already over, and no repeated request.
  const size_t count = sent.size();
  for (int tick = 0; tick < 20; ++tick) link.Tick();
  link.Terminate();
  EXPECT_EQ(sent.size(), count);
}

TEST_F(Pppoe, ARefusedLoginFollowedByATerminationFailsAsTheLogin) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  link.Receive(PppFrame(kPap, 3, Last().PppId(), {0}));
  link.Receive(PppFrame(kLcp, 5, 0x78, {}));
  EXPECT_EQ(Advance(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(link.FailureCode(), kPapFailed);
}

TEST_F(Pppoe, SessionFramesFromElsewhereAreDropped) {
  ToSession();
  ASSERT_FALSE(Advance());
  const size_t count = sent.size();
  const Bytes echo{0, 0, 0, 0, 1, 2};
  Bytes wrongSession = PppFrame(kLcp, 9, 1, echo);
  wrongSession[16] ^= 1;
  Bytes notForUs = PppFrame(kLcp, 9, 1, echo);
  notForUs[0] ^= 2;
  Bytes withCode = PppFrame(kLcp, 9, 1, echo);
  withCode[15] = kPadt;
  for (const Bytes& frame : {wrongSession, notForUs, withCode, PppFrame(kLcp, 9, 1, echo, kStranger)}) {
    link.Receive(frame);
  }
  EXPECT_EQ(sent.size(), count);
  link.Receive(PppFrame(kLcp, 9, 1, echo));
  EXPECT_EQ(sent.size(), count + 1);
}

TEST_F(Pppoe, TheFirstLcpRequestAsksForTheMruAndAMagicNumber) {
  ToSession();
  EXPECT_FALSE(Advance());
  EXPECT_EQ(Last().Protocol(), kLcp);
  EXPECT_EQ(Last().PppCode(), 1);
  const Bytes data = Last().PppData();
  ASSERT_EQ(data.size(), 10u);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes{1, 4, 0x05, 0xD4}));
  EXPECT_EQ(data[4], 5);
  EXPECT_EQ(data[5], 6);
}

TEST_F(Pppoe, TheServersLcpOptionsAreAckedNakedOrRejected) {
  struct Case {
    const char* name;
    Bytes options;
    uint8_t code;  // of the answer
    Bytes answer;  // its data; empty: the request itself
    Auth auth;
  } cases[] = {
      {"PAP", Concat({kPapOption, kServerMagic}), 2, {}, Auth::kPap},
      {"CHAP with another algorithm", Concat({{3, 5, 0xC2, 0x23, 0x80}, kServerMagic}), 2, {}, Auth::kChap},
      {"MRU, map and compression", Concat({{1, 4, 5, 0xD4}, {2, 6, 0, 0, 0, 0}, {7, 2}, {8, 2}}), 2, {}, Auth::kNone},
      {"an unknown authentication protocol", {3, 4, 0xC2, 0x27}, 3, {3, 4, 0xC0, 0x23}, Auth::kNone},
      {"Quality-Protocol",
       Concat({{4, 8, 0xC0, 0x25, 0, 0, 0, 10}, kServerMagic}),
       4,
       {4, 8, 0xC0, 0x25, 0, 0, 0, 10},
       Auth::kNone},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ToSession();
    link.Receive(PppFrame(kLcp, 1, 0x33, test.options));
    EXPECT_EQ(Last().Protocol(), kLcp);
    EXPECT_EQ(Last().PppCode(), test.code);
    EXPECT_EQ(Last().PppId(), 0x33);
    EXPECT_EQ(Last().PppData(), test.answer.empty() ? test.options : test.answer);
    EXPECT_EQ(link.AuthChoice(), test.auth);
    EXPECT_EQ(link.LcpState(), test.code == 2 ? kAckSent : kReqSent);
    link.Terminate();
    link.~PppoeLink();
    new (&link) PppoeLink(kClient, &Record, this, &NextRandom, "alice", "s3cret");
    sent.clear();
  }

  // This end's own magic number comes back: only a Nak with a new one, even beside an option to reject.
  ToSession();
  Bytes ownMagic{5, 6, 0, 0, 0, 0};
  const uint32_t magic = link.Magic();
  memcpy(ownMagic.data() + 2, &magic, 4);
  link.Receive(PppFrame(kLcp, 1, 0x34, Concat({{4, 4, 0xC0, 0x25}, ownMagic})));
  EXPECT_EQ(Last().PppCode(), 3);
  const Bytes nak = Last().PppData();
  ASSERT_EQ(nak.size(), 6u);
  EXPECT_EQ(nak[0], 5);
  EXPECT_NE(nak, ownMagic);
}

TEST_F(Pppoe, MalformedLcpPacketsGetNoAnswer) {
  ToSession();
  ASSERT_FALSE(Advance());
  const size_t count = sent.size();
  const Bytes packets[] = {
      PppFrame(kLcp, 1, 1, {1, 1}),        // an option under 2 bytes
      PppFrame(kLcp, 1, 1, {1, 4, 5}),     // an option past the packet
      PppFrame(kLcp, 1, 1, {1, 3, 5}),     // an MRU too short for its value
      PppFrame(kLcp, 1, 1, {5, 4, 0, 0}),  // a magic number too short
      PppFrame(kLcp, 1, 1, {3, 3, 0xC0}),  // an authentication protocol too short
      PppFrame(kLcp, 9, 1, {1, 2, 3}),     // an Echo-Request under 8 bytes
  };
  for (const Bytes& packet : packets) link.Receive(packet);
  // A packet whose length runs past the frame, or is under 4.
  Bytes longer = PppFrame(kLcp, 9, 1, {0, 0, 0, 0, 1});
  longer[25] += 1;
  Bytes shorter = PppFrame(kLcp, 9, 1, {0, 0, 0, 0, 1});
  shorter[24] = 0;
  shorter[25] = 3;
  link.Receive(longer);
  link.Receive(shorter);
  EXPECT_EQ(sent.size(), count);
  EXPECT_EQ(link.LcpState(), kReqSent);
}

TEST_F(Pppoe, EchoesUnknownCodesAndUnknownProtocolsAreAnswered) {
  OpenLcp(kServerMagic);
  link.Receive(PppFrame(kLcp, 9, 0x51, {0xCA, 0xFE, 0xBA, 0xBE, 'h', 'i'}));
  EXPECT_EQ(Last().PppCode(), 10);
  EXPECT_EQ(Last().PppId(), 0x51);
  Bytes reply{0, 0, 0, 0, 'h', 'i'};
  const uint32_t magic = link.Magic();
  memcpy(reply.data(), &magic, 4);
  EXPECT_EQ(Last().PppData(), reply);

  link.Receive(PppFrame(kLcp, 42, 0x52, {1, 2, 3}));
  EXPECT_EQ(Last().PppCode(), 7);
  EXPECT_EQ(Last().PppData(), (Bytes{42, 0x52, 0, 7, 1, 2, 3}));

  link.Receive(PppFrame(0x8057, 1, 0x53, {1, 4, 0, 0}));
  EXPECT_EQ(Last().Protocol(), kLcp);
  EXPECT_EQ(Last().PppCode(), 8);
  EXPECT_EQ(Last().PppId(), 0x53);
  EXPECT_EQ(Last().PppData(), (Bytes{0x80, 0x57, 1, 0x53, 0, 8, 1, 4, 0, 0}));
  EXPECT_EQ(link.LcpState(), kOpened);

  // IPv4 data, with its protocol field whole or compressed, is left alone.
  const size_t count = sent.size();
  link.Receive(Frame(kClient, kServer, kSessionType, 0, kSessionWire, {0x21, 0x45, 0, 0, 20}));
  link.Receive(Frame(kClient, kServer, kSessionType, 0, kSessionWire, {0x00, 0x21, 0x45, 0, 0, 20}));
  EXPECT_EQ(sent.size(), count);
}

TEST_F(Pppoe, ACodeRejectInOpenedSendsATerminationPaddedToTheRequestLength) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  const uint8_t previous = Last().PppId();
  link.Receive(PppFrame(kLcp, 7, 0x54, {42, 0x52, 0, 4}));
  EXPECT_EQ(link.LcpState(), kStopping);
  EXPECT_EQ(Last().Protocol(), kLcp);
  EXPECT_EQ(Last().PppCode(), 5);
  EXPECT_NE(Last().PppId(), previous);
  EXPECT_EQ(Last().PppData(), Bytes{});
  // The packet says 4 bytes; the frame carries the 14 of a Configure-Request, zero-filled.
  EXPECT_EQ(Last().bytes[18] << 8 | Last().bytes[19], 16);
  EXPECT_EQ(Last().bytes.size(), 36u);
  EXPECT_EQ(Bytes(Last().bytes.begin() + 26, Last().bytes.end()), Bytes(10, 0));
}

TEST_F(Pppoe, AnUnansweredLcpRequestIsRepeatedTenTimesThenLcpFails) {
  ToSession();
  ASSERT_FALSE(Advance());
  const Bytes request = Last().bytes;
  // A reply to another request is not an answer.
  link.Receive(PppFrame(kLcp, 2, uint8_t(Last().PppId() + 1), Last().PppData()));
  EXPECT_EQ(link.LcpState(), kReqSent);
  int requests = 1;
  for (int tick = 0; tick < 10 * PppoeLink::kRequestInterval + 1; ++tick) {
    const size_t count = sent.size();
    link.Tick();
    if (sent.size() > count) {
      EXPECT_EQ(Last().bytes, request);
      ++requests;
    }
  }
  EXPECT_EQ(requests, PppoeLink::kRequestTries);
  EXPECT_EQ(link.FailureCode(), kLcpFailed);
  EXPECT_EQ(Advance(), EFI_UNSUPPORTED);
}

TEST_F(Pppoe, ASessionNeedsADiscoveredServer) { EXPECT_EQ(Advance(), EFI_NOT_READY); }

// The server's side of IPCP: it asks for nothing of ours, naks the zero addresses and then acks.
void RunIpcp(std::vector<Sent>& sent, PppoeLink& link) {
  const Sent first = sent.back();
  ASSERT_EQ(first.Protocol(), kIpcp);
  ASSERT_EQ(first.PppCode(), 1);
  EXPECT_EQ(first.PppData(), (Bytes{3, 6, 0, 0, 0, 0, 129, 6, 0, 0, 0, 0, 131, 6, 0, 0, 0, 0}));
  link.Receive(PppFrame(kIpcp, 3, first.PppId(), {3, 6, 10, 0, 0, 5, 129, 6, 10, 0, 0, 1}));
  const Sent second = sent.back();
  ASSERT_EQ(second.PppCode(), 1);
  EXPECT_EQ(second.PppData(), (Bytes{3, 6, 10, 0, 0, 5, 129, 6, 10, 0, 0, 1, 131, 6, 0, 0, 0, 0}));
  link.Receive(PppFrame(kIpcp, 4, second.PppId(), {131, 6, 0, 0, 0, 0}));
  const Sent third = sent.back();
  ASSERT_EQ(third.PppCode(), 1);
  EXPECT_EQ(third.PppData(), (Bytes{3, 6, 10, 0, 0, 5, 129, 6, 10, 0, 0, 1}));
  link.Receive(PppFrame(kIpcp, 2, third.PppId(), third.PppData()));
}

TEST_F(Pppoe, PapAuthenticatesAndIpcpTakesTheAddressesTheServerNaks) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  EXPECT_EQ(Last().Protocol(), kPap);
  EXPECT_EQ(Last().PppCode(), 1);
  EXPECT_EQ(Last().PppData(), Concat({{5}, Text("alice"), {6}, Text("s3cret")}));
  // A request of the server's, and an Ack for another identifier, are ignored.
  link.Receive(PppFrame(kPap, 1, 7, {0, 0}));
  link.Receive(PppFrame(kPap, 2, uint8_t(Last().PppId() + 1), {0}));
  EXPECT_EQ(link.IpcpState(), kInitial);
  link.Receive(PppFrame(kPap, 2, Last().PppId(), {0}));
  EXPECT_EQ(link.IpcpState(), kReqSent);
  // The server's IPCP request names its own address, which stays its own.
  link.Receive(PppFrame(kIpcp, 1, 0x60, {3, 6, 10, 0, 0, 1}));
  EXPECT_EQ(Last().PppCode(), 2);
  EXPECT_EQ(link.IpcpState(), kAckSent);
  // A repeated Ack does not restart IPCP.
  link.Receive(PppFrame(kPap, 2, sent[sent.size() - 2].PppId(), {0}));
  EXPECT_EQ(link.IpcpState(), kAckSent);
  ASSERT_FALSE(Advance());
  RunIpcp(sent, link);
  EXPECT_EQ(link.IpcpState(), kOpened);
  EXPECT_EQ(Advance(), EFI_SUCCESS);
  EXPECT_EQ(result.local, (EFI_IPv4_ADDRESS{{10, 0, 0, 5}}));
  EXPECT_EQ(result.dns, (EFI_IPv4_ADDRESS{{10, 0, 0, 1}}));
  EXPECT_EQ(host::DebugText().find("alice"), std::string::npos);
  EXPECT_EQ(host::DebugText().find("s3cret"), std::string::npos);
}

TEST_F(Pppoe, ARefusedPapLoginEndsTheSession) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  link.Receive(PppFrame(kPap, 3, Last().PppId(), {0}));
  EXPECT_EQ(Advance(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(link.FailureCode(), kPapFailed);
}

TEST_F(Pppoe, AnUnansweredPapRequestIsRepeatedThenFails) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  const Bytes request = Last().bytes;
  for (int tick = 0; tick < PppoeLink::kRequestInterval; ++tick) link.Tick();
  EXPECT_EQ(Last().bytes, request);
  for (int tick = 0; tick < 10 * PppoeLink::kRequestInterval; ++tick) link.Tick();
  EXPECT_EQ(Advance(), EFI_INVALID_PARAMETER);
}

TEST_F(Pppoe, ChapAnswersTheChallengeWithTheMd5OfIdPasswordAndValue) {
  OpenLcp(Concat({kChapOption, kServerMagic}));
  for (const Bytes& value : {Bytes(16, 0xA5), Bytes{1, 2, 3, 4, 5, 6, 7, 8}}) {
    SCOPED_TRACE(value.size());
    link.Receive(PppFrame(kChap, 1, 0x2A, Concat({{uint8_t(value.size())}, value, Text("ac1")})));
    const Sent response = Last();
    EXPECT_EQ(response.Protocol(), kChap);
    EXPECT_EQ(response.PppCode(), 2);
    EXPECT_EQ(response.PppId(), 0x2A);
    const Bytes input = Concat({{0x2A}, Text("s3cret"), value});
    const Md5Digest digest = MD5_Digest(input);
    EXPECT_EQ(response.PppData(), Concat({{16}, Bytes(digest.begin(), digest.end()), Text("alice")}));
  }
  // A challenge whose value size runs past the packet is not answered.
  const size_t count = sent.size();
  link.Receive(PppFrame(kChap, 1, 0x2B, {40, 1, 2, 3}));
  EXPECT_EQ(sent.size(), count);

  link.Receive(PppFrame(kChap, 3, 0x2A, {}));
  EXPECT_EQ(link.IpcpState(), kAckRcvd);
  // The server's IPCP request opens IPCP at once: the session accepts that state too.
  link.Receive(PppFrame(kIpcp, 1, 0x61, {3, 6, 10, 0, 0, 1}));
  EXPECT_EQ(link.IpcpState(), kOpened);
  ASSERT_FALSE(Advance());
  ASSERT_FALSE(Advance());
  EXPECT_EQ(link.IpcpState(), kAckSent);
  RunIpcp(sent, link);
  EXPECT_EQ(Advance(), EFI_SUCCESS);
  EXPECT_EQ(result.local, (EFI_IPv4_ADDRESS{{10, 0, 0, 5}}));
  EXPECT_EQ(host::DebugText().find("alice"), std::string::npos);
}

TEST_F(Pppoe, AChapChallengeBeforeLcpIsOpenIsIgnoredAndAFailureEndsTheSession) {
  ToSession();
  ASSERT_FALSE(Advance());
  const size_t count = sent.size();
  link.Receive(PppFrame(kChap, 1, 1, {1, 0}));
  EXPECT_EQ(sent.size(), count);
  link.Receive(PppFrame(kLcp, 1, 0x40, kChapOption));
  link.Receive(PppFrame(kLcp, 2, sent[count - 1].PppId(), sent[count - 1].PppData()));
  ASSERT_FALSE(Advance());
  link.Receive(PppFrame(kChap, 1, 2, {1, 0}));
  link.Receive(PppFrame(kChap, 4, 2, {}));
  EXPECT_EQ(Advance(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(link.FailureCode(), kChapFailed);
}

TEST_F(Pppoe, AChapServerThatNeverChallengesEndsTheSessionInTime) {
  OpenLcp(Concat({kChapOption, kServerMagic}));
  for (int tick = 0; tick <= PppoeLink::kStepLimit; ++tick) link.Tick();
  EXPECT_EQ(Advance(), EFI_INVALID_PARAMETER);
}

TEST_F(Pppoe, WithoutAuthenticationIpcpStartsRightAway) {
  OpenLcp(kServerMagic);
  ASSERT_EQ(link.IpcpState(), kReqSent);
  RunIpcp(sent, link);
  EXPECT_EQ(link.IpcpState(), kAckRcvd);
  link.Receive(PppFrame(kIpcp, 1, 0x62, {3, 6, 10, 0, 0, 1}));
  EXPECT_EQ(link.IpcpState(), kOpened);
  EXPECT_EQ(Advance(), EFI_SUCCESS);
  EXPECT_EQ(result.local, (EFI_IPv4_ADDRESS{{10, 0, 0, 5}}));
  // Once open, a Reject of a DNS option changes nothing; one of the address ends IPCP.
  const uint8_t ours = sent[sent.size() - 2].PppId();
  const size_t count = sent.size();
  link.Receive(PppFrame(kIpcp, 4, ours, {129, 6, 10, 0, 0, 1}));
  EXPECT_EQ(sent.size(), count);
  EXPECT_EQ(link.IpcpState(), kOpened);
  link.Receive(PppFrame(kIpcp, 4, ours, {3, 6, 10, 0, 0, 5}));
  EXPECT_EQ(Last().Protocol(), kIpcp);
  EXPECT_EQ(Last().PppCode(), 5);
  // Padded to the request that is left: the address alone, both DNS options having been refused.
  EXPECT_EQ(Last().bytes[18] << 8 | Last().bytes[19], 2 + 10);
  EXPECT_EQ(link.IpcpState(), kStopping);
}

TEST_F(Pppoe, ANakOnceIpcpIsOpenTakesItsAddressAndAsksAgain) {
  OpenLcp(kServerMagic);
  RunIpcp(sent, link);
  const uint8_t ours = Last().PppId();
  link.Receive(PppFrame(kIpcp, 1, 0x62, {3, 6, 10, 0, 0, 1}));
  ASSERT_EQ(link.IpcpState(), kOpened);
  // The unknown option is refused, and the new request follows all the same.
  link.Receive(PppFrame(kIpcp, 3, ours, {3, 6, 10, 0, 0, 9, 2, 6, 0, 0x2D, 0x0F, 0x01}));
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2].PppCode(), 4);
  EXPECT_EQ(sent[sent.size() - 2].PppData(), (Bytes{2, 6, 0, 0x2D, 0x0F, 0x01}));
  EXPECT_EQ(Last().PppCode(), 1);
  EXPECT_EQ(Last().PppData(), (Bytes{3, 6, 10, 0, 0, 9, 129, 6, 10, 0, 0, 1}));
  EXPECT_EQ(link.IpcpState(), kReqSent);
}

TEST_F(Pppoe, TheServersIpcpRequestIsCheckedOptionByOption) {
  struct Case {
    const char* name;
    Bytes options;
    uint8_t code;
    Bytes answer;
  } cases[] = {
      {"its address", {3, 6, 10, 0, 0, 1}, 2, {3, 6, 10, 0, 0, 1}},
      {"IP compression", {3, 6, 10, 0, 0, 1, 2, 6, 0, 0x2D, 0x0F, 0x01}, 4, {2, 6, 0, 0x2D, 0x0F, 0x01}},
      {"a zero DNS address", {129, 6, 0, 0, 0, 0}, 4, {129, 6, 0, 0, 0, 0}},
  };
  OpenLcp(kServerMagic);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    link.Receive(PppFrame(kIpcp, 1, 0x70, test.options));
    EXPECT_EQ(Last().Protocol(), kIpcp);
    EXPECT_EQ(Last().PppCode(), test.code);
    EXPECT_EQ(Last().PppData(), test.answer);
  }
  // Addresses that are not 6 bytes long get no answer.
  const size_t count = sent.size();
  link.Receive(PppFrame(kIpcp, 1, 0x71, {3, 4, 10, 0}));
  link.Receive(PppFrame(kIpcp, 1, 0x72, {129, 8, 10, 0, 0, 1, 0, 0}));
  EXPECT_EQ(sent.size(), count);
}

TEST_F(Pppoe, ARejectedAddressEndsIpcp) {
  OpenLcp(kServerMagic);
  link.Receive(PppFrame(kIpcp, 4, Last().PppId(), {3, 6, 0, 0, 0, 0}));
  EXPECT_EQ(link.IpcpState(), kStopped);
  EXPECT_EQ(link.LcpState(), kStopped);
  link.Tick();
  EXPECT_EQ(Advance(), EFI_UNSUPPORTED);
  EXPECT_EQ(link.FailureCode(), kIpcpFailed);
  EXPECT_NE(host::DebugText().find("IPCP_FAIL\n"), std::string::npos);
}

TEST_F(Pppoe, TheCredentialsNeverReachTheDebugLogOrLoggedPayloads) {
  OpenLcp(Concat({kPapOption, kServerMagic}));
  EXPECT_FALSE(PppoeLink::PayloadMayBeLogged(Last().bytes));
  link.Receive(PppFrame(kPap, 2, Last().PppId(), {0}));
  link.Receive(PppFrame(kIpcp, 1, 0x60, {3, 6, 10, 0, 0, 1}));
  EXPECT_TRUE(PppoeLink::PayloadMayBeLogged(Last().bytes));
  EXPECT_FALSE(PppoeLink::PayloadMayBeLogged(PppFrame(kChap, 2, 1, Text("alice"))));
  EXPECT_EQ(host::DebugText().find("alice"), std::string::npos);
  EXPECT_EQ(host::DebugText().find("s3cret"), std::string::npos);
}

}  // namespace
