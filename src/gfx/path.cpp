#include "gfx/path.h"

namespace gfx {

void Path::Add(const Vertex& vertex) { failed_ = failed_ || !vertices_.Append(vertex); }

void Path::AddRect(const Rect& rect) {
  MoveTo({rect.left, rect.top});
  LineTo({rect.right, rect.top});
  LineTo({rect.right, rect.bottom});
  LineTo({rect.left, rect.bottom});
}

void Path::ReverseLastPolygon() {
  if (Vertices().empty()) return;
  Vertex* first = vertices_.end() - 1;
  while (!first->startsPolygon) --first;
  first->startsPolygon = false;
  std::reverse(first, vertices_.end());
  first->startsPolygon = true;
}

std::span<const Path::Vertex> Path::Vertices() const { return {vertices_.data(), failed_ ? 0 : vertices_.size()}; }

}  // namespace gfx
