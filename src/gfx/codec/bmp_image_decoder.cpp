/*
 * Decodes BMP files into a grid of unpremultiplied pixels, top row first. Parse checks the headers
 * and cuts the file into views of palette and pixel data, which point into the caller's bytes;
 * DecodePixels then reads them as plain rows or as runs. BmpImageDecoder allocates the bitmap and
 * premultiplies it afterwards, while DecodeBmpInto fills pixels that the caller already has.
 */
#include "gfx/codec/bmp_image_decoder.h"

#include <bit>
#include <cstdlib>

namespace gfx {
namespace {

constexpr uint16_t kSignature = 'B' | 'M' << 8;
constexpr size_t kFileHeaderSize = 14;

// The sizes tell the versions of the second header apart.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kHeaderSizeWithAlphaMask = 56;

constexpr unsigned kMaxIndexedDepth = 8;

enum class Compression : uint32_t { None, RunLength8, RunLength4, BitFields };

// One channel's bits within a pixel.
struct BitField {
  uint32_t mask = 0;

  uint8_t Extract(uint32_t pixel, uint8_t absent = 0) const {
    if (mask == 0) return absent;
    // The test for 0 has to come first, as an empty mask has no lowest bit to shift to. A five-bit
    // mask 0x7C00 shifts by 10 with maximum 31, so 16 becomes (16 * 255 + 15) / 31 = 132. The 64
    // bits leave room for that product under a wide mask.
    const int shift = std::countr_zero(mask);
    const uint64_t value = (pixel & mask) >> shift, maximum = mask >> shift;
    return maximum == kOpaque ? value : (value * kOpaque + maximum / 2) / maximum;
  }
};

struct BmpFile {
  // Wide enough for the absolute value of the height -2147483648, which the header's 32 bits can
  // hold.
  int64_t width = 0;
  int64_t height = 0;  // negative: the top row comes first
  unsigned depth = 0;
  Compression compression = Compression::None;
  BitField red, green, blue, alpha;
  ByteView palette;
  size_t paletteEntrySize = 4;
  ByteView pixels;

  bool IsIndexed() const { return depth <= kMaxIndexedDepth; }
  bool IsRunLengthCoded() const {
    return compression == Compression::RunLength8 || compression == Compression::RunLength4;
  }

  bool IsSupported() const {
    const bool whole = depth == 16 || depth == 32;
    switch (compression) {
      case Compression::None: return whole || depth == 24 || depth == 1 || depth == 2 || depth == 4 || depth == 8;
      case Compression::RunLength8: return depth == 8;
      case Compression::RunLength4: return depth == 4;
      case Compression::BitFields: return whole;
    }
    // Reached when the number read from the file is none of the enumerators.
    return false;
  }

  // An index beyond the palette is black.
  Color PaletteColor(size_t index) const {
    if ((index + 1) * paletteEntrySize > palette.size()) return kBlack;
    const ByteView entry = palette.subspan(index * paletteEntrySize);
    // Entries hold blue, green, red; a fourth byte, if there is one, is ignored.
    return Argb(kOpaque, entry[2], entry[1], entry[0]);
  }

  Color ColorAt(ByteView row, size_t x) const {
    const size_t bit = x * depth;
    // The leftmost pixel sits in the highest bits: at depth 4, x = 1 starts at bit 4 and is
    // shifted by 8 - 4 - 4 = 0, the low half of the byte.
    if (IsIndexed()) return PaletteColor(row[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1));
    uint32_t pixel = 0;
    // The lowest byte is stored first, so the bytes are gathered from the last to the first.
    for (size_t i = depth / 8; i-- > 0;) pixel = pixel << 8 | row[bit / 8 + i];
    return Argb(alpha.Extract(pixel, kOpaque), red.Extract(pixel), green.Extract(pixel), blue.Extract(pixel));
  }

