#include "engine/logo/decoders.h"

#include "gfx/codec/bmp_image_decoder.h"
#include "gfx/codec/jpeg.h"

namespace {

[[nodiscard]] EFI_STATUS MakeRoom(PixelImage& image, PixelSize size) {
  if (!image) image = PixelImage::Allocate(size);
  if (!image) return EFI_OUT_OF_RESOURCES;
  image.size = size;
  return image.pixels.size() < size.width * size.height ? EFI_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

// The graphics library's decoder takes more kinds of file; a logo keeps to the plain ones that every tool writes.
bool IsSupported(const BmpHeader& header, size_t fileSize) {
  const unsigned depth = header.bitsPerPixel;
  const uint64_t pixels = uint64_t{header.width} * header.height;
  return header.signature == BmpHeader::kSignature && header.infoHeaderSize >= BmpHeader::kInfoHeaderSize &&
         header.compression == 0 && pixels != 0 && pixels < gfx::kPixelLimit &&
         (depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32) &&
         FitsIn(header.pixelOffset, header.RowSize() * header.height, fileSize);
}

// A display pixel holds blue, green and red in the byte order of the library's colours. Their alpha lands in the
// fourth byte, which the display does not read.
gfx::Pixel* LibraryPixels(const PixelImage& image) {
  static_assert(sizeof(BltPixel) == sizeof(gfx::Pixel));
  return reinterpret_cast<gfx::Pixel*>(image.pixels.data());
}

}  // namespace

[[nodiscard]] EFI_STATUS DecodeBmp(ByteView file, PixelImage& image) {
  const BmpHeader header = ByteReader(file).Read<BmpHeader>();
  if (!IsSupported(header, file.size())) return EFI_UNSUPPORTED;
  if (const EFI_STATUS status = MakeRoom(image, {header.width, header.height}); EFI_ERROR(status)) return status;
  const gfx::PixelGrid grid{LibraryPixels(image), static_cast<int>(header.width), static_cast<int>(header.height)};
  return gfx::DecodeBmpInto(file, grid) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

[[nodiscard]] EFI_STATUS DecodeJpeg(ByteView file, PixelImage& image) {
  const std::optional<gfx::JpegImage> jpeg = gfx::JpegReadSegments(file);
  if (!jpeg) return EFI_UNSUPPORTED;
  const PixelSize size{static_cast<UINTN>(jpeg->width), static_cast<UINTN>(jpeg->height)};
  if (const EFI_STATUS status = MakeRoom(image, size); EFI_ERROR(status)) return status;

  const std::span pixels(LibraryPixels(image), image.pixels.size());
  return gfx::JpegDecodeImage(*jpeg, pixels, 0) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}
