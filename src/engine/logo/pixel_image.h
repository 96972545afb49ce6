#pragma once

#include <span>

#include "platform/efi/graphics.h"
#include "platform/pool.h"

using BltPixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

struct PixelSize {
  UINTN width = 0;
  UINTN height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  UINTN x = 0;
  UINTN y = 0;
  UINTN width = 0;
  UINTN height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Pixels as the display takes them: top row first, each row directly after the one before.
struct PixelImage {
  std::span<BltPixel> pixels;
  PixelSize size;
  PoolPtr<BltPixel[]> storage;  // null when the pixels are someone else's

  // Black pixels of its own; none when memory runs out.
  static PixelImage Allocate(PixelSize size) {
    PoolPtr<BltPixel[]> storage = PoolArray<BltPixel>(size.width * size.height);
    if (!storage) return {};
    return {{storage.get(), size.width * size.height}, size, std::move(storage)};
  }

  explicit operator bool() const { return pixels.data() != nullptr; }
  std::span<BltPixel> Row(UINTN y) const { return pixels.subspan(y * size.width, size.width); }
};
