#include "gfx/raster/rasterizer.h"

#include <agg_basics.h>

#include <cstring>

#include "platform/global.h"

namespace {

// AGG cannot cope with a failed allocation. So the most that a job can need is set aside before it starts, and AGG
// allocates from that. The block is kept for the next job.
class Workspace {
 public:
  [[nodiscard]] bool Begin(size_t size) {
    used_ = 0;
    size += kSlack;
    if (size > size_) {
      block_.reset();
      block_.reset(static_cast<uint8_t*>(PoolAllocate(size)));
      size_ = block_ ? size : 0;
    }
    return block_ != nullptr;
  }

  void* Take(size_t size) {
    void* start = block_.get() + used_;
    used_ += (size + kAlignment - 1) / kAlignment * kAlignment;
    if (used_ > size_) __builtin_trap();
    return start;
  }

 private:
  static constexpr size_t kAlignment = 8;
  static constexpr size_t kSlack = 512;  // for alignment, and the spare elements that AGG's arrays keep

  PoolPtr<uint8_t[]> block_;
  size_t size_ = 0;
  size_t used_ = 0;
};

constinit Global<Workspace> gWorkspace;

}  // namespace

template <class T>
requires std::is_trivially_destructible_v<T>
struct agg::pod_allocator<T> {
  static T* allocate(unsigned count) { return static_cast<T*>(gWorkspace->Take(count * sizeof(T))); }
  static void deallocate(T*, unsigned) {}
};

// These must see the allocator above, and the blur header does not include all that it needs.
#include <agg_renderer_base.h>
//
#include <agg_blur.h>
#include <agg_rasterizer_scanline_aa_nogamma.h>

// The headers' colour tables, which nothing here uses, would need a static constructor.
extern template class agg::sRGB_conv_base<float>;
extern template class agg::sRGB_conv_base<agg::int16u>;

namespace gfx {
namespace {

using AggRasterizer = agg::rasterizer_scanline_aa_nogamma<agg::rasterizer_sl_clip_dbl>;

// How AGG stores cells: in blocks, which it lists in a table.
constexpr size_t kCellsPerBlock = 4096;
constexpr size_t kBlocksPerTable = 256;

constexpr int kMaxBlurRadius = 254;
constexpr unsigned kHalfCovered = 127;

// An edge makes a cell in each pixel that it passes. One that leaves the frame is led along it, in up to three pieces.
size_t CountCellBlocks(const Shape& shape) {
  constexpr int kSpareCells = 8;
  size_t cells = 0;
  Point start, last;
  const auto edgeTo = [&](Point point) {
    cells += std::min(std::abs(Floor(point.x) - Floor(last.x)), shape.frame.Width()) +
             std::min(std::abs(Floor(point.y) - Floor(last.y)), shape.frame.Height()) + kSpareCells;
    last = point;
  };
  for (const Path::Vertex& vertex : shape.path.Vertices()) {
    const Point point = shape.matrix.Map(vertex.point);
    edgeTo(vertex.startsPolygon ? start : point);
    if (vertex.startsPolygon) start = last = point;
  }
  edgeTo(start);
  return cells / kCellsPerBlock + 1;
}

size_t WorkspaceSize(size_t blocks, int rows) {
  const size_t cells = blocks * kCellsPerBlock;
  return cells * sizeof(agg::cell_aa) + (cells + kBlocksPerTable + rows) * sizeof(void*);
}

bool IsWithinReach(Point point) {
  constexpr float kReach = 1 << 24;
  return std::fabs(point.x) < kReach && std::fabs(point.y) < kReach;
}

bool AddShape(AggRasterizer& rasterizer, const Shape& shape) {
  rasterizer.clip_box(shape.frame.left, shape.frame.top, shape.frame.right, shape.frame.bottom);
  for (const Path::Vertex& vertex : shape.path.Vertices()) {
    const Point point = shape.matrix.Map(vertex.point);
    if (!IsWithinReach(point)) return false;
    rasterizer.add_vertex(point.x, point.y, vertex.startsPolygon ? agg::path_cmd_move_to : agg::path_cmd_line_to);
  }
  return rasterizer.rewind_scanlines();
}

// What AGG expects of a scanline. It stores nothing: each span goes straight to the sink.
struct Scanline {
  SpanSink& sink;
  IntRect area;
  bool antiAlias;
  int y;

