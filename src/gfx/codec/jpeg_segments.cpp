// The segments of a JPEG file, up to the start of its scan.
#include "gfx/codec/jpeg.h"

namespace gfx {
namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;

enum Marker : uint8_t {
  kBaselineFrame = 0xC0,
  kHuffmanTables = 0xC4,
  kFirstRestart = 0xD0,
  kLastRestart = 0xD7,
  kStartOfImage = 0xD8,
  kStartOfScan = 0xDA,
  kQuantisationTables = 0xDB,
  kRestartInterval = 0xDD,
  kFirstApplication = 0xE0,
  kComment = 0xFE,
};

constexpr int kComponents = 3;
constexpr int kSampleBits = 8;
constexpr uint8_t kSampledOnce = 0x11, kSampledTwice = 0x22;
constexpr size_t kMostSymbols = 256;

class SegmentReader {
 public:
  std::optional<JpegImage> Read(ByteView file) {
    ByteReader in(file);
    if (in.Read<uint8_t>() != kMarkerPrefix || in.Read<uint8_t>() != kStartOfImage) return std::nullopt;
    for (uint8_t marker = 0; marker != kStartOfScan;) {
      if (in.Read<uint8_t>() != kMarkerPrefix) return std::nullopt;
      marker = in.Read<uint8_t>();
      const size_t length = in.ReadBigEndian<uint16_t>();  // counts itself; less than that wraps, and fails
      ByteReader segment(in.Take(length - sizeof(uint16_t)));
      if (in.Failed() || !ReadSegment(marker, segment) || segment.Failed()) return std::nullopt;
    }
    image_.scan = in.TakeRest();
    return IsComplete() && CanScanCoverImage() ? std::optional(image_) : std::nullopt;
  }

 private:
  bool ReadSegment(uint8_t marker, ByteReader& in) {
    switch (marker) {
      case kBaselineFrame: return ReadFrame(in);
      case kHuffmanTables: return ReadHuffmanTables(in);
      case kQuantisationTables: return ReadQuantisationTables(in);
      case kStartOfScan: return in.Read<uint8_t>() == kComponents;
      case kRestartInterval: image_.restartInterval = in.ReadBigEndian<uint16_t>(); return true;
      case kFirstApplication: image_.isJfif |= ByteReader(in).ReadAsciiString() == "JFIF"; return true;
      default:
        return (marker >= kFirstApplication && marker <= kComment) ||
               (marker >= kFirstRestart && marker <= kLastRestart);
    }
  }

  bool ReadFrame(ByteReader& in) {
    struct Component {
      uint8_t id, sampling, quantisationTable;
    };
    const int sampleBits = in.Read<uint8_t>();
    image_.height = in.ReadBigEndian<uint16_t>();
    image_.width = in.ReadBigEndian<uint16_t>();
    const int components = in.Read<uint8_t>();
    const auto [y, cb, cr] = in.Read<std::array<Component, kComponents>>();
    image_.blocksAcross = y.sampling == kSampledTwice ? 2 : 1;
    return sampleBits == kSampleBits && components == kComponents && cb.sampling == kSampledOnce &&
           cr.sampling == kSampledOnce && (y.sampling == kSampledOnce || y.sampling == kSampledTwice);
  }

  // Null for an id other than the two in use.
  JpegComponentTables* TablesOf(int id) {
    return id == 0 ? &image_.luminance : id == 1 ? &image_.chrominance : nullptr;
  }

  bool ReadQuantisationTables(ByteReader& in) {
    while (!in.AtEnd()) {
      JpegComponentTables* tables = TablesOf(in.Read<uint8_t>());
      if (!tables || !tables->quantisation.empty()) return false;
      tables->quantisation = in.Take(kJpegBlockSize);
    }
    return true;
  }

  bool ReadHuffmanTables(ByteReader& in) {
    constexpr uint8_t kAcClass = 0x10;
    while (!in.AtEnd()) {
      const uint8_t classAndId = in.Read<uint8_t>();
      JpegComponentTables* tables = TablesOf(classAndId & ~kAcClass);
      if (!tables) return false;
      JpegHuffmanTable& table = classAndId & kAcClass ? tables->ac : tables->dc;
      if (!table.symbols.empty() || !JpegBuildHuffmanTable(table, in)) return false;
    }
    return true;
  }

  bool IsComplete() const {
    const auto isWhole = [](const JpegComponentTables& tables) {
      return !tables.quantisation.empty() && !tables.dc.symbols.empty() && !tables.ac.symbols.empty();
    };
    return PixelCount() != 0 && PixelCount() < kPixelLimit && isWhole(image_.luminance) && isWhole(image_.chrominance);
  }

  // A block takes at least two bits. So a few bytes cannot make their reader allocate gigabytes.
  bool CanScanCoverImage() const {
    constexpr size_t kMostBlocksPerByte = 4;
    return PixelCount() / kJpegBlockSize <= image_.scan.size() * kMostBlocksPerByte;
  }

  uint64_t PixelCount() const { return static_cast<uint64_t>(image_.width) * image_.height; }

  JpegImage image_;
};

}  // namespace

bool JpegBuildHuffmanTable(JpegHuffmanTable& table, ByteReader& in) {
  uint32_t code = 0;
  uint16_t symbols = 0;
  for (JpegHuffmanTable::Run& run : table.runs) {
    run = {code, symbols, in.Read<uint8_t>()};
    code = (code + run.count) * 2;
    symbols += run.count;
  }
  table.symbols = in.Take(symbols);
  return !in.Failed() && symbols > 0 && symbols <= kMostSymbols;
}

std::optional<JpegImage> JpegReadSegments(ByteView file) { return SegmentReader().Read(file); }

}  // namespace gfx
