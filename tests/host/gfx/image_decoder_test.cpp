/*
 * Decodes small sample files and compares the result with pixels computed here, so no reference
 * pictures are needed. Pattern builds the expected bitmap from the same five colours that kSamples
 * pairs with a file name. The tests share the fixture's bitmap, so a failed decode also has to
 * clear what an earlier one left there. The remaining tests patch a good file in memory to reach
 * headers and run data that the samples do not contain.
 */
#include "gfx/codec/image_decoder.h"

#include "gfx/codec/bmp_image_decoder.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/project_files.h"
#include "tests/host/support/screen.h"

namespace gfx {
namespace {

// Every sample is 5x3: five colours in a row, moved one to the left in each row below.
using Colors = std::array<Color, 5>;
constexpr Colors kOpaqueColors = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kWhite, kBlack};
constexpr Colors kTranslucentRed = {0x80FF0000, 0xFF00FF00, 0xFF0000FF, kWhite, kBlack};
constexpr Colors kMono = {kBlack, kBlack, kBlack, kWhite, kBlack};

constexpr std::pair<const char*, Colors> kSamples[] = {
    {"rgb.png", kOpaqueColors},
    {"palette.png", kOpaqueColors},
    {"interlaced16.png", kOpaqueColors},
    {"rgb_alpha.png", kTranslucentRed},
    {"palette_alpha.png", kTranslucentRed},
    {"mono.png", kMono},
    {"mono.bmp", kMono},
    {"palette4.bmp", kOpaqueColors},
    {"core8.bmp", kOpaqueColors},
    {"rgb555.bmp", kOpaqueColors},
    {"fields565.bmp", kOpaqueColors},
    {"rgb24.bmp", kOpaqueColors},
    {"top_down32.bmp", kOpaqueColors},
    {"fields_alpha.bmp", kTranslucentRed},
    {"runs4.bmp", kOpaqueColors},
    {"runs8.bmp", kOpaqueColors},
};

// The last three letters of the name choose the folder: "rgb.png" is read from
// tests/fuzz/corpus/png_image. The name therefore needs at least three characters.
host::Bytes Sample(const std::string& name) {
  return host::ReadHostFile(SourcePath("tests/fuzz/corpus") / (name.substr(name.size() - 3) + "_image") / name);
}

// Row 1 starts with colors[1] and ends with colors[0]. The result is premultiplied, as decoded
// bitmaps are expected to be.
Bitmap Pattern(const Colors& colors) {
  Bitmap bitmap = FilledBitmap(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) bitmap.Row(y)[x] = Premultiply(colors[(x + y) % 5]);
  return bitmap;
}

class ImageDecoderTest : public FirmwareTest {
 protected:
  Bitmap bitmap;
};

TEST_F(ImageDecoderTest, TheFirstBytesChooseTheDecoder) {
  // Bmp is the fallback, even for no bytes at all. Two of the three Jpeg bytes are not enough to
  // choose Jpeg.
  const std::pair<host::Bytes, ImageFormat> cases[] = {
      {{0xFF, 0xD8, 0xFF}, ImageFormat::Jpeg},
      {{0x89, 'P', 'N', 'G'}, ImageFormat::Png},
      {{0xFF, 0xD8}, ImageFormat::Bmp},
      {{'G', 'I', 'F', '8'}, ImageFormat::Bmp},
      {{}, ImageFormat::Bmp},
  };
  for (const auto& [start, format] : cases) {
    EXPECT_EQ(ImageDecoder::Factory(start).GetFormat(), format);
    EXPECT_FALSE(DecodeImage(start, bitmap));
  }
}

TEST_F(ImageDecoderTest, DecodesEveryPixelFormat) {
  for (const auto& [name, colors] : kSamples) {
    EXPECT_TRUE(DecodeImage(Sample(name), bitmap)) << name;
    EXPECT_TRUE(SamePixels(bitmap, Pattern(colors))) << name;
    EXPECT_EQ(bitmap.IsOpaque(), colors != kTranslucentRed) << name;
  }
}

TEST_F(ImageDecoderTest, AFileCutShortGivesTheWholePictureOrNone) {
  for (const auto& [name, colors] : kSamples) {
    // The first pass decodes the whole file, and each later one drops a byte from the end.
    for (host::Bytes file = Sample(name); !file.empty(); file = {file.begin(), file.end() - 1}) {
      const bool decoded = DecodeImage(file, bitmap);
      EXPECT_TRUE(SamePixels(bitmap, decoded ? Pattern(colors) : Bitmap())) << name << " of " << file.size();
    }
  }
}

TEST_F(ImageDecoderTest, RefusesAbsurdBmpHeadersBeforeAllocating) {
  constexpr size_t kPixelOffset = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kDepth = 28, kCompression = 30;
  const std::vector<std::pair<size_t, int32_t>> cases[] = {
      {{kWidth, 0}},        {{kWidth, -5}},      {{kHeight, INT32_MIN}}, {{kWidth, 16000}, {kHeight, 16000}},
      {{kPixelOffset, -1}}, {{kHeaderSize, -1}}, {{kDepth, 3}},          {{kCompression, 1}},
      {{kCompression, 4}},
  };
  for (const auto& changes : cases) {
    host::Bytes file = Sample("rgb24.bmp");
    for (const auto& [offset, value] : changes) WriteAt(file, offset, value);
    // Counted after the file is copied and patched, so that just the decoder's own allocations
    // would show.
    const size_t allocations = host::AllocationCount();
    EXPECT_FALSE(DecodeImage(file, bitmap)) << changes[0].first;
    EXPECT_EQ(host::AllocationCount(), allocations);
  }
}

TEST_F(ImageDecoderTest, ABmpDecodesIntoTheCallersPixelsOnlyWhenTheyHaveItsSize) {
  const host::Bytes file = Sample("top_down32.bmp");
  // The sixteenth pixel is a guard that must keep its value.
  std::vector<Pixel> pixels(5 * 3 + 1, 0x12345678);
  ASSERT_TRUE(DecodeBmpInto(file, {pixels.data(), 5, 3}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixels[y * 5 + x], kOpaqueColors[(x + y) % 5]) << x << "," << y;
  EXPECT_EQ(pixels.back(), 0x12345678u);
  // 6x3 and 5x4 need more pixels than the vector holds, so the refusal has to come before any
  // write.
  for (const auto& [width, height] : {std::pair{4, 3}, {5, 2}, {6, 3}, {5, 4}})
    EXPECT_FALSE(DecodeBmpInto(file, {pixels.data(), width, height})) << width << "x" << height;
}

TEST_F(ImageDecoderTest, RunsStayInsideThePicture) {
  host::Bytes file = Sample("runs8.bmp");
  // Bytes 10 to 13 hold the offset of the pixel data; cutting there keeps the header and palette.
  file.resize(*ReadAt<uint32_t>(file, 10));
  // Rows run from the bottom up, so the move goes from (0, 2) to (3, 1). The run of 200 then fills
  // x 3 and 4 of that row and stops, and the last run lies outside.
  host::Append(file, {0, 2, 3, 1, 200, 1, 0, 2, 255, 255, 9, 1});  // move, a run too long, a move too far
  ASSERT_TRUE(DecodeImage(file, bitmap));
  EXPECT_EQ(InkBounds(bitmap), (IntRect{3, 1, 5, 2}));
}

}  // namespace
}  // namespace gfx
