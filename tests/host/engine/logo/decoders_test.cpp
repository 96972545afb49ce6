#include "engine/logo/decoders.h"

#include <cstdio>
#include <numeric>
// The reference library's header needs <cstdio>.
#include <jpeglib.h>

#include "gfx/codec/jpeg_image_decoder.h"
#include "tests/host/support/firmware_fixture.h"

namespace {

using host::Bytes;
using DecodersTest = FirmwareTest;

struct JpegOptions {
  int across = 1, down = 1;  // of the first component; the others are sampled as chroma says
  unsigned restartInterval = 0;
  bool progressive = false, jfif = true;
  unsigned width = 100, height = 50;
  int chromaAcross = 1, chromaDown = 1;
  bool grey = false, arithmetic = false;
};

// Gradients with a few hard edges, written by the reference library.
Bytes EncodeJpeg(const JpegOptions& options) {
  jpeg_error_mgr errors;
  jpeg_compress_struct encoder{.err = jpeg_std_error(&errors)};
  unsigned char* file = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&encoder);
  jpeg_mem_dest(&encoder, &file, &size);
  encoder.image_width = options.width;
  encoder.image_height = options.height;
  encoder.input_components = options.grey ? 1 : 3;
  encoder.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&encoder);
  encoder.comp_info[0].h_samp_factor = options.across;
  encoder.comp_info[0].v_samp_factor = options.down;
  for (int chroma = 1; chroma < encoder.num_components; ++chroma) {
    encoder.comp_info[chroma].h_samp_factor = options.chromaAcross;
    encoder.comp_info[chroma].v_samp_factor = options.chromaDown;
  }
  encoder.restart_interval = options.restartInterval;
  encoder.write_JFIF_header = options.jfif;
  encoder.arith_code = options.arithmetic;
  if (options.progressive) jpeg_simple_progression(&encoder);
  jpeg_start_compress(&encoder, TRUE);
  for (unsigned y = 0; y < options.height; ++y) {
    Bytes row;
    for (unsigned x = 0; x < options.width; ++x) {
      const Bytes pixel = {uint8_t(x * 5), uint8_t(y * 5), uint8_t((x / 7 + y / 5) % 2 * 200)};
      host::Append(row, options.grey ? Bytes{uint8_t(pixel[0] / 2 + pixel[2] / 2)} : pixel);
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&encoder, &rows, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  const std::unique_ptr<unsigned char, decltype(&free)> owner(file, free);
  return host::CopyBytes(file, size);
}

// Our colour factors differ a little from the reference library's, and our transform truncates where it rounds.
testing::AssertionResult IsCloseToReference(const Bytes& file, const void* pixels) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct decoder{.err = jpeg_std_error(&errors)};
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, file.data(), file.size());
  jpeg_read_header(&decoder, TRUE);
  decoder.out_color_space = JCS_EXT_BGRX;
  decoder.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&decoder);
  std::vector<int> errorSizes;
  Bytes row(decoder.output_width * sizeof(BltPixel));
  for (auto* ours = static_cast<const uint8_t*>(pixels); decoder.output_scanline < decoder.output_height;) {
    JSAMPROW rows = row.data();
    jpeg_read_scanlines(&decoder, &rows, 1);
    for (size_t i = 0; i < row.size(); ++i, ++ours) {
      if (i % sizeof(BltPixel) != offsetof(BltPixel, Reserved)) errorSizes.push_back(abs(row[i] - *ours));
    }
  }
  jpeg_destroy_decompress(&decoder);
  const int worst = *std::max_element(errorSizes.begin(), errorSizes.end());
  const double mean = std::accumulate(errorSizes.begin(), errorSizes.end(), 0.0) / errorSizes.size();
  return testing::AssertionResult(worst <= 20 && mean <= 3) << "worst " << worst << ", mean " << mean;
}

EFI_STATUS Decode(auto decoder, const Bytes& file) {
  PixelImage image;
  return decoder(file, image);
}

