/*
 * Decodes a PNG file through libpng into a bitmap of premultiplied pixels. The header comes first,
 * since it gives the size to allocate and the number of passes; then each pass goes over all rows
 * from the top. Colours are multiplied by alpha after the last pass, because until then libpng
 * still adds to the rows. An error in a step, a truncated input included, jumps back into Guarded
 * and comes out as false.
 */
#include "gfx/codec/png_image_decoder.h"

#include <png.h>

#include "platform/library_call.h"

namespace gfx {
namespace {

// One file's way through libpng, a guarded step at a time.
class PngReader {
 public:
  explicit PngReader(ByteView file) : input_(file) {
    const LibraryCall guard;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    info_ = png_create_info_struct(png_);
  }
  PngReader(const PngReader&) = delete;
  ~PngReader() {
    const LibraryCall guard;
    png_destroy_read_struct(&png_, &info_, nullptr);
  }

  bool ReadHeader() {
    // libpng makes no info struct without a read struct, so this one test covers both, and Guarded
    // can rely on png_.
    return info_ && Guarded([this] {
             png_set_read_fn(png_, this, OnRead);
             png_set_user_limits(png_, Bitmap::kMaxSide, Bitmap::kMaxSide);
             png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, kAllButPixelChunks);
             png_read_info(png_, info_);
             AskForBgra();
             width = png_get_image_width(png_, info_);
             height = png_get_image_height(png_, info_);
           });
  }

  // A later pass of an interlaced file adds to what the row holds.
  bool ReadRow(Pixel* row) {
    return Guarded([&] { png_read_row(png_, reinterpret_cast<png_bytep>(row), nullptr); });
  }

  uint32_t width = 0;
  uint32_t height = 0;
  int passes = 0;

 private:
  static constexpr int kAllButPixelChunks = -1;

  void AskForBgra() {
    // Whatever the file holds becomes four bytes a pixel: blue, green, red, alpha. The filler goes
    // only where there is no alpha yet, so a grey of 0x80 ends as 0xFF808080.
    png_set_expand(png_);
    png_set_scale_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_bgr(png_);
    png_set_add_alpha(png_, kOpaque, PNG_FILLER_AFTER);
    // 7 for an interlaced file, otherwise 1. It must be asked before the update below, which
    // settles the row format.
    passes = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
  }

  // libpng reports an error by jumping back here, so `step` must own nothing.
  template <class Step>
  bool Guarded(Step step) {
    const LibraryCall guard;
    if (setjmp(png_jmpbuf(png_))) return false;
    step();
    return true;
  }

  static void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
  static void OnWarning(png_structp, png_const_charp) {}
  static void OnRead(png_structp png, png_bytep buffer, size_t size) {
    ByteReader& input = static_cast<PngReader*>(png_get_io_ptr(png))->input_;
    const ByteView bytes = input.Take(size);
    // Does not return, so the copy below has all the bytes that libpng asked for.
    if (input.Failed()) png_error(png, "truncated");
    std::copy(bytes.begin(), bytes.end(), buffer);
  }

  ByteReader input_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

bool PngImageDecoder::onDecode(ByteView file, Bitmap& bitmap) const {
  PngReader reader(file);
  if (!reader.ReadHeader() || !AllocateImage(bitmap, reader.width, reader.height)) return false;
  for (int pass = 0; pass < reader.passes; ++pass)
    for (int y = 0; y < bitmap.Height(); ++y)
      if (!reader.ReadRow(bitmap.Row(y))) return false;
  bitmap.PremultiplyColors();
  return true;
}

}  // namespace gfx
