// The Graphics Output protocol and the display's EDID.
#pragma once

#include "platform/efi/base.h"

struct EFI_GRAPHICS_OUTPUT_BLT_PIXEL {
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
  uint8_t Reserved;

  bool operator==(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL&) const = default;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL) == 4);

enum EFI_GRAPHICS_OUTPUT_BLT_OPERATION : uint32_t {
  EfiBltVideoFill,
  EfiBltVideoToBltBuffer,
  EfiBltBufferToVideo,
  EfiBltVideoToVideo,
};

enum EFI_GRAPHICS_PIXEL_FORMAT : uint32_t {
  PixelRedGreenBlueReserved8BitPerColor,
  PixelBlueGreenRedReserved8BitPerColor,
  PixelBitMask,
  PixelBltOnly,
};

struct EFI_PIXEL_BITMASK {
  uint32_t RedMask;
  uint32_t GreenMask;
  uint32_t BlueMask;
  uint32_t ReservedMask;
};

struct EFI_GRAPHICS_OUTPUT_MODE_INFORMATION {
  uint32_t Version;
  uint32_t HorizontalResolution;
  uint32_t VerticalResolution;
  EFI_GRAPHICS_PIXEL_FORMAT PixelFormat;
  EFI_PIXEL_BITMASK PixelInformation;
  uint32_t PixelsPerScanLine;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION) == 36);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE {
  uint32_t MaxMode;
  uint32_t Mode;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info;
  UINTN SizeOfInfo;
  EFI_PHYSICAL_ADDRESS FrameBufferBase;
  UINTN FrameBufferSize;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE) == 40);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "9042A9DE-23DC-4A38-96FB-7ADED080516A"_guid;
  using Self = EFI_GRAPHICS_OUTPUT_PROTOCOL;

  // The caller frees *info.
  EFI_NODISCARD EFI_STATUS(EFIAPI* QueryMode)(Self* self, uint32_t mode, UINTN* sizeOfInfo,
                                              EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetMode)(Self* self, uint32_t mode);
  // `delta` is the length of a row of `buffer` in bytes; 0 stands for `width` pixels.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Blt)(Self* self, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer,
                                        EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, UINTN sourceX, UINTN sourceY,
                                        UINTN destinationX, UINTN destinationY, UINTN width, UINTN height, UINTN delta);
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE* Mode;
};

struct EFI_EDID_DISCOVERED_PROTOCOL {
  static constexpr EFI_GUID kGuid = "1C0C34F6-D380-41FA-A049-8AD06C1A66AA"_guid;

  uint32_t SizeOfEdid;
  uint8_t* Edid;
};

struct EFI_EDID_ACTIVE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "BD8C1056-9F36-44EC-92A8-A6337F817986"_guid;

  uint32_t SizeOfEdid;
  uint8_t* Edid;
};
