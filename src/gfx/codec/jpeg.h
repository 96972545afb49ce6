// Baseline JPEG of one component (grey) or three (YCbCr), each sampled once or twice along each side, in one scan:
// what the logo decoder and the interface's decoder share.
#pragma once

#include <array>

#include "gfx/color.h"
#include "platform/bytes.h"

namespace gfx {

inline constexpr int kJpegBlockSide = 8;
inline constexpr int kJpegBlockSize = kJpegBlockSide * kJpegBlockSide;
inline constexpr int kJpegLongestCode = 16;
inline constexpr int kJpegMostComponents = 3;
inline constexpr int kJpegMostSampling = 2;  // blocks of a component along each side of an MCU
inline constexpr int kJpegTableSlots = 4;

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

  bool IsDefined() const { return !symbols.empty(); }
};

// A component of the frame, with the tables that the scan gives it.
struct JpegComponent {
  uint8_t id = 0;
  uint8_t across = 1, down = 1;              // its blocks in an MCU: 1 or 2
  uint8_t quantisation = 0, dc = 0, ac = 0;  // slots of the image's tables
};

// Points into the file's bytes.
struct JpegImage {
  int width = 0;
  int height = 0;
  int componentCount = 0;  // 1 or 3
  std::array<JpegComponent, kJpegMostComponents> components{};
  int mostAcross = 1, mostDown = 1;  // of all components: an MCU is 8 x that many pixels along each side
  bool isJfif = false;
  std::optional<uint16_t> restartInterval;
  std::array<ByteView, kJpegTableSlots> quantisation{};  // 64 entries each, in zig-zag order
  std::array<JpegHuffmanTable, kJpegTableSlots> dc{}, ac{};
  ByteView scan;

  std::span<const JpegComponent> Components() const { return std::span(components).first(componentCount); }
  int McuWidth() const { return mostAcross * kJpegBlockSide; }
  int McuHeight() const { return mostDown * kJpegBlockSide; }
  // Three components: Y sampled once or twice along both sides, Cb and Cr once.
  bool HasPlainSampling() const;
};

// Nothing for a file that is damaged or of another kind (progressive, arithmetic-coded, in several scans, of two or
// four components), or whose scan is too short for its size.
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
