// From the entropy-coded scan of a JPEG file to pixels.
#include <algorithm>

#include "gfx/codec/jpeg.h"

namespace gfx {
namespace {

using Block = std::array<int16_t, kJpegBlockSize>;

constexpr int kFractionBits = 14;
constexpr int kLevelShift = 128;

// Where each coefficient of the file's zig-zag order lies in its block.
constexpr uint8_t kRasterPosition[kJpegBlockSize] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                     12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                     35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                     58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Most significant bit first. After a failure it gives zeros.
class BitReader {
 public:
  explicit BitReader(ByteView scan) : in_(scan) {}

  bool Failed() const { return in_.Failed(); }

  uint32_t JpegReadBit() {
    if (bitsLeft_ == 0) LoadByte();
    return byte_ >> --bitsLeft_ & 1;
  }

  // A number of `size` bits, of which the lower half stands for the negative values.
  int ReadSigned(int size) {
    int value = 0;
    for (int i = 0; i < size; ++i) value = value << 1 | JpegReadBit();
    return size > 0 && value >> (size - 1) == 0 ? value - (1 << size) + 1 : value;
  }

  // When a restart marker comes next, drops the rest of the current byte and the marker.
  bool SkipRestartMarker() {
    constexpr uint16_t kRestartMarker = 0xFFD0, kRestartNumber = 7;
    ByteReader ahead = in_;
    if ((ahead.ReadBigEndian<uint16_t>() & ~kRestartNumber) != kRestartMarker) return false;
    in_ = ahead;
    bitsLeft_ = 0;
    return true;
  }

 private:
  // FF 00 is the data byte FF. Any other pair that begins with FF is a marker, and is passed over.
  void LoadByte() {
    do byte_ = in_.Read<uint8_t>();
    while (byte_ == 0xFF && in_.Read<uint8_t>() != 0);
    bitsLeft_ = 8;
  }

  ByteReader in_;
  uint8_t byte_ = 0;
  int bitsLeft_ = 0;
};

class ScanDecoder {
 public:
  ScanDecoder(const JpegImage& image, std::span<Pixel> pixels, uint8_t alpha)
      : image_(image), pixels_(pixels), alpha_(alpha), bits_(image.scan) {}

  bool JpegDecodeMcus() {
    const int width = image_.McuWidth(), height = image_.McuHeight();
    const int interval = image_.restartInterval.value_or(0);
    int decoded = 0;
    for (int y = 0; y < image_.height; y += height) {
      for (int x = 0; x < image_.width; x += width) {
        if (!JpegDecodeMcu()) return false;
        StoreMcu(x, y, std::min(width, image_.width - x), std::min(height, image_.height - y));
        if (interval && ++decoded % interval == 0 && bits_.SkipRestartMarker()) predictors_ = {};
      }
    }
    return true;
  }

 private:
  // A run of zeros and the coefficient behind it.
  struct Symbol {
    int run, size, value;
    bool EndsBlock() const { return run == 0 && size == 0; }
  };

  // Each component's blocks in the order of the file: left to right, then top to bottom.
  bool JpegDecodeMcu() {
    for (int c = 0; c < image_.componentCount; ++c) {
      const JpegComponent& component = image_.components[c];
      for (Block& block : std::span(blocks_[c]).first(component.across * component.down)) {
        if (!JpegDecodeBlock(component, predictors_[c], block)) return false;
      }
    }
    return !bits_.Failed();
  }

  bool JpegDecodeBlock(const JpegComponent& component, int16_t& predictor, Block& block) {
    const ByteView quantisation = image_.quantisation[component.quantisation];
    std::optional<Symbol> symbol = JpegDecodeHuffman(image_.dc[component.dc]);
    if (!symbol) return false;
    predictor += symbol->value;
    block = {static_cast<int16_t>(predictor * quantisation[0])};

    for (int position = 1; position < kJpegBlockSize; ++position) {
      symbol = JpegDecodeHuffman(image_.ac[component.ac]);
      if (!symbol || position + symbol->run >= kJpegBlockSize) return false;
      if (symbol->EndsBlock()) break;
      position += symbol->run;
      block[kRasterPosition[position]] = symbol->value * quantisation[position];
    }

    for (int row = 0; row < kJpegBlockSide; ++row) JpegInverseDct(&block[row * kJpegBlockSide], 1);
    for (int column = 0; column < kJpegBlockSide; ++column) JpegInverseDct(&block[column], kJpegBlockSide);
    // Samples have eight bits; a block's corners may ring beyond them.
    for (int16_t& sample : block) sample = std::clamp<int16_t>(sample, -kLevelShift, kLevelShift - 1);
    return true;
  }