  Pixel* TargetRow(const PixelGrid& grid, int stored) const {
    // Of 10 rows stored bottom-up, row 0 goes to target row 9.
    return grid.Row(height < 0 ? stored : height - 1 - stored);
  }
};

void ReadCoreHeader(ByteReader& in, BmpFile& bmp) {
  bmp.width = in.Read<uint16_t>();
  bmp.height = in.Read<uint16_t>();
  in.Skip(sizeof(uint16_t));  // planes
  bmp.depth = in.Read<uint16_t>();
  bmp.paletteEntrySize = 3;
}

void ReadInfoHeader(ByteReader& in, BmpFile& bmp) {
  bmp.width = in.Read<int32_t>();
  bmp.height = in.Read<int32_t>();
  in.Skip(sizeof(uint16_t));  // planes
  bmp.depth = in.Read<uint16_t>();
  bmp.compression = in.Read<Compression>();
  in.Skip(5 * sizeof(uint32_t));  // data size, resolution and palette counts, which writers often get wrong
}

void ReadBitFields(ByteReader& in, uint32_t headerSize, BmpFile& bmp) {
  if (bmp.compression == Compression::BitFields) {
    // With a 40-byte header the masks lie right behind it, with a longer one inside it; either way
    // they are the next bytes to read.
    for (BitField* field : {&bmp.red, &bmp.green, &bmp.blue}) field->mask = in.Read<uint32_t>();
    if (headerSize >= kHeaderSizeWithAlphaMask) bmp.alpha.mask = in.Read<uint32_t>();
    return;
  }
  // The usual layouts when the file gives no masks: 0x7C00, 0x3E0 and 0x1F for 16 bits, one byte a
  // channel otherwise. The alpha mask stays 0, which makes the pixels opaque.
  const int bits = bmp.depth == 16 ? 5 : 8;
  bmp.blue.mask = (1 << bits) - 1;
  bmp.green.mask = bmp.blue.mask << bits;
  bmp.red.mask = bmp.green.mask << bits;
}

std::optional<BmpFile> Parse(ByteView file) {
  ByteReader in(file);
  const auto signature = in.Read<uint16_t>();
  in.Skip(2 * sizeof(uint32_t));  // file size, reserved
  const auto pixelOffset = in.Read<uint32_t>();
  const auto headerSize = in.Read<uint32_t>();
  if (signature != kSignature || (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize)) return std::nullopt;

  BmpFile bmp;
  headerSize == kCoreHeaderSize ? ReadCoreHeader(in, bmp) : ReadInfoHeader(in, bmp);
  ReadBitFields(in, headerSize, bmp);
  const size_t paletteOffset = kFileHeaderSize + headerSize;
  // One test covers the reads above. The two comparisons of offsets keep the views below within
  // the file.
  if (in.Failed() || !bmp.IsSupported() || pixelOffset < paletteOffset || pixelOffset > file.size())
    return std::nullopt;
  bmp.palette = file.subspan(paletteOffset, pixelOffset - paletteOffset);
  bmp.pixels = file.subspan(pixelOffset);
  return bmp;
}

// Calls `decode(row, target)` for each stored row.
template <class DecodeRow>
bool ForEachRow(const BmpFile& bmp, const PixelGrid& grid, DecodeRow decode) {
  // Rounded up to whole bytes: 10 pixels of 1 bit take 2.
  const size_t rowSize = (bmp.width * bmp.depth + 7) / 8;
  ByteReader in(bmp.pixels);
  for (int y = 0; y < grid.height; ++y) {
    const ByteView row = in.Take(rowSize);
    if (in.Failed()) return false;
    // The unsigned negation gives the padding to the next multiple of 4: 2 for a row of 6 bytes, 0
    // for 8. A failure here shows only at the next Take, so padding may be absent after the last
    // row.
    in.Skip(-rowSize % sizeof(uint32_t));
    decode(row, bmp.TargetRow(grid, y));
  }
  return true;
}

// An indexed picture, such as a logo, looks each pixel up in the palette's colours, made once.
bool DecodeIndexedRows(const BmpFile& bmp, const PixelGrid& grid) {
  Color colors[1 << kMaxIndexedDepth];
  const unsigned count = 1u << bmp.depth;
  for (unsigned index = 0; index < count; ++index) colors[index] = bmp.PaletteColor(index);
  const unsigned depth = bmp.depth, mask = count - 1;
  return ForEachRow(bmp, grid, [&](ByteView row, Pixel* target) {
    for (int x = 0; x < grid.width; ++x) {
      const size_t bit = static_cast<size_t>(x) * depth;
      target[x] = colors[row[bit / 8] >> (8 - depth - bit % 8) & mask];
    }
  });
}

bool DecodeRows(const BmpFile& bmp, const PixelGrid& grid) {
  if (bmp.IsIndexed()) return DecodeIndexedRows(bmp, grid);
  return ForEachRow(bmp, grid, [&](ByteView row, Pixel* target) {
    for (int x = 0; x < grid.width; ++x) target[x] = bmp.ColorAt(row, x);
  });
}

// Pixels that the runs pass over are left as they were; those beyond the right edge are dropped.
bool DecodeRuns(const BmpFile& bmp, const PixelGrid& grid) {
  enum Escape : uint8_t { kEndOfRow, kEndOfImage, kMove };
  ByteReader in(bmp.pixels);
  int x = 0, y = 0;
  const auto put = [&](Color color) {
    // Only x is tested, since the loop below runs while y is inside the grid.
    if (x < grid.width) bmp.TargetRow(grid, y)[x++] = color;
  };
  while (y < grid.height) {
    const auto count = in.Read<uint8_t>(), value = in.Read<uint8_t>();
    if (in.Failed()) return false;
    if (count != 0) {
      // The byte's pixels repeat: at depth 4, 0xAB gives A, B, A, B; at depth 8 the remainder is
      // always 0.
      for (unsigned i = 0; i < count; ++i) put(bmp.ColorAt(BytesOf(value), i % (8 / bmp.depth)));
    } else if (value == kEndOfImage) {
      break;
    } else if (value == kEndOfRow) {
      x = 0, ++y;
    } else if (value == kMove) {
      x = std::min(x + in.Read<uint8_t>(), grid.width);
      // This may lead below the last row; the loop then ends and the decoding counts as complete.
      y += in.Read<uint8_t>();
    } else {
      // Literal pixels are padded to 16 bits: 5 of 4 bits take 4 bytes. If they are cut short none
      // is put, and the next round reports the failure.
      const ByteView literal = in.Take((value * bmp.depth + 15) / 16 * sizeof(uint16_t));
      for (unsigned i = 0; i < value && !in.Failed(); ++i) put(bmp.ColorAt(literal, i));
    }
  }
  return true;
}

bool DecodePixels(const BmpFile& bmp, const PixelGrid& grid) {
  return bmp.IsRunLengthCoded() ? DecodeRuns(bmp, grid) : DecodeRows(bmp, grid);
}

}  // namespace

bool BmpImageDecoder::onDecode(ByteView file, Bitmap& bitmap) const {
  const std::optional<BmpFile> bmp = Parse(file);
  // A negative width becomes a huge unsigned number, which AllocateImage refuses.
  if (!bmp || !AllocateImage(bitmap, bmp->width, std::abs(bmp->height))) return false;
  if (!DecodePixels(*bmp, {bitmap.Row(0), bitmap.Width(), bitmap.Height()})) return false;
  bitmap.PremultiplyColors();
  return true;
}

bool DecodeBmpInto(ByteView file, const PixelGrid& grid) {
  const std::optional<BmpFile> bmp = Parse(file);
  // The sizes must agree before decoding, because rows are measured by the file's size but walked
  // by the grid's.
  return bmp && bmp->width == grid.width && std::abs(bmp->height) == grid.height && DecodePixels(*bmp, grid);
}

}  // namespace gfx
