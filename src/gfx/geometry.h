// Points, rectangles and affine transforms. y grows downward; pixel (x, y) is the square from (x, y) to (x + 1, y + 1).
#pragma once

#include <algorithm>

namespace gfx {

struct Point {
  float x = 0;
  float y = 0;

  bool operator==(const Point&) const = default;
};

constexpr Point PointAt(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Right and bottom are exclusive.
template <class T>
struct BasicRect {
  T left = 0;
  T top = 0;
  T right = 0;
  T bottom = 0;

  static constexpr BasicRect FromSize(T width, T height) { return {0, 0, width, height}; }
  static constexpr BasicRect At(T x, T y, T width, T height) { return {x, y, x + width, y + height}; }

  constexpr T Width() const { return right - left; }
  constexpr T Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return !(left < right && top < bottom); }

  constexpr bool Contains(T x, T y) const { return left <= x && x < right && top <= y && y < bottom; }
  // False when either is empty.
  constexpr bool Contains(const BasicRect& other) const { return !other.IsEmpty() && Intersection(other) == other; }
  // Edges that only touch do not count.
  constexpr bool Intersects(const BasicRect& other) const { return !Intersection(other).IsEmpty(); }

  // All zero when the two share nothing.
  constexpr BasicRect Intersection(const BasicRect& other) const {
    const BasicRect shared{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                           std::min(bottom, other.bottom)};
    return shared.IsEmpty() ? BasicRect{} : shared;
  }
  // An empty rectangle adds nothing.
  constexpr BasicRect Union(const BasicRect& other) const {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  constexpr BasicRect Moved(T dx, T dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr BasicRect Grown(T margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }

  bool operator==(const BasicRect&) const = default;
};

using Rect = BasicRect<float>;
using IntRect = BasicRect<int>;

constexpr Rect ToRect(const IntRect& rect) {
  return {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
          static_cast<float>(rect.bottom)};
}

// These are defined for every float: what lies far outside any bitmap, or is no number, is pulled in.
int Floor(float value);
int Ceil(float value);
int Round(float value);
IntRect Round(const Rect& rect);
// The smallest whole-pixel rectangle around `rect`.
IntRect RoundOut(const Rect& rect);

// x' = xx * x + xy * y + dx;  y' = yx * x + yy * y + dy
struct Matrix {
  float xx = 1, xy = 0, dx = 0;
  float yx = 0, yy = 1, dy = 0;

  static constexpr Matrix Translation(float x, float y) { return {1, 0, x, 0, 1, y}; }
  static constexpr Matrix Scaling(float x, float y) { return {x, 0, 0, 0, y, 0}; }
  // Clockwise on the screen. Quarter turns are exact.
  static Matrix Rotation(float degrees, Point pivot = {});

  // Applies `first`, then this.
  Matrix operator*(const Matrix& first) const;
  // False when the matrix flattens everything to a line or a point.
  [[nodiscard]] bool Invert(Matrix& inverse) const;

  Point Map(Point point) const { return {xx * point.x + xy * point.y + dx, yx * point.x + yy * point.y + dy}; }
  // The upright box around the mapped corners.
  Rect MapRect(const Rect& rect) const;

  bool IsUpright() const { return xy == 0 && yx == 0; }
  bool IsTranslation() const { return IsUpright() && xx == 1 && yy == 1; }
};

}  // namespace gfx
