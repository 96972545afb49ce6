// The road from a network card to an open connection with the update server, for the internet update's dialog: a
// DHCP lease, a PPPoE session or the user's fixed addresses, then the server's address from DNS, then TCP.
#pragma once

#include <optional>
#include <utility>

#include "platform/global.h"
#include "platform/pool.h"
#include "update/net/protocols.h"

enum class ConnectionType : uint64_t { None = 0, Dhcp = 1, Pppoe = 2, FixedIp = 3 };

// What the message panel says, and whether the connection is taken down first.
enum class NetworkFailure : uint64_t {
  NoConnection = 0,    // "Connection Failed."; nothing to take down
  ConnectionLost = 1,  // "Connection Failed."; taken down
  IndexMissing = 2,    // "File not found!"; taken down
  DownloadFailed = 3,  // "File not found!"; taken down
  UpToDate = 4,        // "BIOS version is already up to date!"
};

// The PPPoE login fields hold up to this many characters; the link uses the first 40.
inline constexpr size_t kLoginFieldLength = 255;
inline constexpr size_t kLoginLength = 40;

// An address is typed as four numbers, each one octet.
inline constexpr size_t kAddressOctets = 4;
inline constexpr uint16_t kOctetMax = 255;

struct UpdateConnection {
  ConnectionType type = ConnectionType::None;
  bool connected = false;
  ConnectionType connectedType = ConnectionType::None;
  uint8_t interfaceIndex = 0;

  // As typed in the dialog. The password never leaves the driver but towards the PPPoE server.
  CHAR16 account[kLoginFieldLength + 1] = {};
  CHAR16 password[kLoginFieldLength + 1] = {};
  // IP address, subnet mask, default gateway and primary DNS server, four octets each.
  uint16_t octets[4 * kAddressOctets] = {};

  NetConfigRecord config = {};
  PoolPtr<NetRouteEntry> leaseRoute;  // the one that DHCP gave, which config points to in that mode
  NetRouteEntry fixedRoute = {};
  EFI_IPv4_ADDRESS sessionLocal = {}, sessionDns = {};
  PppoeConfig pppoeConfig = {};
  PppoeContext* pppoe = nullptr;
  DnsContext* dns = nullptr;
  HttpContext* http = nullptr;

  PoolPtr<EFI_HANDLE[]> cableCards, pppoeCards, udpCards, tcpCards;
  UINTN cableCount = 0, pppoeCount = 0, udpCount = 0, tcpCount = 0;
  uint64_t dnsRetries = 0;
};
inline constinit Global<UpdateConnection> gConnection;

struct ConnectResult {
  EFI_STATUS status;
  // What to tell the user on failure; none when the caller decides (fixed addresses try the second card).
  std::optional<NetworkFailure> failure;
};

// Brings up the connection of gConnection->type to an open HTTP connection with `host`. On success the HTTP and
// download members hold its context, and gConnection is connected.
ConnectResult ConnectToUpdateServer(const char* host);

// The fixed-address road: both cards when there are two. Its failure is NoConnection, or none when the platform
// has no address configuration to try.
ConnectResult ConnectWithFixedAddresses(const char* host);

// Takes the connection down and forgets the cards; true when it was connected. The server's connection is closed
// first, then a PPPoE session is ended.
bool StopUpdateConnection();

// Ends the connection with the update server, and keeps the link under it.
void CloseServerConnection();
// A connection with the update server over the link that is up, for a request after CloseServerConnection.
[[nodiscard]] EFI_STATUS ReopenServerConnection();

// The link under the connection has gone (the concentrator ended the PPPoE session).
bool LinkLost();

// Clears the login fields.
void ForgetLogin();
