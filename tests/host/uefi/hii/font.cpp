// The HII Font protocol. A glyph is a bar code of its character: not readable, but different for each.
#include "platform/efi/console.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

using Self = const EFI_HII_FONT_PROTOCOL;
using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr uint16_t kDefaultWidth = 800;
constexpr uint16_t kDefaultHeight = 600;
constexpr EFI_FONT_DISPLAY_INFO kSystemDisplay{{0x98, 0x98, 0x98, 0}, {}, 0, {}};

EFI_HII_FONT_PROTOCOL gProtocol;

UINTN WidthOf(CHAR16 character) { return character >= kFirstWideCharacter ? 2 * EFI_GLYPH_WIDTH : EFI_GLYPH_WIDTH; }

EFI_STATUS NewImage(uint16_t width, uint16_t height, EFI_IMAGE_OUTPUT** image) {
  EFI_IMAGE_OUTPUT made{width, height, {}};
  if (EFI_ERROR(ReturnInPool(Bytes(sizeof(Pixel) * width * height), &made.Image.Bitmap))) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS status = ReturnInPool(ToBytes(made), image);
  if (EFI_ERROR(status))
    IgnoreStatus(gBS->FreePool(made.Image.Bitmap),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  return status;
}

void DrawGlyph(CHAR16 character, const EFI_FONT_DISPLAY_INFO* display, EFI_HII_OUT_FLAGS flags,
               const EFI_IMAGE_OUTPUT& image, UINTN left, UINTN top) {
  const EFI_FONT_DISPLAY_INFO& colors = display ? *display : kSystemDisplay;
  for (UINTN y = 0; y < EFI_GLYPH_HEIGHT && top + y < image.Height; ++y) {
    for (UINTN x = 0; x < WidthOf(character); ++x) {
      const bool ink = character != u' ' && x != 0 && (character >> y & 1);
      if (!ink && (flags & EFI_HII_OUT_FLAG_TRANSPARENT)) continue;
      Pixel pixel = ink ? colors.ForegroundColor : colors.BackgroundColor;
      if (flags & EFI_HII_DIRECT_TO_SCREEN) {
        IgnoreStatus(
            image.Image.Screen->Blt(image.Image.Screen, &pixel, EfiBltVideoFill, 0, 0, left + x, top + y, 1, 1, 0),
            "the screen shows what it can");
      } else {
        image.Image.Bitmap[(top + y) * image.Width + left + x] = pixel;
      }
    }
  }
}

// A row that is full goes on in the next with EFI_HII_OUT_FLAG_WRAP, and is cut without it.
EFI_STATUS StringToImage(Self*, EFI_HII_OUT_FLAGS flags, const CHAR16* text, const EFI_FONT_DISPLAY_INFO* display,
                         EFI_IMAGE_OUTPUT** image, UINTN left, UINTN top, EFI_HII_ROW_INFO** rowsOut, UINTN* rowCount,
                         UINTN*) {
  if (text == nullptr || image == nullptr) return EFI_INVALID_PARAMETER;
  if (*image == nullptr && EFI_ERROR(NewImage(kDefaultWidth, kDefaultHeight, image))) return EFI_OUT_OF_RESOURCES;

  std::vector<EFI_HII_ROW_INFO> rows;
  for (UINTN i = 0; text[i] != 0; ++i) {
    const auto fits = [&] { return left + rows.back().LineWidth + WidthOf(text[i]) <= (*image)->Width; };
    const bool breaks = i != 0 && text[i - 1] == CHAR_LINEFEED && !(flags & EFI_HII_IGNORE_LINE_BREAK);
    if (rows.empty() || breaks || ((flags & EFI_HII_OUT_FLAG_WRAP) && !fits()))
      rows.push_back({i, i, EFI_GLYPH_HEIGHT, 0, 0});
    if (text[i] < u' ' || !fits()) continue;
    DrawGlyph(text[i], display, flags, **image, left + rows.back().LineWidth,
              top + (rows.size() - 1) * EFI_GLYPH_HEIGHT);
    rows.back().EndIndex = i;
    rows.back().LineWidth += WidthOf(text[i]);
  }

  if (rowCount != nullptr) *rowCount = rows.size();
  if (rowsOut == nullptr) return EFI_SUCCESS;
  *rowsOut = nullptr;
  return rows.empty() ? EFI_SUCCESS : ReturnInPool(CopyBytes(rows.data(), rows.size() * sizeof(rows[0])), rowsOut);
}

EFI_STATUS GetGlyph(Self*, CHAR16 character, const EFI_FONT_DISPLAY_INFO* display, EFI_IMAGE_OUTPUT** image,
                    UINTN* baseline) {
  if (image == nullptr || *image != nullptr) return EFI_INVALID_PARAMETER;
  if (character < u' ' || character >= NARROW_CHAR) return EFI_WARN_UNKNOWN_GLYPH;
  if (EFI_ERROR(NewImage(WidthOf(character), EFI_GLYPH_HEIGHT, image))) return EFI_OUT_OF_RESOURCES;
  DrawGlyph(character, display, 0, **image, 0, 0);
  if (baseline != nullptr) *baseline = 0;
  return EFI_SUCCESS;
}

}  // namespace

void StartHiiFont() {
  Implement<StringToImage>(gProtocol.StringToImage);
  Implement<GetGlyph>(gProtocol.GetGlyph);
  Install(&gProtocol);
}

}  // namespace host
