// The segments of a JPEG file, up to the start of its only scan.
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

constexpr int kSampleBits = 8;
constexpr size_t kMostSymbols = 256;
constexpr uint8_t kLastCoefficient = kJpegBlockSize - 1;
constexpr int kMostBlocksPerMcu = 10;

constexpr uint8_t High(uint8_t byte) { return byte >> 4; }
constexpr uint8_t Low(uint8_t byte) { return byte & 0xF; }

// Walks the segments in file order and gathers what they say in image_, against which later
// segments are checked. The scan header ends the walk, so the frame and the tables that it names
// must have been read by then.
class SegmentReader {
 public:
  std::optional<JpegImage> Read(ByteView file) {
    ByteReader in(file);
    if (in.Read<uint8_t>() != kMarkerPrefix || in.Read<uint8_t>() != kStartOfImage) return std::nullopt;
    // The marker starts as 0 so that the loop runs at least once. It ends after the scan header,
    // which leaves the scan's data as the rest of the file.
    for (uint8_t marker = 0; marker != kStartOfScan;) {
      if (in.Read<uint8_t>() != kMarkerPrefix) return std::nullopt;
      marker = in.Read<uint8_t>();
      const size_t length = in.ReadBigEndian<uint16_t>();  // counts itself; less than that wraps, and fails
      ByteReader segment(in.Take(length - sizeof(uint16_t)));
      // A segment must be used up exactly: bytes left over fail it just as missing ones do. So the
      // methods that read a segment can leave a short read to this test.
      if (in.Failed() || !ReadSegment(marker, segment) || segment.Failed() || !segment.AtEnd()) return std::nullopt;
    }
    image_.scan = in.TakeRest();
    return CanScanCoverImage() ? std::optional(image_) : std::nullopt;
  }

 private:
  bool ReadSegment(uint8_t marker, ByteReader& in) {
    switch (marker) {
      case kBaselineFrame: return ReadFrame(in);
      case kHuffmanTables: return ReadHuffmanTables(in);
      case kQuantisationTables: return ReadQuantisationTables(in);
      case kStartOfScan: return ReadScanHeader(in);
      case kRestartInterval: image_.restartInterval = in.ReadBigEndian<uint16_t>(); return true;
      case kFirstApplication:
        // The name is read from a copy, so that a segment without one does not spoil `in`. A later
        // segment of this kind does not clear the flag.
        image_.isJfif |= ByteReader(in).ReadAsciiString() == "JFIF";
        in.TakeRest();
        return true;
      default:
        // What is skipped must still be taken, or Read would find bytes left over. A marker
        // outside these ranges, such as the 0xC2 of a progressive frame, fails the file.
        in.TakeRest();
        return (marker >= kFirstApplication && marker <= kComment) ||
               (marker >= kFirstRestart && marker <= kLastRestart);
    }
  }

  static bool IsSampling(uint8_t factor) { return factor >= 1 && factor <= kJpegMostSampling; }

  bool ReadFrame(ByteReader& in) {
    if (image_.componentCount != 0) return false;  // a second frame
    const int sampleBits = in.Read<uint8_t>();
    image_.height = in.ReadBigEndian<uint16_t>();
    image_.width = in.ReadBigEndian<uint16_t>();
    image_.componentCount = in.Read<uint8_t>();
    // The count comes from the file and sizes the span below, so it has to be checked before the
    // loop. A width or a height of 0 makes the pixel count 0.
    if (sampleBits != kSampleBits || (image_.componentCount != 1 && image_.componentCount != kJpegMostComponents) ||
        PixelCount() == 0 || PixelCount() >= kPixelLimit)
      return false;
    for (JpegComponent& component : std::span(image_.components).first(image_.componentCount)) {
      component.id = in.Read<uint8_t>();
      const uint8_t sampling = in.Read<uint8_t>();
      // 0x21 gives 2 across and 1 down.
      component.across = High(sampling), component.down = Low(sampling);
      component.quantisation = in.Read<uint8_t>();
      if (!IsSampling(component.across) || !IsSampling(component.down) || component.quantisation >= kJpegTableSlots)
        return false;
      image_.mostAcross = std::max<int>(image_.mostAcross, component.across);
      image_.mostDown = std::max<int>(image_.mostDown, component.down);
    }
    // A scan of one component is made of single blocks, whatever its sampling says.
    if (image_.componentCount == 1) {
      image_.components[0].across = image_.components[0].down = 1;
      image_.mostAcross = image_.mostDown = 1;
    }
    int blocks = 0;
    // Factors of 2x2, 1x1 and 1x1 make 4 + 1 + 1 = 6 blocks, which pass; three components of 2x2
    // make 12, which do not.
    for (const JpegComponent& component : image_.Components()) blocks += component.across * component.down;
    return blocks <= kMostBlocksPerMcu;
  }

