#include "engine/logo/logo.h"
#include "platform/efi/hii.h"
#include "platform/protocol.h"

namespace {

// The width of the image that the font protocol makes when it is given none, and so where it wraps a text.
constexpr uint16_t kMeasureWidth = 800;

// The font protocol tells a text's size only by drawing it. Left to make its own image, it makes one of 800 x 600
// pixels and paints all of it, which takes longer than the text itself; one row of that width wraps the text the same.
[[nodiscard]] EFI_STATUS DrawToMeasure(EFI_HII_FONT_PROTOCOL& font, const CHAR16* text,
                                       const EFI_FONT_DISPLAY_INFO& look, uint16_t height,
                                       PoolPtr<EFI_HII_ROW_INFO>& rows, UINTN& rowCount) {
  PixelImage room;
  EFI_IMAGE_OUTPUT target{kMeasureWidth, height, {nullptr}};
  EFI_IMAGE_OUTPUT* image = nullptr;
  if (height) {
    room = PixelImage::Allocate({kMeasureWidth, height});
    if (!room) return EFI_OUT_OF_RESOURCES;
    target.Image.Bitmap = room.pixels.data();
    image = &target;
  }
  const EFI_STATUS status =
      font.StringToImage(&font, EFI_HII_OUT_FLAG_WRAP, text, &look, &image, 0, 0, Out(rows), &rowCount, nullptr);
  const PoolPtr<EFI_IMAGE_OUTPUT> made(image == &target ? nullptr : image);
  if (made && !EFI_ERROR(status))
    IgnoreStatus(PoolFree(made->Image.Bitmap),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  return status;
}

[[nodiscard]] EFI_STATUS MeasureFirstRow(EFI_HII_FONT_PROTOCOL& font, const CHAR16* text,
                                         const EFI_FONT_DISPLAY_INFO& look, PixelSize& size) {
  PoolPtr<EFI_HII_ROW_INFO> rows;
  UINTN rowCount = 0;
  // A font whose first row is taller than the system font's gets the image of the font protocol's own making.
  constexpr auto kRowHeight = static_cast<uint16_t>(EFI_GLYPH_HEIGHT);
  EFI_STATUS status = DrawToMeasure(font, text, look, kRowHeight, rows, rowCount);
  if (EFI_ERROR(status) || !rows || rowCount == 0 || rows->LineHeight > kRowHeight)
    status = DrawToMeasure(font, text, look, 0, rows, rowCount);
  if (EFI_ERROR(status)) return status;
  if (!rows || rowCount == 0) return EFI_NOT_FOUND;
  size = {rows->LineWidth, rows->LineHeight};
  return status;
}

}  // namespace

[[nodiscard]] EFI_STATUS TextToBitmap(const CHAR16* text, BltPixel foreground, BltPixel background,
                                      PixelImage& bitmap) {
  auto* font = LocateProtocol<EFI_HII_FONT_PROTOCOL>();
  if (!font) return EFI_UNSUPPORTED;
  const EFI_FONT_DISPLAY_INFO look{foreground, background,
                                   EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE | EFI_FONT_INFO_SYS_STYLE};
  PixelSize size;
  if (const EFI_STATUS status = MeasureFirstRow(*font, text, look, size); EFI_ERROR(status)) return status;

  bitmap = PixelImage::Allocate(size);
  if (!bitmap) return EFI_OUT_OF_RESOURCES;
  EFI_IMAGE_OUTPUT target{
      static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), {bitmap.pixels.data()}};
  EFI_IMAGE_OUTPUT* image = &target;
  return font->StringToImage(font, EFI_HII_OUT_FLAG_WRAP, text, &look, &image, 0, 0, nullptr, nullptr, nullptr);
}
