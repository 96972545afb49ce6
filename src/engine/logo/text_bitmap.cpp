#include "engine/logo/logo.h"
#include "platform/efi/hii.h"
#include "platform/protocol.h"

namespace {

// The font protocol tells a text's size only by drawing it, into an image of its own.
[[nodiscard]] EFI_STATUS MeasureFirstRow(EFI_HII_FONT_PROTOCOL& font, const CHAR16* text,
                                         const EFI_FONT_DISPLAY_INFO& look, PixelSize& size) {
  PoolPtr<EFI_IMAGE_OUTPUT> image;
  PoolPtr<EFI_HII_ROW_INFO> rows;
  UINTN rowCount = 0;
  const EFI_STATUS status =
      font.StringToImage(&font, EFI_HII_OUT_FLAG_WRAP, text, &look, Out(image), 0, 0, Out(rows), &rowCount, nullptr);
  if (EFI_ERROR(status)) return status;
  if (image)
    IgnoreStatus(PoolFree(image->Image.Bitmap),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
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
