#pragma once

#include <cstdlib>

#include "gfx/codec/image_decoder.h"
#include "tests/host/uefi/firmware.h"

// Blending relies on no channel exceeding its alpha, and copying on the opaque flag.
inline void FuzzImage(const gfx::ImageDecoder& decoder, ByteView file) {
  host::PowerOn();
  gfx::Bitmap bitmap;
  if (decoder.Decode(file, bitmap) == bitmap.IsEmpty()) abort();
  for (const gfx::Pixel pixel : bitmap.Pixels()) {
    const uint8_t least = std::max({gfx::RedOf(pixel), gfx::GreenOf(pixel), gfx::BlueOf(pixel)});
    if (gfx::AlphaOf(pixel) < (bitmap.IsOpaque() ? gfx::kOpaque : least)) abort();
  }
}
