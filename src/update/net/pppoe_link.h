// A PPPoE client link: discovery (PADI, PADO, PADR, PADS, PADT) and the PPP layer above it (LCP, PAP, CHAP with MD5,
// IPCP). Frames go out through a callback and come in through Receive; a 0.5 s Tick drives every retry and time
// limit. The link knows nothing of the network card, so the same code runs on the card and in tests.
#pragma once

#include <array>
#include <optional>

#include "platform/bytes.h"
#include "platform/efi/network.h"

namespace pppoe {

using Mac = std::array<uint8_t, 6>;

inline constexpr uint16_t kDiscoveryType = 0x8863;
inline constexpr uint16_t kSessionType = 0x8864;
inline constexpr size_t kHeaderSize = 20;

// Where the fields of a frame lie: the Ethernet header, then PPPoE's, then in a session frame the PPP protocol and
// the code, id and length of its packet. Numbers are in network order.
inline constexpr size_t kDestinationAt = 0;
inline constexpr size_t kSourceAt = 6;
inline constexpr size_t kEtherTypeAt = 12;
inline constexpr size_t kEthernetHeaderSize = 14;
inline constexpr size_t kVersionTypeAt = 14;
inline constexpr size_t kCodeAt = 15;
inline constexpr size_t kSessionIdAt = 16;
inline constexpr size_t kLengthAt = 18;
inline constexpr size_t kPppProtocolAt = kHeaderSize;
inline constexpr size_t kPacketCodeAt = 22;
inline constexpr size_t kPacketIdAt = 23;
inline constexpr size_t kPacketLengthAt = 24;
inline constexpr size_t kPacketDataAt = 26;
static_assert(kLengthAt + 2 == kHeaderSize && kPppProtocolAt + 2 == kPacketCodeAt);
// Version 1, type 1.
inline constexpr uint8_t kVersionType = 0x11;

inline uint16_t BigEndian16At(ByteView bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
inline constexpr size_t kTagLimit = 1484;
inline constexpr uint16_t kMru = 1492;
// A session frame carries the two-byte PPP protocol and at most one MRU of packet.
inline constexpr size_t kFrameCapacity = kHeaderSize + 2 + kMru;

enum Code : uint8_t { kPadi = 0x09, kPado = 0x07, kPadr = 0x19, kPads = 0x65, kPadt = 0xA7, kSessionData = 0 };
enum TagType : uint16_t {
  kEndOfList = 0,
  kServiceName = 0x0101,
  kAcName = 0x0102,
  kHostUniq = 0x0103,
  kAcCookie = 0x0104,
  kServiceNameError = 0x0201,
  kAcSystemError = 0x0202,
  kGenericError = 0x0203,
};
enum Protocol : uint16_t { kIpv4 = 0x0021, kIpcp = 0x8021, kLcp = 0xC021, kPap = 0xC023, kChap = 0xC223 };

// States of the discovery and of the session as a whole, and why a link ended.
enum PppoeState : uint16_t { kIdle = 0, kPadiSent = 1, kPadrSent = 2, kSession = 3, kEndedByServer = 4 };
enum Failure : uint16_t { kNoFailure = 0, kDiscoveryFailed, kLcpFailed, kPapFailed, kChapFailed, kIpcpFailed };
// The automaton states of LCP and IPCP.
enum CpState : uint8_t {
  kInitial = 0,
  kStarting,
  kClosed,
  kStopped,
  kClosing,
  kStopping,
  kReqSent,
  kAckRcvd,
  kAckSent,
  kOpened,
};
enum class Auth : uint8_t { kNone = 0, kChap = 1, kPap = 2 };

// One frame as sent or received, Ethernet header included.
struct PppoeFrame {
  std::array<uint8_t, kFrameCapacity> bytes{};
  size_t size = kHeaderSize;

  ByteView View() const { return {bytes.data(), size}; }
  ByteView Payload() const { return View().subspan(kHeaderSize); }
  uint8_t Code() const { return bytes[kCodeAt]; }
  uint16_t Length() const { return BigEndian16At(View(), kLengthAt); }
};

PppoeFrame NewDiscoveryFrame(const Mac& destination, const Mac& source, uint8_t code, uint16_t sessionId);
// EFI_ABORTED, with the frame unchanged, when the tags would pass kTagLimit bytes.
EFI_STATUS PPPOE_Add_Tag(PppoeFrame& frame, uint16_t type, ByteView value);
// VER/TYPE 0x11 and a LENGTH that the received bytes hold.
bool PPPOE_Check_Header(ByteView frame);
// Every tag lies within the payload, and a type 0 tag has length 0.
bool PPPOE_Check_Tags(ByteView tags);

struct Tag {
  uint16_t type;
  ByteView value;
};
// Walks checked tags up to the end-of-list tag.
class TagReader {
 public:
  explicit TagReader(ByteView tags) : reader_(tags) {}
  bool Next(Tag& tag);

 private:
  ByteReader reader_;
};

// What the user typed in the network dialog.
inline constexpr size_t kMostCredentialLength = 40;
struct Credentials {
  std::array<char, kMostCredentialLength + 1> name{};
  std::array<char, kMostCredentialLength + 1> password{};
  uint8_t nameLength = 0;
  uint8_t passwordLength = 0;
};

// The addresses the session ends with.
struct SessionResult {
  EFI_IPv4_ADDRESS local{};
  EFI_IPv4_ADDRESS dns{};
};

class PppoeLink {
 public:
  using Sender = void (*)(void* cookie, ByteView frame);
  using RandomSource = uint32_t (*)();

  // The credentials are copied; names and passwords longer than 40 characters are cut there.
  PppoeLink(const Mac& client, Sender send, void* cookie, RandomSource random, const char* name, const char* password);

  // Sends the first PADI.
  void Discover();
  void Receive(ByteView frame);
  // Every 0.5 s while the link lives.
  void Tick();
  // Called over and over once discovery has a session: nothing while the session is being set up, then success
  // with the addresses, or the error that ended it (EFI_NOT_READY before discovery has a session).
  std::optional<EFI_STATUS> AdvanceSession(SessionResult& result);
  // Ends the session from this end, first in PPP: an LCP Terminate-Request. The caller waits a moment for
  // LinkClosed, then calls Terminate for the PADT.
  void CloseLink();
  // Nothing more to wait for before the PADT: the peer acked our Terminate-Request, or the session has ended.
  bool LinkClosed() const { return state_ != kSession || lcp_.state != kClosing; }
  // Sends a PADT while a session is up or this end is closing it, and forgets the access concentrator.
  void Terminate();

  PppoeState State() const { return state_; }
  Failure FailureCode() const { return failure_; }
  CpState LcpState() const { return lcp_.state; }
  CpState IpcpState() const { return ipcp_.state; }
  Auth AuthChoice() const { return auth_; }
  const Mac& ServerMac() const { return server_; }
  const Mac& ClientMac() const { return client_; }
  uint16_t SessionId() const { return sessionId_; }
  uint32_t Magic() const { return lcp_.magic; }
  // The protocol of the session step under way: LCP, PAP, CHAP or IPCP, 0 before the session.
  uint16_t Phase() const { return phase_; }
  // The concentrator's name and cookie on record; empty until an offer is taken.
  ByteView AcName() const { return {acName_.data(), acNameLength_}; }
  ByteView AcCookie() const { return {acCookie_.data(), acCookieLength_}; }
  // The DNS addresses that IPCP asks for until the server names others.
  void SetInitialDns(const EFI_IPv4_ADDRESS& primary, const EFI_IPv4_ADDRESS& secondary) {
    ipcp_.dns[0] = primary;
    ipcp_.dns[1] = secondary;
  }
  // Whether debug output may show this frame's payload: never for PAP and CHAP, which carry the credentials.
  static bool PayloadMayBeLogged(ByteView frame);

  // Six PADIs or PADRs in all, one every tick.
  static constexpr int kDiscoveryRetries = 5;
  // An unanswered LCP, PAP or IPCP request goes out again every 3 s, ten times in all.
  static constexpr int kRequestInterval = 6;
  static constexpr int kRequestTries = 10;
  // No step of the session waits longer than this many ticks.
  static constexpr int kStepLimit = 80;

 private:
  struct Packet {
    uint16_t protocol;
    uint8_t code, id;
    ByteView data;  // after the four-byte head, within its length
    ByteView whole;
  };
  struct Cp {
    CpState state = kInitial;
    uint8_t requestId = 0;
    bool requestPending = false;
  };
  struct Lcp : Cp {
    uint32_t magic = 0;
    uint16_t peerMru = 0;
    uint16_t discarded = 0;
  };
  struct Ipcp : Cp {
    EFI_IPv4_ADDRESS address{};
    EFI_IPv4_ADDRESS dns[2]{};
    bool requestDns[2] = {true, true};
  };
  enum class Step : uint8_t { kStart, kLcp, kChap, kChapIpcp, kPap, kIpcp, kDone };

  // LCP and IPCP run on one automaton, each with its own table.
  enum class Op : uint8_t;
  struct Cell {
    Op op;
    uint8_t ok, fail;
  };
  using Table = Cell[10][12];
  static const Table kLcpTable;
  static const Table kIpcpTable;

  void SendPadi();
  void SendPadr();
  void SendPadt(uint16_t sessionId);
  void ReceiveDiscovery(const PppoeFrame& frame);
  struct Offer;
  bool ReadOffer(const PppoeFrame& frame, Offer& offer) const;
  bool IsOfferTaken(const Offer& offer) const;
  void ReceivePado(const PppoeFrame& frame);
  void ReceivePads(const PppoeFrame& frame);
  void ReceiveSession(const PppoeFrame& frame);
  void Fail(Failure why);
  // The concentrator ended the session: at once, with the failure given unless an earlier one stands.
  void EndByPeer(Failure why);

  void Send(uint16_t protocol, uint8_t code, uint8_t id, ByteView data, size_t padTo = 0);
  // The length of this end's current Configure-Request: 14 for LCP, 10 and 6 for each DNS address asked for in IPCP.
  size_t RequestLength() const;
  void SendRequest(uint16_t protocol);
  void Run(const Table& table, Cp& cp, const Packet& packet);
  // What the table's cell asks for the received packet.
  void Perform(const Cell& cell, Cp& cp, const Packet& packet, bool lcp);
  // Moves to a state of the table; kBoth moves LCP along.
  void Enter(Cp& cp, uint8_t next, bool lcp);
  bool RequestCheck(const Packet& packet);
  void SendEchoReply(const Packet& packet);
  bool IsReplyToRequest(const Cp& cp, const Packet& packet) const;
  // Configure checks: true when the request is acked; a Nak or Reject goes out otherwise.
  bool LcpRequestCheck(const Packet& packet);
  bool IpcpRequestCheck(const Packet& packet);
  // True when this end answered with its own Nak (LCP) or a Reject (IPCP).
  bool NakCheck(const Packet& packet);
  // True when a rejected option cannot be left out.
  bool RejectCheck(const Packet& packet);
  void ReceivePap(const Packet& packet);
  void ReceiveChap(const Packet& packet);
  void StartLcp();
  void StartAuthentication();
  void SendPapRequest();
  void StartIpcp();
  void SetStep(Step step);
  // Logs why the session failed.
  EFI_STATUS FailureStatus() const;

  Mac client_, server_{};
  Sender send_;
  void* cookie_;
  RandomSource random_;
  Credentials credentials_;

  PppoeState state_ = kIdle;
  Failure failure_ = kNoFailure;
  int retries_ = 0;
  uint32_t hostUniq_ = 0;
  uint16_t sessionId_ = 0;  // in wire order
  std::array<uint8_t, kTagLimit> acName_{}, acCookie_{};
  size_t acNameLength_ = 0, acCookieLength_ = 0;
  bool haveAcName_ = false, haveAcCookie_ = false;

  uint16_t phase_ = 0;  // the protocol of the session step under way
  uint8_t nextId_ = 0;
  Auth auth_ = Auth::kNone;
  Lcp lcp_;
  Ipcp ipcp_;
  uint8_t papState_ = 0, chapState_ = 0;
  uint8_t papId_ = 0, chapId_ = 0;
  bool papPending_ = false;
  Step step_ = Step::kStart;
  int stepTicks_ = 0, requestTicks_ = 0, requestTries_ = 0;
  bool closing_ = false;  // CloseLink has begun; the PADT is ours to send
  PppoeFrame lastRequest_;
};

}  // namespace pppoe