// Every sampling of baseline: each component once or twice along each side, in colour and in grey.
TEST_F(DecodersTest, JpegIsCloseToTheReferenceDecoder) {
  std::vector<JpegOptions> cases = {
      {.restartInterval = 2},
      {.across = 2, .down = 2, .restartInterval = 3},
      {.width = 1, .height = 1},
      {.across = 2, .width = 37, .height = 23},
      {.grey = true},
      {.across = 2, .down = 2, .restartInterval = 5, .width = 41, .height = 19, .grey = true}};
  // All but Y and chroma each twice along both sides: an MCU holds at most 10 blocks.
  for (int sampling = 0; sampling < 15; ++sampling) {
    cases.push_back({.across = 1 + (sampling & 1),
                     .down = 1 + (sampling >> 1 & 1),
                     .chromaAcross = 1 + (sampling >> 2 & 1),
                     .chromaDown = 1 + (sampling >> 3)});
  }
  for (const JpegOptions& options : cases) {
    SCOPED_TRACE(testing::Message() << options.across << "x" << options.down << " " << options.chromaAcross << "x"
                                    << options.chromaDown << (options.grey ? " grey" : "") << " restarts "
                                    << options.restartInterval << ", " << options.width << "x" << options.height);
    const Bytes file = EncodeJpeg(options);
    PixelImage image;
    ASSERT_EQ(DecodeJpeg(file, image), EFI_SUCCESS);
    EXPECT_EQ(image.size, (PixelSize{options.width, options.height}));
    EXPECT_TRUE(IsCloseToReference(file, image.pixels.data()));
  }
}

TEST_F(DecodersTest, TheInterfaceTakesOnlyPlainJfif) {
  const gfx::CJpegImageDecoder decoder;
  gfx::Bitmap bitmap;
  const Bytes file = EncodeJpeg({2, 2});
  ASSERT_TRUE(decoder.Decode(file, bitmap));
  EXPECT_EQ(bitmap.Bounds(), gfx::IntRect::FromSize(100, 50));
  EXPECT_EQ(gfx::AlphaOf(bitmap.At(99, 49)), gfx::kOpaque);
  EXPECT_TRUE(IsCloseToReference(file, bitmap.Pixels().data()));
  for (const JpegOptions& options : {JpegOptions{.restartInterval = 2}, {.jfif = false}, {2, 1}}) {
    EXPECT_FALSE(decoder.Decode(EncodeJpeg(options), bitmap));
  }
}

TEST_F(DecodersTest, JpegOfOtherKindsOrDamagedIsRefused) {
  EXPECT_EQ(Decode(DecodeJpeg, EncodeJpeg({.progressive = true})), EFI_UNSUPPORTED);
  EXPECT_EQ(Decode(DecodeJpeg, EncodeJpeg({.arithmetic = true})), EFI_UNSUPPORTED);
  EXPECT_EQ(Decode(DecodeJpeg, EncodeJpeg({.progressive = true, .grey = true})), EFI_UNSUPPORTED);

  const Bytes file = EncodeJpeg({.width = 16, .height = 16});
  const auto endOfScan = file.end() - 2;
  for (auto end = file.begin(); end != endOfScan; ++end) {
    ASSERT_EQ(Decode(DecodeJpeg, Bytes(file.begin(), end)), EFI_UNSUPPORTED) << end - file.begin();
  }

  const auto segment = [&](uint8_t marker) {
    const uint8_t pattern[] = {0xFF, marker};
    return std::search(file.begin(), file.end(), pattern, pattern + 2) - file.begin();
  };
  const auto patched = [&](ptrdiff_t at, const Bytes& bytes) {
    Bytes copy = file;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + at);
    return Decode(DecodeJpeg, copy);
  };
  const ptrdiff_t frameSize = segment(0xC0) + 5, firstCodeCounts = segment(0xC4) + 5, scan = segment(0xDA) + 14;
  EXPECT_EQ(patched(frameSize, {0, 0}), EFI_UNSUPPORTED);
  EXPECT_EQ(patched(frameSize, {0x70, 0, 0x70, 0}), EFI_UNSUPPORTED);
  EXPECT_EQ(patched(firstCodeCounts, {0xFF, 0xFF}), EFI_UNSUPPORTED);
  EXPECT_EQ(patched(scan, {0xFF, 0, 0xFF, 0, 0xFF, 0}), EFI_UNSUPPORTED);  // no code is all ones

  for (const uint8_t tables : {0xC4, 0xDB}) {
    const auto start = file.begin() + segment(tables);
    Bytes twice = file;
    twice.insert(twice.begin() + 2, start, start + 2 + start[3]);
    EXPECT_EQ(Decode(DecodeJpeg, twice), EFI_UNSUPPORTED);
  }
}

