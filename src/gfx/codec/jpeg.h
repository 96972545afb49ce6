// Baseline JPEG of three components, sampled 4:4:4 or 4:2:0: what the logo decoder and the interface's decoder share.
#pragma once

#include <array>

#include "gfx/color.h"
#include "platform/bytes.h"

namespace gfx {

inline constexpr int kJpegBlockSide = 8;
inline constexpr int kJpegBlockSize = kJpegBlockSide * kJpegBlockSide;
inline constexpr int kJpegLongestCode = 16;

// No decoder takes an image of this many pixels or more.
inline constexpr uint64_t kPixelLimit = 1 << 30;

// The codes of one length are consecutive numbers, and their symbols follow each other in the file.
struct JpegHuffmanTable {
  struct Run {
    uint32_t firstCode;
    uint16_t firstSymbol;
    uint16_t count;
  };
  std::array<Run, kJpegLongestCode> runs;  // by code length - 1
  ByteView symbols;
};

struct JpegComponentTables {
  ByteView quantisation;  // in zig-zag order
  JpegHuffmanTable dc, ac;
};

// Points into the file's bytes.
struct JpegImage {
  int width = 0;
  int height = 0;
  int blocksAcross = 0;  // luminance blocks along each side of an MCU: 1 for 4:4:4, 2 for 4:2:0
  bool isJfif = false;
  std::optional<uint16_t> restartInterval;
  JpegComponentTables luminance{}, chrominance{};
  ByteView scan;
};

// Nothing for a file that is damaged or of another kind, or whose scan is too short for its size.
std::optional<JpegImage> JpegReadSegments(ByteView file);

// Fills width x height pixels, giving each the top byte `alpha`. False when the scan is damaged.
bool JpegDecodeImage(const JpegImage& image, std::span<Pixel> pixels, uint8_t alpha);

// Reads the 16 counts of codes and the symbols behind them.
bool JpegBuildHuffmanTable(JpegHuffmanTable& table, ByteReader& in);

// `y` is level-shifted, the other two are centred on 0. The result is 0x00RRGGBB.
uint32_t JpegYCbCrToRgb(int16_t y, int16_t cb, int16_t cr);

// In place, on values[0], values[stride], ... values[7 x stride].
void JpegInverseDct(int16_t* values, int stride);

}  // namespace gfx
