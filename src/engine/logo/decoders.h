// The formats that a logo may have. The file may be hostile: anything unsound is EFI_UNSUPPORTED.
//
// An image without pixels gets its own, or EFI_OUT_OF_RESOURCES. One that brings a buffer keeps it;
// when that is too small, the answer is EFI_BUFFER_TOO_SMALL and `image.size` says what is needed.
#pragma once

#include "engine/logo/pixel_image.h"
#include "platform/bytes.h"

#pragma pack(push, 1)
struct BmpHeader {
  static constexpr uint16_t kSignature = 'B' | 'M' << 8;
  static constexpr uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;

  uint16_t signature;
  uint32_t fileSize;
  uint32_t reserved;
  uint32_t pixelOffset;
  uint32_t infoHeaderSize;
  uint32_t width;
  uint32_t height;
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  uint32_t resolutionAndColourCounts[4];

  // Rows start at multiples of four bytes.
  size_t RowSize() const { return (size_t{width} * bitsPerPixel + 31) / 32 * 4; }
};
#pragma pack(pop)
static_assert(sizeof(BmpHeader) == BmpHeader::kFileHeaderSize + BmpHeader::kInfoHeaderSize);

// Uncompressed and bottom-up, with 1, 4, 8, 24 or 32 bits per pixel. A colour beyond the palette is black.
[[nodiscard]] EFI_STATUS DecodeBmp(ByteView file, PixelImage& image);

// Baseline, with three components sampled 4:4:4 or 4:2:0.
[[nodiscard]] EFI_STATUS DecodeJpeg(ByteView file, PixelImage& image);
