#pragma once

#include <span>

#include "gfx/geometry.h"
#include "platform/vector.h"

namespace gfx {

// Closed polygons, filled by the non-zero winding rule. A path that ran out of memory is empty from then on.
class Path {
 public:
  struct Vertex {
    Point point;
    bool startsPolygon;
  };

  // Begins a polygon; the one before is closed.
  void MoveTo(Point point) { Add({point, true}); }
  void LineTo(Point point) { Add({point, vertices_.empty()}); }
  void AddRect(const Rect& rect);
  // A polygon that runs against the one around it is a hole.
  void ReverseLastPolygon();

  std::span<const Vertex> Vertices() const;

 private:
  void Add(const Vertex& vertex);

  Vector<Vertex> vertices_;
  bool failed_ = false;
};

}  // namespace gfx
