#include "forms/strings/string_width.h"

#include <optional>

#include "forms/strings/hii_protocols.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"

namespace {

constexpr size_t kCodeUnitCount = 0x10000;

// In pixels, by UTF-16 code unit; 0 until measured. Text is still measured when there is no memory for this.
constinit uint8_t* gGlyphWidths = nullptr;

// Nothing when the font fails.
std::optional<uint8_t> GlyphWidth(CHAR16 character) {
  if (gGlyphWidths && gGlyphWidths[character] != 0) return gGlyphWidths[character];
  if (!gHiiFont && EFI_ERROR(LocateHiiProtocols())) return std::nullopt;

  PoolPtr<EFI_IMAGE_OUTPUT> glyph;
  if (EFI_ERROR(gHiiFont->GetGlyph(gHiiFont, character, nullptr, Out(glyph), nullptr))) return std::nullopt;
  if (!glyph) return character == u' ' ? 0 : GlyphWidth(u' ');
  IgnoreStatus(PoolFree(glyph->Image.Bitmap),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  const auto width = static_cast<uint8_t>(glyph->Width);
  if (gGlyphWidths) gGlyphWidths[character] = width;
  return width;
}

UINTN Columns(std::u16string_view text) {
  if (!gGlyphWidths) gGlyphWidths = PoolArray<uint8_t>(kCodeUnitCount).release();
  UINTN pixels = 0;
  for (const CHAR16 character : text) {
    const auto width = GlyphWidth(character);
    if (!width) break;
    pixels += *width;
  }
  return pixels / EFI_GLYPH_WIDTH;
}

PoolPtr<CHAR16> GetStringToMeasure(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  return id == kNoString ? nullptr : GetHiiString(handle, id);
}

}  // namespace

UINTN GetStringDisplayWidth(const CHAR16* text) { return text ? Columns(text) * kWidthUnitsPerColumn : 0; }

UINTN GetStringWidthInColumns(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  const auto text = GetStringToMeasure(handle, id);
  return text ? Columns(text.get()) : 0;
}

UINTN GetMultiLineStringWidth(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  constexpr std::u16string_view kLineBreak = u"\r\n";
  const auto text = GetStringToMeasure(handle, id);
  if (!text) return 0;
  UINTN widest = 0;
  const CHAR16* line = text.get();
  while (const CHAR16* end = StrFind(line, kLineBreak.data())) {
    widest = std::max(widest, Columns({line, end}));
    line = end + kLineBreak.size();
  }
  return std::max(widest, Columns(line));
}

void FreeGlyphWidthCache() {
  IgnoreStatus(PoolFreeAndNull(&gGlyphWidths),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}
