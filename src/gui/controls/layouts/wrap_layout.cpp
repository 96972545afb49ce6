#include "gui/controls/layouts/wrap_layout.h"

#include <algorithm>

#include "gui/element/element.h"

namespace {

// Of the rows that start at the bottom right.
constexpr int32_t kRightMargin = 10;
constexpr int32_t kRightGap = 15;

gfx::IntRect RoomAt(int32_t x, int32_t y, const CElement& child) {
  return gfx::IntRect::At(x, y, child.GetWidth(), child.GetHeight());
}

// A negative gap would never get a child clear of its neighbour.
int32_t Clearance(int32_t gap) { return std::max(gap, 0); }

}  // namespace

void CWrapLayout::PlaceChildren(CElement& host) {
  anyExcluded_ = false;
  for (const CElement* child = First(host); child && !anyExcluded_; child = Next(*child)) {
    anyExcluded_ = child->GetExcludeFromLayout();
  }
  for (CElement* child = First(host); child; child = Next(*child)) {
    if (child->GetExcludeFromLayout()) continue;
    const gfx::IntRect spot =
        mode_ == Mode::FromTopLeft ? SpotFromTopLeft(host, *child) : SpotFromBottomRight(host, *child);
    child->PlaceAt(spot.left, spot.top);
  }
}

CElement* CWrapLayout::First(const CElement& host) const {
  return mode_ == Mode::FromTopLeft ? host.GetFirstChild() : host.GetLastChild();
}

CElement* CWrapLayout::Next(const CElement& child) const {
  return mode_ == Mode::FromTopLeft ? child.GetNextSibling() : child.GetPrevSibling();
}

gfx::IntRect CWrapLayout::SpotFromTopLeft(const CElement& host, const CElement& child) const {
  gfx::IntRect spot = RoomAt(left_, top_, child);
  while (const auto obstacle = FindObstacle(host, child, spot)) {
    spot = RoomAt(obstacle->right + Clearance(columnGap_), spot.top, child);
    if (spot.right > host.GetWidth()) spot = RoomAt(left_, obstacle->bottom + Clearance(rowGap_), child);
  }
  return spot;
}

gfx::IntRect CWrapLayout::SpotFromBottomRight(const CElement& host, const CElement& child) const {
  const int32_t rightmost = host.GetWidth() - kRightMargin - child.GetWidth();
  gfx::IntRect spot = RoomAt(rightmost, host.GetHeight() - child.GetHeight(), child);
  while (const auto obstacle = FindObstacle(host, child, spot)) {
    spot = RoomAt(obstacle->left - kRightGap - child.GetWidth(), spot.top, child);
    if (spot.left < 0) spot = RoomAt(rightmost, obstacle->top - Clearance(rowGap_) - child.GetHeight(), child);
  }
  return spot;
}

// The excluded children come first, then those that were placed before `child`.
std::optional<gfx::IntRect> CWrapLayout::FindObstacle(const CElement& host, const CElement& child,
                                                      const gfx::IntRect& spot) const {
  for (const bool excluded : {true, false}) {
    if (excluded && !anyExcluded_) continue;
    const CElement* end = excluded ? nullptr : &child;
    for (const CElement* other = First(host); other != end; other = Next(*other)) {
      const gfx::IntRect room = RoomAt(other->GetX(), other->GetY(), *other);
      if (other->GetExcludeFromLayout() == excluded && room.Intersects(spot)) return room;
    }
  }
  return std::nullopt;
}
