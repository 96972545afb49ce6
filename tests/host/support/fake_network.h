// A network card's UDP4, TCP4 and DHCP4 drivers, scripted by the test: what the DNS server and the web server answer,
// and when they fall silent or hang up. Each Poll costs a millisecond of virtual time.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/efi/network.h"
#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/handles.h"
#include "update/net/net_config.h"

namespace host {

using Datagram = std::vector<uint8_t>;

struct FakeUdp : EFI_UDP4_PROTOCOL {
  FakeUdp();
  EFI_STATUS OnConfigure(const EFI_UDP4_CONFIG_DATA* config);
  EFI_STATUS OnRoutes(BOOLEAN remove, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
                      const EFI_IPv4_ADDRESS* gateway);
  EFI_STATUS OnTransmit(EFI_UDP4_COMPLETION_TOKEN* token);
  EFI_STATUS OnReceive(EFI_UDP4_COMPLETION_TOKEN* token);
  EFI_STATUS OnCancel(EFI_UDP4_COMPLETION_TOKEN* token);
  EFI_STATUS OnPoll();
  EFI_STATUS OnGetModeData(EFI_UDP4_CONFIG_DATA* config, void*, void*, void*);

  struct Network* network;
  std::optional<EFI_UDP4_CONFIG_DATA> config;
  EFI_UDP4_COMPLETION_TOKEN* transmitting = nullptr;
  EFI_UDP4_COMPLETION_TOKEN* receiving = nullptr;
  std::deque<Datagram> toDeliver;
  EFI_UDP4_RECEIVE_DATA delivered{};
  Datagram deliveredBytes;
  EFI_EVENT recycle = nullptr;
};

struct FakeTcp : EFI_TCP4_PROTOCOL {
  FakeTcp();
  EFI_STATUS OnGetModeData(EFI_TCP4_CONNECTION_STATE* state, EFI_TCP4_CONFIG_DATA* config, void*, void*, void*);
  EFI_STATUS OnConfigure(const EFI_TCP4_CONFIG_DATA* config);
  EFI_STATUS OnRoutes(BOOLEAN remove, const EFI_IPv4_ADDRESS* subnet, const EFI_IPv4_ADDRESS* mask,
                      const EFI_IPv4_ADDRESS* gateway);
  EFI_STATUS OnConnect(EFI_TCP4_COMPLETION_TOKEN* token);
  EFI_STATUS OnTransmit(EFI_TCP4_IO_TOKEN* token);
  EFI_STATUS OnReceive(EFI_TCP4_IO_TOKEN* token);
  EFI_STATUS OnClose(EFI_TCP4_CLOSE_TOKEN* token);
  EFI_STATUS OnCancel(EFI_TCP4_COMPLETION_TOKEN* token);
  EFI_STATUS OnPoll();

  struct Network* network;
  std::optional<EFI_TCP4_CONFIG_DATA> config;
  std::optional<EFI_TCP4_OPTION> option;
  EFI_TCP4_COMPLETION_TOKEN* connecting = nullptr;
  EFI_TCP4_IO_TOKEN* receiving = nullptr;
  EFI_TCP4_CLOSE_TOKEN* closing = nullptr;
  std::deque<std::string> toDeliver;
  // Then this many bytes of filler, made as they are sent.
  size_t fillerToDeliver = 0;
  bool peerClosed = false;
  bool peerReset = false;
  bool connected = false;
  // How the program ended it: none yet, with a FIN, or with a reset.
  enum class Closed { No, Gracefully, Aborted } closed = Closed::No;
  // The most that one receive asked for.
  uint32_t largestReceive = 0;
  Duration nextByte{};
};

struct FakeDhcp : EFI_DHCP4_PROTOCOL {
  FakeDhcp();
  EFI_STATUS OnGetModeData(EFI_DHCP4_MODE_DATA* mode);
  EFI_STATUS OnConfigure(const EFI_DHCP4_CONFIG_DATA* config);
  EFI_STATUS OnStart(EFI_EVENT completion);
  EFI_STATUS OnStop();

