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
  EFI_STATUS(EFIAPI* DeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_STATUS(EFIAPI* Start)(Self* self, EFI_HANDLE controller, NetConfigRecord* config);
  EFI_STATUS(EFIAPI* Stop)(Self* self);
};

// PPPoE members arrive with the PPPoE link; until then the protocol is not installed.
struct KovaPppoeProtocol {
  static constexpr EFI_GUID kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;
};

struct KovaDnsProtocol {
  static constexpr EFI_GUID kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;
  using Self = KovaDnsProtocol;

  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  EFI_STATUS(EFIAPI* DNSDeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_STATUS(EFIAPI* DNSInit)(Self* self, DnsContext** context, EFI_IPv4_ADDRESS subnetMask);
  EFI_STATUS(EFIAPI* DNSConnect)(Self* self, EFI_HANDLE device, NetConfigRecord* routes, DnsContext* context);
  // 0 with the server's address in gUpdateNet, 1 for an answer that was refused, or an error.
  EFI_STATUS(EFIAPI* GetIPbyName)(Self* self, DnsContext* context, const char* host);
  EFI_STATUS(EFIAPI* GetIdxIPbyName)(Self* self, DnsContext* context);
};

struct KovaHttpProtocol {
  static constexpr EFI_GUID kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;
  using Self = KovaHttpProtocol;

  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  HttpContext* context;
  EFI_STATUS(EFIAPI* DeviceHandle)(Self* self, UINTN* count, EFI_HANDLE** handles);
  EFI_STATUS(EFIAPI* StrToIp4)(const CHAR16* text, EFI_IPv4_ADDRESS* address);
  EFI_STATUS(EFIAPI* HTTPInit)
  (Self* self, HttpContext** context, EFI_IPv4_ADDRESS station, EFI_IPv4_ADDRESS subnetMask);
  EFI_STATUS(EFIAPI* HTTPConnect)(Self* self, EFI_HANDLE device, NetConfigRecord* routes, HttpContext* context);
  EFI_STATUS(EFIAPI* GET_Idx)(Self* self, HttpContext* context, const char* host, const char* path);
  void* reserved;
  EFI_STATUS(EFIAPI* HTTP_Disconnect)(Self* self, HttpContext* context);
};

struct KovaDownloadProtocol {
  static constexpr EFI_GUID kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;
  using Self = KovaDownloadProtocol;

  HttpContext* context;
  EFI_STATUS(EFIAPI* Download_File)
  (Self* self, const char* host, const char* path, uint8_t unzip, uint8_t copyToUsb, uint8_t** image, UINTN* size);
  EFI_STATUS(EFIAPI* Download_GetProgress)(Self* self, UINTN* total, UINTN* received);
};

struct NetworkProtocols {
  EFI_HANDLE handle;
  KovaCableProtocol* cable;
  KovaDnsProtocol* dns;
  KovaHttpProtocol* http;
  KovaDownloadProtocol* download;
};
// Filled by InstallNetworkProtocols.
inline NetworkProtocols gNetworkProtocols;

// Safe to call before every connection: after the first call only the handle fields are refreshed.
EFI_STATUS InstallNetworkProtocols();

// The static instances, filled with their members.
KovaCableProtocol& CableProtocolInstance();
KovaDnsProtocol& DnsProtocolInstance();
KovaHttpProtocol& HttpProtocolInstance();
KovaDownloadProtocol& DownloadProtocolInstance();
