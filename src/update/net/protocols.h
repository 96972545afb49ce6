// The update's network code as protocols on a handle of the program's own, called through their interfaces the
// way a separate network driver would be.
#pragma once

#include "platform/efi/network.h"
#include "update/net/net_config.h"

struct DnsContext;
struct HttpContext;

struct KovaCableProtocol {
  static constexpr EFI_GUID kGuid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;
  using Self = KovaCableProtocol;

  EFI_HANDLE imageHandle;
  EFI_NODISCARD EFI_STATUS(EFIAPI* DeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Start)(Self* self, EFI_HANDLE controller, NetConfigRecord* config);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stop)(Self* self);
};

struct PppoeContext;

// What the front end hands to a PPPoE connection: the user's login, and room for what discovery learns.
struct PppoeConfig {
  const uint8_t* serviceName;
  uint32_t serviceNameLength;
  const uint8_t* acName;
  uint32_t acNameLength;
  const uint8_t* acCookie;
  uint32_t acCookieLength;
  uint32_t retries;
  uint16_t unused1;
  uint16_t phaseProtocol;
  uint16_t unused2;
  uint16_t lcpRequestLength;
  uint16_t mru;
  uint8_t requestAsyncMap;
  uint8_t requestMru;
  uint8_t nameLength;
  uint8_t passwordLength;
  char name[41];
  char password[41];
  uint8_t ipcpOther[4];
  uint8_t primaryDns[4];
  uint8_t secondaryDns[4];
  uint16_t unused3;
};
static_assert(sizeof(PppoeConfig) == 160);

struct KovaPppoeProtocol {
  static constexpr EFI_GUID kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;
  using Self = KovaPppoeProtocol;

  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  EFI_NODISCARD EFI_STATUS(EFIAPI* DeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_NODISCARD EFI_STATUS(EFIAPI* PPPOEInit)(Self* self, EFI_HANDLE controller, PppoeContext** context,
                                              PppoeConfig* config);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Discovery)(Self* self, PppoeContext* context);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Session)(Self* self, PppoeContext* context, EFI_IPv4_ADDRESS* local,
                                            EFI_IPv4_ADDRESS* dns);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stop)(Self* self, PppoeContext* context);
};

// The session as another driver needs it to carry IPv4 over the link.
struct [[gnu::packed]] KovaPppoeData {
  static constexpr EFI_GUID kGuid = "A9ED37BF-4A20-469B-86C2-B90FB6F3F7F4"_guid;

  uint8_t valid;
  uint8_t clientMac[6];
  uint8_t serverMac[6];
  uint8_t unused;
  uint16_t etherType;
  uint8_t versionType;
  uint8_t code;
  uint16_t sessionId;  // as on the wire
  uint16_t pppProtocol;
};
static_assert(sizeof(KovaPppoeData) == 22);

struct KovaDnsProtocol {
  static constexpr EFI_GUID kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;
  using Self = KovaDnsProtocol;

  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  EFI_NODISCARD EFI_STATUS(EFIAPI* DNSDeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DNSInit)(Self* self, DnsContext** context, EFI_IPv4_ADDRESS subnetMask);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DNSConnect)(Self* self, EFI_HANDLE device, NetConfigRecord* routes,
                                               DnsContext* context);
  // 0 with the server's address in gUpdateNet, 1 for an answer that was refused, or an error.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetIPbyName)(Self* self, DnsContext* context, const char* host);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetIdxIPbyName)(Self* self, DnsContext* context);
};

struct KovaHttpProtocol {
  static constexpr EFI_GUID kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;
  using Self = KovaHttpProtocol;

  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  HttpContext* context;
  EFI_NODISCARD EFI_STATUS(EFIAPI* DeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_NODISCARD EFI_STATUS(EFIAPI* StrToIp4)(const CHAR16* text, EFI_IPv4_ADDRESS* address);
  EFI_NODISCARD EFI_STATUS(EFIAPI* HTTPInit)(Self* self, HttpContext** context, EFI_IPv4_ADDRESS station,
                                             EFI_IPv4_ADDRESS subnetMask);
  EFI_NODISCARD EFI_STATUS(EFIAPI* HTTPConnect)(Self* self, EFI_HANDLE device, NetConfigRecord* routes,
                                                HttpContext* context);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GET_Idx)(Self* self, HttpContext* context, const char* host, const char* path);
  void* reserved;
  EFI_NODISCARD EFI_STATUS(EFIAPI* HTTP_Disconnect)(Self* self, HttpContext* context);
};

struct KovaDownloadProtocol {
  static constexpr EFI_GUID kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;
  using Self = KovaDownloadProtocol;

  HttpContext* context;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Download_File)(Self* self, const char* host, const char* path, uint8_t unzip,
                                                  uint8_t copyToUsb, uint8_t** image, UINTN* size);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Download_GetProgress)(Self* self, UINTN* total, UINTN* received);
};

struct NetworkProtocols {
  EFI_HANDLE handle;
  KovaCableProtocol* cable;
  KovaPppoeProtocol* pppoe;
  KovaDnsProtocol* dns;
  KovaHttpProtocol* http;
  KovaDownloadProtocol* download;
};
// Filled by InstallNetworkProtocols.
inline NetworkProtocols gNetworkProtocols;

// Safe to call before every connection: after the first call only the handle fields are refreshed.
[[nodiscard]] EFI_STATUS InstallNetworkProtocols();

// The static instances, filled with their members.
KovaCableProtocol& CableProtocolInstance();
KovaPppoeProtocol& PppoeProtocolInstance();
KovaDnsProtocol& DnsProtocolInstance();
KovaHttpProtocol& HttpProtocolInstance();
KovaDownloadProtocol& DownloadProtocolInstance();