  struct Network* network;
};

// One network card with its three service bindings, and the servers behind it.
struct Network {
  Network();
  ~Network();

  EFI_HANDLE Handle() const { return card.Handle(); }
  int Children() const { return udpChildren + tcpChildren + dhcpChildren; }

  // The DNS server: the reply to a query, or nothing to stay silent.
  std::function<std::optional<Datagram>(const Datagram& query)> dns;
  // The web server: the segments that answer a request; more can be queued in `tcp`.
  std::function<std::vector<std::string>(const std::string& request)> web;
  // What the web server does once its segments are out.
  enum class AfterReply { KeepOpen, Close, Reset } afterReply = AfterReply::KeepOpen;
  // When set, what is queued goes out a byte at a time, one every this long.
  std::optional<Duration> trickle;
  bool acceptConnections = true;
  // Whether the web server answers our FIN with its own, which ends a close.
  bool answersFin = true;
  // A datagram that the card sends within Transmit, ending its token with this status; else at the next Poll.
  std::optional<EFI_STATUS> sendAtOnce;
  // Signalled by DHCP this long after Start; never when empty.
  std::optional<Duration> leaseAfter = std::chrono::seconds(2);
  EFI_DHCP4_MODE_DATA lease{};
  // The exchange ends, but without a lease.
  bool declined = false;

  // What the program did.
  std::vector<Datagram> queries;
  std::optional<EFI_UDP4_SESSION_DATA> querySession;  // of the last query
  std::vector<std::string> requests;
  std::vector<std::vector<uint8_t>> dhcpOptions;
  std::vector<NetRouteEntry> routes;
  int recycled = 0;
  int cancelled = 0;
  int closes = 0;  // TCP4 Close calls
  int dhcpStarts = 0;
  int udpChildren = 0, tcpChildren = 0, dhcpChildren = 0;  // alive now
  int tcpConnections = 0;                                  // made so far
  std::vector<FakeTcp*> tcps() const;

  FakeUdp* udp = nullptr;
  FakeTcp* tcp = nullptr;
  EFI_DHCP4_STATE dhcpState = Dhcp4Stopped;

 private:
  struct Binding : EFI_SERVICE_BINDING_PROTOCOL {
    Network* network;
    int kind;
  };
  static EFI_STATUS EFIAPI CreateChild(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE* child);
  static EFI_STATUS EFIAPI DestroyChild(EFI_SERVICE_BINDING_PROTOCOL* self, EFI_HANDLE child);

  Binding bindings_[3];
  Device card;
  std::list<std::unique_ptr<Device>> children_;
  std::list<std::unique_ptr<FakeUdp>> udps_;
  std::list<std::unique_ptr<FakeTcp>> tcps_;
  std::list<std::unique_ptr<FakeDhcp>> dhcps_;
};

// What the program holds of the firmware: open events, protocol opens, installed interfaces, and the children of the
// cards that the test counts. A road that gave back all that it made leaves these as they were.
struct Holdings {
  size_t events;
  size_t opens;
  size_t interfaces;
  int children;
  bool operator==(const Holdings&) const = default;
};
Holdings HeldNow(int children);
void PrintTo(const Holdings& held, std::ostream* out);

// What the servers behind the card say, for tests to put together.

// The resolver's answer to a query: one A record with this address.
std::optional<Datagram> Answer(const Datagram& query, EFI_IPv4_ADDRESS address = {10, 0, 2, 2});
// A reply of status 200 with the body and its length.
std::string Reply(const std::string& body);
// Splits a reply into TCP segments of at most 4096 bytes, the header in pieces of its own.
std::vector<std::string> Segments(const std::string& reply, size_t first = 20);
// DEFLATE data as they stand, or in a zlib stream or a gzip member.
enum class Wrapper { None, Zlib, Gzip };
std::string Compress(std::string_view data, Wrapper wrapper);
// A zip archive of one deflated member, without a data descriptor.
std::string Zip(const std::string& name, const std::vector<uint8_t>& data);

}  // namespace host
