#include "virtual-board/console/glyphs.h"

#include <algorithm>

#include "platform/efi/hii.h"
#include "platform/protocol.h"

namespace vboard {
namespace {

// The HII database searches all its font packages for each glyph, which takes far longer than drawing it.
Glyph gCache[251];

Glyph LoadGlyph(CHAR16 character) {
  Glyph glyph{.character = character, .known = false, .cells = 1, .rows = {}};
  const auto* font = LocateProtocol<EFI_HII_FONT_PROTOCOL>();
  if (!font) return glyph;
  PoolPtr<EFI_IMAGE_OUTPUT> image;
  glyph.known = font->GetGlyph(font, character, nullptr, Out(image), nullptr) == EFI_SUCCESS;
  if (!image) return glyph;

  const PoolPtr<EFI_GRAPHICS_OUTPUT_BLT_PIXEL[]> pixels{image->Image.Bitmap};
  if (image->Width > kCellWidth) glyph.cells = 2;
  for (size_t y = 0; y < std::min<size_t>(image->Height, kCellHeight); ++y)
    for (size_t x = 0; x < std::min<size_t>(image->Width, 2 * kCellWidth); ++x)
      if (pixels[y * image->Width + x].Green) glyph.rows[y] |= 1 << x;  // it comes grey on black
  return glyph;
}

}  // namespace

const Glyph& FindGlyph(CHAR16 character) {
  Glyph& slot = gCache[character % std::size(gCache)];
  if (slot.character != character || !slot.known) slot = LoadGlyph(character);
  return slot;
}

}  // namespace vboard
