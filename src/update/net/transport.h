// The UDP4 and TCP4 instances that the DNS and HTTP clients drive: one current instance of each, created on the
// interface that the front end chose, with completion tokens whose events only set flags. Every wait has a limit,
// and a token that runs out of time is cancelled before its record is used again.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/network.h"
#include "update/net/net_config.h"

inline constexpr uint16_t kDnsPort = 53;
inline constexpr uint16_t kHttpPort = 80;
inline constexpr size_t kTcpSegmentSize = 4096;  // the most one receive takes

// In 100 ns units, as timers count.
inline constexpr uint64_t kUdpWaitLimit = 10 * 10'000'000ull;
inline constexpr uint64_t kTcpConnectLimit = 20 * 10'000'000ull;  // beyond TCP's own 15 s
inline constexpr uint64_t kTcpIdleLimit = 30 * 10'000'000ull;     // a server silent this long has failed
// Our FIN, the peer's, and TCP's one second of TIME-WAIT.
inline constexpr uint64_t kTcpCloseLimit = 4 * 10'000'000ull;

struct UdpInstance {
  EFI_SERVICE_BINDING_PROTOCOL* binding;
  EFI_HANDLE child;
  EFI_UDP4_PROTOCOL* udp;
  EFI_UDP4_COMPLETION_TOKEN transmitToken;
  EFI_UDP4_COMPLETION_TOKEN receiveToken;
  EFI_UDP4_TRANSMIT_DATA transmitData;
  volatile uint8_t transmitDone;
  volatile uint8_t receiveDone;
  EFI_UDP4_SESSION_DATA session;
  EFI_IPv4_ADDRESS stationAddress;
  EFI_IPv4_ADDRESS remoteAddress;
  EFI_IPv4_ADDRESS subnetMask;
  uint16_t remotePort;
  EFI_UDP4_CONFIG_DATA config;
};

struct TcpInstance {
  EFI_SERVICE_BINDING_PROTOCOL* binding;
  EFI_HANDLE child;
  EFI_TCP4_PROTOCOL* tcp;
  EFI_TCP4_COMPLETION_TOKEN connectToken;
  EFI_TCP4_IO_TOKEN transmitToken;
  EFI_TCP4_TRANSMIT_DATA transmitData;
  EFI_TCP4_IO_TOKEN receiveToken;
  EFI_TCP4_RECEIVE_DATA receiveData;
  uint8_t* receiveBuffer;  // kTcpSegmentSize and a spare byte
  EFI_TCP4_CLOSE_TOKEN closeToken;
  volatile uint8_t connectDone;
  volatile uint8_t transmitDone;
  volatile uint8_t receiveDone;
  volatile uint8_t closeDone;
  EFI_IPv4_ADDRESS stationAddress;
  EFI_IPv4_ADDRESS subnetMask;
  EFI_IPv4_ADDRESS remoteAddress;
  uint16_t remotePort;
  EFI_TCP4_CONFIG_DATA config;
  EFI_TCP4_OPTION option;
};

// What else may end a wait: asked between polls, an error from it ends the wait with that status.
class WaitCheck {
 public:
  [[nodiscard]] virtual EFI_STATUS Check() = 0;

 protected:
  ~WaitCheck() = default;
};

// The service-binding handle that the front end chose.
inline EFI_HANDLE gNetDeviceHandle;

// Set when the link under IP has gone (a PPPoE session that the concentrator ended), and cleared when a new one is
// made. Every wait ends at once with EFI_NO_MEDIA, and connections are given up without a word: whatever went out
// now would leave outside the session.
inline volatile bool gNetLinkLost;

[[nodiscard]] EFI_STATUS CreateUdpInstance(EFI_HANDLE image, UdpInstance& record);
[[nodiscard]] EFI_STATUS DestroyUdpInstance(EFI_HANDLE image, UdpInstance& record);
[[nodiscard]] EFI_STATUS InitializeInstanceData(UdpInstance& record);
[[nodiscard]] EFI_STATUS ConfigureUdp4Instance(UdpInstance& record);
// Ends what a record holds: pending tokens, its events, its child. The record may be freed afterwards.
void ReleaseUdpInstance(EFI_HANDLE image, UdpInstance& record);
[[nodiscard]] EFI_STATUS DNSTransmit(ByteView data, UdpInstance& record);
// Copies one datagram (cut to `out`) and hands its buffer back to the driver.
[[nodiscard]] EFI_STATUS UDPReceive(UdpInstance& record, MutableBytes out, size_t& size);

[[nodiscard]] EFI_STATUS CreateTcpInstance(EFI_HANDLE image, TcpInstance& record);
[[nodiscard]] EFI_STATUS DestroyTcpInstance(EFI_HANDLE image, TcpInstance& record);
[[nodiscard]] EFI_STATUS InitializeInstanceData(TcpInstance& record);
[[nodiscard]] EFI_STATUS ConfigureTcp4Instance(TcpInstance& record);
void ReleaseTcpInstance(EFI_HANDLE image, TcpInstance& record);
[[nodiscard]] EFI_STATUS TcpConnect(TcpInstance& record, WaitCheck* check = nullptr);
// Does not wait for the peer: a request that TCP4 refuses is an error, one still under way is not.
[[nodiscard]] EFI_STATUS HttpTransmit(TcpInstance& record, ByteView data);
// One segment, into the record's buffer; EFI_CONNECTION_FIN when the peer has closed, EFI_TIMEOUT when it is silent.
[[nodiscard]] EFI_STATUS TcpReceive(TcpInstance& record, ByteView& segment, WaitCheck* check = nullptr);
[[nodiscard]] EFI_STATUS TcpClose(TcpInstance& record);
// Ends the connection at once with a reset, for a transfer that is given up halfway.
[[nodiscard]] EFI_STATUS TcpAbort(TcpInstance& record);
// As far as the driver has seen; Closed for an instance that has none.
EFI_TCP4_CONNECTION_STATE TcpState(TcpInstance& record);
// Ends a connection tidily and gives back its child: our FIN, then a short wait for the peer's. A peer that does not
// answer in time is left as it is. Nothing is sent once the link has gone; a record without a connection is only
// released. Succeeds unless the close failed.
[[nodiscard]] EFI_STATUS CloseTcpConnection(EFI_HANDLE image, TcpInstance& record);

// Adds the routes that have a gateway; the first failure is logged and returned.
[[nodiscard]] EFI_STATUS DNS_Route(EFI_UDP4_PROTOCOL* udp, const NetConfigRecord& routes);
[[nodiscard]] EFI_STATUS HTTP_Route(EFI_TCP4_PROTOCOL* tcp, const NetConfigRecord& routes);
