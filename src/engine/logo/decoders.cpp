#include "engine/logo/decoders.h"

#include "gfx/codec/jpeg.h"

namespace {

constexpr unsigned kDeepestPalette = 8;

EFI_STATUS MakeRoom(PixelImage& image, PixelSize size) {
  if (!image) image = PixelImage::Allocate(size);
  if (!image) return EFI_OUT_OF_RESOURCES;
  image.size = size;
  return image.pixels.size() < size.width * size.height ? EFI_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

bool IsSupported(const BmpHeader& header, size_t fileSize) {
  const unsigned depth = header.bitsPerPixel;
  const uint64_t pixels = uint64_t{header.width} * header.height;
  return header.signature == BmpHeader::kSignature && header.compression == 0 && pixels != 0 &&
         pixels < gfx::kPixelLimit && (depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32) &&
         FitsIn(header.pixelOffset, header.RowSize() * header.height, fileSize);
}

// A pixel of the file and a palette entry both begin with blue, green and red. The fourth byte is left alone.
void SetColour(BltPixel& pixel, const uint8_t* colour) { pixel = {colour[0], colour[1], colour[2], pixel.Reserved}; }

void DecodeDirectRow(ByteView source, unsigned depth, std::span<BltPixel> row) {
  for (size_t x = 0; x < row.size(); ++x) SetColour(row[x], &source[x * depth / 8]);
}

bool DecodeIndexedRow(ByteView source, unsigned depth, ByteView palette, std::span<BltPixel> row) {
  for (size_t x = 0, bit = 0; x < row.size(); ++x, bit += depth) {
    const size_t index = source[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1);
    if (index >= palette.size() / sizeof(BltPixel)) return false;
    SetColour(row[x], &palette[index * sizeof(BltPixel)]);
  }
  return true;
}

}  // namespace

EFI_STATUS DecodeBmp(ByteView file, PixelImage& image) {
  const BmpHeader header = ByteReader(file).Read<BmpHeader>();
  if (!IsSupported(header, file.size())) return EFI_UNSUPPORTED;
  if (const EFI_STATUS status = MakeRoom(image, {header.width, header.height}); EFI_ERROR(status)) return status;

  ByteReader headers(file);
  headers.Skip(BmpHeader::kFileHeaderSize + size_t{header.infoHeaderSize});
  const ByteView palette = headers.TakeRest();

  ByteReader rows(file.subspan(header.pixelOffset));
  for (size_t y = header.height; y-- > 0;) {
    const ByteView source = rows.Take(header.RowSize());
    if (header.bitsPerPixel > kDeepestPalette) {
      DecodeDirectRow(source, header.bitsPerPixel, image.Row(y));
    } else if (!DecodeIndexedRow(source, header.bitsPerPixel, palette, image.Row(y))) {
      return EFI_UNSUPPORTED;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS DecodeJpeg(ByteView file, PixelImage& image) {
  const std::optional<gfx::JpegImage> jpeg = gfx::JpegReadSegments(file);
  if (!jpeg) return EFI_UNSUPPORTED;
  const PixelSize size{static_cast<UINTN>(jpeg->width), static_cast<UINTN>(jpeg->height)};
  if (const EFI_STATUS status = MakeRoom(image, size); EFI_ERROR(status)) return status;

  const std::span pixels(reinterpret_cast<gfx::Pixel*>(image.pixels.data()), image.pixels.size());
  return gfx::JpegDecodeImage(*jpeg, pixels, 0) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}
