// The PI standard's status codes: progress, errors and debug text for whoever listens.
#pragma once

#include "platform/efi/base.h"

using EFI_STATUS_CODE_TYPE = uint32_t;
using EFI_STATUS_CODE_VALUE = uint32_t;

inline constexpr EFI_STATUS_CODE_TYPE EFI_STATUS_CODE_TYPE_MASK = 0xFF;
inline constexpr EFI_STATUS_CODE_TYPE EFI_PROGRESS_CODE = 1;
inline constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_CODE = 2;
inline constexpr EFI_STATUS_CODE_TYPE EFI_DEBUG_CODE = 3;
inline constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_MINOR = 0x40000000;
inline constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_MAJOR = 0x80000000;

struct EFI_STATUS_CODE_DATA {
  uint16_t HeaderSize;
  uint16_t Size;  // of what follows the header
  EFI_GUID Type;
};
static_assert(sizeof(EFI_STATUS_CODE_DATA) == 20);

enum EFI_STRING_TYPE : uint32_t { EfiStringAscii, EfiStringUnicode, EfiStringToken };

struct EFI_STATUS_CODE_STRING_DATA {
  static constexpr EFI_GUID kGuid = "92D11080-496F-4D95-BE7E-037488382B0A"_guid;

  EFI_STATUS_CODE_DATA DataHeader;
  EFI_STRING_TYPE StringType;
  const CHAR8* Ascii;
  uint64_t Unused;  // the rest of a union with an HII handle and string id
};
static_assert(sizeof(EFI_STATUS_CODE_STRING_DATA) == 40);

// What a report goes to, and what a listener is given.
using EFI_REPORT_STATUS_CODE =
    StatusFunction<EFI_STATUS(EFIAPI*)(EFI_STATUS_CODE_TYPE, EFI_STATUS_CODE_VALUE, uint32_t instance,
                                       const EFI_GUID* caller, const EFI_STATUS_CODE_DATA*)>;

struct EFI_STATUS_CODE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  EFI_REPORT_STATUS_CODE ReportStatusCode;
};

// The listeners' side. One that is registered at TPL_HIGH_LEVEL is called before the report returns.
struct EFI_RSC_HANDLER_PROTOCOL {
  static constexpr EFI_GUID kGuid = "86212936-0E76-41C8-A03A-2AF2FC1C39E2"_guid;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Register)(EFI_REPORT_STATUS_CODE listener, EFI_TPL level);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Unregister)(EFI_REPORT_STATUS_CODE listener);
};