bool SamePixel(const BltPixel& a, const BltPixel& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Segments are walked by their lengths, so what a segment holds never reads as a marker.
TEST_F(DecodersTest, JpegSegmentsAreWalkedByTheirLengths) {
  const Bytes file = EncodeJpeg({2, 2});
  PixelImage plain;
  ASSERT_EQ(DecodeJpeg(file, plain), EFI_SUCCESS);
  const auto decodesAsPlain = [&](const Bytes& changed) {
    PixelImage image;
    return DecodeJpeg(changed, image) == EFI_SUCCESS &&
           std::equal(image.pixels.begin(), image.pixels.end(), plain.pixels.begin(), plain.pixels.end(), SamePixel);
  };

  const Bytes thumbnail = {0xFF, 0xE1, 0x00, 0x0C, 0xFF, 0xC0, 0xFF, 0xDD, 0x00, 0x04, 0xFF, 0xD9, 0xFF, 0xDA};
  Bytes withThumbnail = file;
  withThumbnail.insert(withThumbnail.begin() + 2, thumbnail.begin(), thumbnail.end());
  EXPECT_TRUE(decodesAsPlain(withThumbnail));

  // Both quantisation tables in one segment.
  const uint8_t tablesMarker[] = {0xFF, 0xDB};
  const auto first = std::search(file.begin(), file.end(), tablesMarker, tablesMarker + 2);
  const size_t firstLength = first[2] << 8 | first[3];
  const auto second = first + 2 + firstLength;
  ASSERT_TRUE(second[0] == 0xFF && second[1] == 0xDB);
  const size_t secondLength = second[2] << 8 | second[3];
  Bytes joined(file.begin(), first + 2 + firstLength);
  const size_t length = firstLength + secondLength - 2;
  joined[first - file.begin() + 2] = length >> 8;
  joined[first - file.begin() + 3] = length & 0xFF;
  joined.insert(joined.end(), second + 4, file.end());
  EXPECT_TRUE(decodesAsPlain(joined));

  Bytes oneComponent = file;
  const uint8_t frameMarker[] = {0xFF, 0xC0};
  *(std::search(oneComponent.begin(), oneComponent.end(), frameMarker, frameMarker + 2) + 9) = 1;
  EXPECT_EQ(Decode(DecodeJpeg, oneComponent), EFI_UNSUPPORTED);

  // Every code of the AC tables stands for a run of 15 zeros, so the fourth runs past the block's last coefficient.
  Bytes longRuns = file;
  const uint8_t huffmanMarker[] = {0xFF, 0xC4};
  for (auto segment = longRuns.begin();
       (segment = std::search(segment, longRuns.end(), huffmanMarker, huffmanMarker + 2)) != longRuns.end();) {
    const auto end = segment + 2 + (segment[2] << 8 | segment[3]);
    for (auto table = segment + 4; table < end;) {
      const auto symbols = table + 17;
      const auto count = std::accumulate(table + 1, symbols, 0);
      if (*table & 0x10) std::fill(symbols, symbols + count, 0xF1);
      table = symbols + count;
    }
    segment = end;
  }
  EXPECT_EQ(Decode(DecodeJpeg, longRuns), EFI_UNSUPPORTED);

  Bytes noScan = file;
  const uint8_t scanMarker[] = {0xFF, 0xDA};
  noScan.erase(std::search(noScan.begin(), noScan.end(), scanMarker, scanMarker + 2), noScan.end() - 2);
  EXPECT_EQ(Decode(DecodeJpeg, noScan), EFI_UNSUPPORTED);
}

// Two rows of three pixels, and a palette whose entry n has blue 10 n.
Bytes Bmp(uint16_t depth, const Bytes& rows, uint32_t extraHeader = 0) {
  Bytes palette(extraHeader, 0xEE);
  for (uint8_t entry = 0; entry < 3; ++entry) host::Append(palette, {uint8_t(10 * entry), 0, 0, 0xEE});
  Bytes file = host::ToBytes(BmpHeader{.signature = BmpHeader::kSignature,
                                       .pixelOffset = static_cast<uint32_t>(sizeof(BmpHeader) + palette.size()),
                                       .infoHeaderSize = BmpHeader::kInfoHeaderSize + extraHeader,
                                       .width = 3,
                                       .height = 2,
                                       .bitsPerPixel = depth});
  host::Append(file, palette);
  host::Append(file, rows);
  return file;
}

TEST_F(DecodersTest, EveryBmpDepthGivesTheSamePicture) {
  const Bytes files[] = {
      Bmp(1, {0b101'11111, 0, 0, 0, 0b011'11111, 0, 0, 0}),
      Bmp(4, {0x10, 0x12, 0, 0, 0x01, 0x12, 0, 0}),
      Bmp(8, {1, 0, 1, 2, 0, 1, 1, 2}, 84),
      Bmp(24, {10, 0, 0, 0, 0, 0, 10, 0, 0, 7, 7, 7, 0, 0, 0, 10, 0, 0, 10, 0, 0, 7, 7, 7}),
      Bmp(32, {10, 0, 0, 7, 0, 0, 0, 7, 10, 0, 0, 7, 0, 0, 0, 7, 10, 0, 0, 7, 10, 0, 0, 7}),
  };
  const BltPixel on{10, 0, 0, 0xFF}, off{0, 0, 0, 0xFF};
  for (const Bytes& file : files) {
    PixelImage image;
    ASSERT_EQ(DecodeBmp(file, image), EFI_SUCCESS);
    EXPECT_THAT(std::vector(image.pixels.begin(), image.pixels.end()), testing::ElementsAre(off, on, on, on, off, on));
    EXPECT_EQ(Decode(DecodeBmp, Bytes(file.begin(), file.end() - 1)), EFI_UNSUPPORTED);
  }
}

TEST_F(DecodersTest, UnsoundBmpIsRefused) {
  EXPECT_EQ(Decode(DecodeBmp, Bmp(16, Bytes(16))), EFI_UNSUPPORTED);
  const std::pair<size_t, uint32_t> patches[] = {
      {offsetof(BmpHeader, compression), 1},    {offsetof(BmpHeader, width), 0},
      {offsetof(BmpHeader, width), 0x80000000}, {offsetof(BmpHeader, height), -2},
      {offsetof(BmpHeader, pixelOffset), -1},   {offsetof(BmpHeader, infoHeaderSize), -1}};
  for (const auto& [offset, value] : patches) {
    Bytes file = Bmp(8, Bytes(8));
    WriteAt(file, offset, value);
    EXPECT_EQ(Decode(DecodeBmp, file), EFI_UNSUPPORTED) << offset;
  }
}

TEST_F(DecodersTest, AColourBeyondThePaletteIsBlack) {
  PixelImage image;
  ASSERT_EQ(DecodeBmp(Bmp(8, {1, 200, 2, 0, 2, 255, 1, 0}), image), EFI_SUCCESS);
  const BltPixel black{0, 0, 0, 0xFF}, one{10, 0, 0, 0xFF}, two{20, 0, 0, 0xFF};
  EXPECT_THAT(std::vector(image.pixels.begin(), image.pixels.end()),
              testing::ElementsAre(two, black, one, one, black, two));
}

TEST_F(DecodersTest, ACallersBufferIsFilledInPlace) {
  const Bytes file = EncodeJpeg({2, 2});
  std::vector<BltPixel> buffer(100 * 50);
  PixelImage image{std::span(buffer).subspan(1)};
  EXPECT_EQ(DecodeJpeg(file, image), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(image.size, (PixelSize{100, 50}));
  host::FailAllocationsFrom(1);
  image.pixels = buffer;
  EXPECT_EQ(DecodeJpeg(file, image), EFI_SUCCESS);
  EXPECT_TRUE(IsCloseToReference(file, buffer.data()));
  EXPECT_EQ(Decode(DecodeJpeg, file), EFI_OUT_OF_RESOURCES);
}

}  // namespace