  // The only scan, which holds every component, in their order in the frame, and the whole of every block.
  bool ReadScanHeader(ByteReader& in) {
    // A count of 0 in the image means that no frame came before; a header that says 0 as well
    // would otherwise match it.
    if (in.Read<uint8_t>() != image_.componentCount || image_.componentCount == 0) return false;
    for (JpegComponent& component : std::span(image_.components).first(image_.componentCount)) {
      const uint8_t id = in.Read<uint8_t>(), tables = in.Read<uint8_t>();
      component.dc = High(tables), component.ac = Low(tables);
      // The two Huffman slots are tested before they index their tables; the quantisation slot was
      // tested in ReadFrame.
      if (id != component.id || component.dc >= kJpegTableSlots || component.ac >= kJpegTableSlots ||
          image_.quantisation[component.quantisation].empty() || !image_.dc[component.dc].IsDefined() ||
          !image_.ac[component.ac].IsDefined())
        return false;
    }
    const uint8_t first = in.Read<uint8_t>(), last = in.Read<uint8_t>(), approximation = in.Read<uint8_t>();
    return first == 0 && last == kLastCoefficient && approximation == 0;
  }

  bool ReadQuantisationTables(ByteReader& in) {
    while (!in.AtEnd()) {
      const uint8_t slot = in.Read<uint8_t>();  // 8-bit entries only
      // The high half of the byte is 1 for 16-bit entries, which puts the number out of the range
      // of slots. A slot that is filled already may not be defined again.
      if (slot >= kJpegTableSlots || !image_.quantisation[slot].empty()) return false;
      image_.quantisation[slot] = in.Take(kJpegBlockSize);
    }
    return true;
  }

  bool ReadHuffmanTables(ByteReader& in) {
    while (!in.AtEnd()) {
      const uint8_t classAndSlot = in.Read<uint8_t>();
      if (High(classAndSlot) > 1 || Low(classAndSlot) >= kJpegTableSlots) return false;
      // 0x11 is slot 1 of the AC tables, 0x01 slot 1 of the DC tables.
      JpegHuffmanTable& table = (High(classAndSlot) ? image_.ac : image_.dc)[Low(classAndSlot)];
      if (table.IsDefined() || !JpegBuildHuffmanTable(table, in)) return false;
    }
    return true;
  }

  // A block takes at least two bits. So a few bytes cannot make their reader allocate gigabytes.
  bool CanScanCoverImage() const {
    constexpr size_t kMostBlocksPerByte = 4;
    // A picture of 1024 x 1024 has 16384 blocks, so its scan needs at least 4096 bytes.
    return PixelCount() / kJpegBlockSize <= image_.scan.size() * kMostBlocksPerByte;
  }

  // Widened first, because 65535 x 65535 does not fit a 32-bit int.
  uint64_t PixelCount() const { return static_cast<uint64_t>(image_.width) * image_.height; }

  JpegImage image_;
};

}  // namespace

// Reads the number of codes of each length, shortest first, and gives each run its first code and
// the index of its first symbol. Codes of one length are consecutive, and the next length goes on
// from the following code with a 0 bit appended. Counts of 0, 1 and 5 give the first codes 0, 0
// and 2, and then (2 + 5) * 2 = 14 for the fourth length.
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

// True for colour with one block of each chroma component and as many luma blocks across as down,
// such as 1x1 or 2x2. Luma of 2x1 is not plain, and neither is a grey image.
bool JpegImage::HasPlainSampling() const {
  const auto [y, cb, cr] = components;
  return componentCount == kJpegMostComponents && y.across == y.down && cb.across * cb.down == 1 &&
         cr.across * cr.down == 1;
}

}  // namespace gfx
