#include "gfx/geometry.h"

#include <cmath>
#include <numbers>

namespace gfx {
namespace {

// Far outside any bitmap, yet small enough for sums and differences to fit an int.
constexpr float kFarthest = 1 << 24;

struct Direction {
  float cosine;
  float sine;
};

Direction DirectionOf(float degrees) {
  constexpr int kQuarterTurn = 90;
  constexpr Direction kQuarters[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const int whole = Round(degrees);
  if (static_cast<float>(whole) == degrees && whole % kQuarterTurn == 0) return kQuarters[whole / kQuarterTurn & 3];
  const double radians = degrees * std::numbers::pi / (2 * kQuarterTurn);
  return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

}  // namespace

int Floor(float value) {
  if (!(value > -kFarthest)) value = -kFarthest;
  if (value > kFarthest) value = kFarthest;
  const int whole = static_cast<int>(value);
  return static_cast<float>(whole) > value ? whole - 1 : whole;
}

int Ceil(float value) { return -Floor(-value); }

int Round(float value) { return Floor(value + 0.5f); }

IntRect Round(const Rect& rect) { return {Round(rect.left), Round(rect.top), Round(rect.right), Round(rect.bottom)}; }

IntRect RoundOut(const Rect& rect) { return {Floor(rect.left), Floor(rect.top), Ceil(rect.right), Ceil(rect.bottom)}; }

Matrix Matrix::Rotation(float degrees, Point pivot) {
  const auto [cosine, sine] = DirectionOf(degrees);
  return Translation(pivot.x, pivot.y) * Matrix{cosine, -sine, 0, sine, cosine, 0} * Translation(-pivot.x, -pivot.y);
}

Matrix Matrix::operator*(const Matrix& first) const {
  const Point origin = Map({first.dx, first.dy});
  return {xx * first.xx + xy * first.yx, xx * first.xy + xy * first.yy, origin.x,
          yx * first.xx + yy * first.yx, yx * first.xy + yy * first.yy, origin.y};
}

bool Matrix::Invert(Matrix& inverse) const {
  const float determinant = xx * yy - xy * yx;
  if (!std::isnormal(determinant)) return false;
  const Matrix linear{yy / determinant, -xy / determinant, 0, -yx / determinant, xx / determinant, 0};
  inverse = linear * Translation(-dx, -dy);
  return true;
}

Rect Matrix::MapRect(const Rect& rect) const {
  const Point a = Map({rect.left, rect.top}), b = Map({rect.right, rect.top});
  const Point c = Map({rect.right, rect.bottom}), d = Map({rect.left, rect.bottom});
  const auto [left, right] = std::minmax({a.x, b.x, c.x, d.x});
  const auto [top, bottom] = std::minmax({a.y, b.y, c.y, d.y});
  return {left, top, right, bottom};
}

}  // namespace gfx