  void add_span(int x, int length, unsigned coverage) {
    if (!antiAlias) coverage = coverage >= kHalfCovered ? kOpaque : 0;
    const int left = std::max(x, area.left), right = std::min(x + length, area.right);
    if (coverage != 0 && left < right) sink.AddSpan(left, y, right - left, coverage);
  }
  void add_cell(int x, unsigned coverage) { add_span(x, 1, coverage); }
  void reset_spans() {}
  void finalize(int) {}
  unsigned num_spans() const { return 1; }  // so that a sweep never runs on into the next row
};

class MaskWriter final : public SpanSink {
 public:
  explicit MaskWriter(Mask& mask) : mask_(mask) {}
  void AddSpan(int x, int y, int length, uint8_t coverage) override { memset(mask_.At(x, y), coverage, length); }

 private:
  Mask& mask_;
};

// What AGG expects of a grey image.
struct GrayImage {
  static constexpr int pix_width = 1;
  Mask& mask;

  unsigned width() const { return mask.Bounds().Width(); }
  unsigned height() const { return mask.Bounds().Height(); }
  int stride() const { return width(); }
  uint8_t* pix_ptr(int x, int y) { return mask.At(mask.Bounds().left + x, mask.Bounds().top + y); }
};

uint8_t Styled(BlurStyle style, unsigned soft, unsigned sharp) {
  const unsigned inside = soft * sharp / kOpaque;
  if (style == BlurStyle::Inner) return inside;
  return soft - inside + (style == BlurStyle::Solid ? sharp : 0);
}

void ApplyStyle(Mask& soft, const Mask& sharp, BlurStyle style) {
  const IntRect& bounds = soft.Bounds();
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    uint8_t* coverage = soft.At(bounds.left, y);
    for (int x = bounds.left; x < bounds.right; ++x, ++coverage)
      *coverage = Styled(style, *coverage, sharp.Bounds().Contains(x, y) ? *sharp.At(x, y) : 0);
  }
}

}  // namespace

IntRect Shape::Bounds() const {
  IntRect bounds;
  for (const Path::Vertex& vertex : path.Vertices()) {
    const Point point = matrix.Map(vertex.point);
    bounds = bounds.Union(IntRect::At(Floor(point.x), Floor(point.y), 1, 1));
  }
  return bounds.Intersection(frame);
}

bool Rasterize(const Shape& shape, const IntRect& area, SpanSink& sink) {
  const size_t blocks = CountCellBlocks(shape);
  if (blocks > kBlocksPerTable || !gWorkspace->Begin(WorkspaceSize(blocks, shape.frame.Height()))) return false;
  AggRasterizer rasterizer(blocks);
  if (!AddShape(rasterizer, shape)) return true;

  Scanline line{sink, area, shape.antiAlias, std::max(area.top, rasterizer.min_y())};
  for (; line.y < area.bottom && rasterizer.navigate_scanline(line.y); ++line.y) rasterizer.sweep_scanline(line);
  return true;
}

bool Rasterize(const Shape& shape, Mask& mask) {
  MaskWriter writer(mask);
  return Rasterize(shape, mask.Bounds(), writer);
}

int BlurMargin(const Blur& blur) { return std::clamp(blur.radius, 0, kMaxBlurRadius); }

Mask Blurred(const Mask& sharp, const Blur& blur) {
  const int radius = BlurMargin(blur);
  const IntRect& bounds = sharp.Bounds();
  Mask soft;
  if (bounds.IsEmpty() || !gWorkspace->Begin(2 * (2 * radius + 1)) || !soft.Allocate(bounds.Grown(radius))) return {};
  for (int y = bounds.top; y < bounds.bottom; ++y)
    memcpy(soft.At(bounds.left, y), sharp.At(bounds.left, y), bounds.Width());

  GrayImage image{soft};
  agg::stack_blur_gray8(image, radius, radius);
  if (blur.style != BlurStyle::Normal) ApplyStyle(soft, sharp, blur.style);
  return soft;
}

void FreeRasterizerMemory() { *gWorkspace = {}; }

}  // namespace gfx