  std::optional<Symbol> JpegDecodeHuffman(const JpegHuffmanTable& table) {
    uint32_t code = 0;
    for (const JpegHuffmanTable::Run& run : table.runs) {
      code = code << 1 | bits_.JpegReadBit();
      if (code - run.firstCode >= run.count) continue;
      const uint8_t symbol = table.symbols[run.firstSymbol + code - run.firstCode];
      return Symbol{symbol >> 4, symbol & 0xF, bits_.ReadSigned(symbol & 0xF)};
    }
    return std::nullopt;
  }

  // The sample of component c at a pixel of the MCU. A component sampled less often than the most serves the
  // pixels that it covers.
  int16_t SampleAt(int c, int x, int y) const {
    const JpegComponent& component = image_.components[c];
    x = x * component.across / image_.mostAcross;
    y = y * component.down / image_.mostDown;
    const Block& block = blocks_[c][y / kJpegBlockSide * component.across + x / kJpegBlockSide];
    return block[y % kJpegBlockSide * kJpegBlockSide + x % kJpegBlockSide];
  }

  uint32_t ColourAt(int x, int y) const {
    const int16_t luminance = SampleAt(0, x, y) + kLevelShift;
    if (image_.componentCount == 1) return JpegYCbCrToRgb(luminance, 0, 0);
    return JpegYCbCrToRgb(luminance, SampleAt(1, x, y), SampleAt(2, x, y));
  }

  void StoreMcu(int left, int top, int width, int height) {
    for (int y = 0; y < height; ++y) {
      const std::span<Pixel> row = pixels_.subspan(static_cast<size_t>(top + y) * image_.width + left, width);
      for (int x = 0; x < width; ++x) row[x] = WithAlpha(ColourAt(x, y), alpha_);
    }
  }

  const JpegImage& image_;
  std::span<Pixel> pixels_;
  uint8_t alpha_;
  BitReader bits_;
  std::array<int16_t, kJpegMostComponents> predictors_{};
  std::array<std::array<Block, kJpegMostSampling * kJpegMostSampling>, kJpegMostComponents> blocks_{};
};

}  // namespace

bool JpegDecodeImage(const JpegImage& image, std::span<Pixel> pixels, uint8_t alpha) {
  return ScanDecoder(image, pixels, alpha).JpegDecodeMcus();
}

// The factors are a little off the JPEG standard's, and stay so: a board's logo must not change its colours.
uint32_t JpegYCbCrToRgb(int16_t y, int16_t cb, int16_t cr) {
  const auto channel = [y](int32_t chroma) {
    return std::clamp<int16_t>((y * (1 << kFractionBits) + chroma) >> kFractionBits, 0, 255);
  };
  return Argb(0, channel(cr * 23400), channel(-cb * 5638 - cr * 11700), channel(cb * 28190 + (cb * 5638 >> 3)));
}

// A split into even and odd halves, in fixed point. It works in 64 bits, because a hostile file overflows 32.
void JpegInverseDct(int16_t* values, int stride) {
  constexpr auto times = [](int64_t value, int64_t factor) { return value * factor >> kFractionBits; };
  constexpr int64_t kRootHalf = 11585;
  constexpr int64_t kQuarter[] = {8867, 21407};              // 1 / (2 cos(k pi / 8)) for k = 1, 3
  constexpr int64_t kEighth[] = {8352, 9852, 14745, 41990};  // 1 / (2 cos(k pi / 16)) for k = 1, 3, 5, 7

  int64_t x[kJpegBlockSide];
  for (int i = 0; i < kJpegBlockSide; ++i) x[i] = values[i * stride];

  const int64_t mean = times(x[0], kRootHalf), swing = times(x[4], kRootHalf), m = times(x[6] + x[2], kRootHalf);
  const int64_t outer = times(x[2] + m, kQuarter[0]), inner = times(x[2] - m, kQuarter[1]);
  const int64_t even[] = {mean + swing + outer, mean - swing + inner, mean - swing - inner, mean + swing - outer};

  const int64_t e = times(x[7] + x[5] + x[1] + x[3], kRootHalf), g = times(x[3] + x[5], kRootHalf);
  const int64_t high = times(x[1] + x[3] + e, kQuarter[0]), low = times(x[1] + x[3] - e, kQuarter[1]);
  const int64_t odd[] = {x[1] + g + high, x[1] - g + low, x[1] - g - low, x[1] + g - high};

  for (int i = 0; i < kJpegBlockSide / 2; ++i) {
    const int64_t difference = times(odd[i], kEighth[i]);
    values[i * stride] = (even[i] + difference) >> 1;
    values[(kJpegBlockSide - 1 - i) * stride] = (even[i] - difference) >> 1;
  }
}

}  // namespace gfx
