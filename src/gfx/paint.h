#pragma once

#include "gfx/color.h"
#include "gfx/font/font.h"
#include "gfx/geometry.h"

namespace gfx {

enum class PaintStyle : uint8_t { Fill, Stroke };

enum class BlurStyle : uint8_t {
  Normal,  // soft inside and outside
  Solid,   // the shape itself, soft outside
  Outer,   // only what falls outside the shape
  Inner,   // only what falls inside it
};

struct Blur {
  int radius = 0;  // how many pixels the edge spreads each way; 0 or less: no blur
  BlurStyle style = BlurStyle::Normal;

  bool operator==(const Blur&) const = default;
};

struct RadialGradient {
  Point center;
  float radius = 0;  // 0 or less: no gradient
  Color centerColor = kTransparent;
  Color edgeColor = kTransparent;  // also everything beyond the radius
};

enum class TextAlign : uint8_t { Left, Center, Right };

// How much of `width` lies to the left of the point that a text is aligned at.
constexpr float AlignedOffset(TextAlign align, float width) {
  return align == TextAlign::Left ? 0 : align == TextAlign::Center ? width / 2 : width;
}

// How to draw: canvas.DrawRect(rect, {.color = kWhite, .antiAlias = true}). A plain value that owns nothing.
struct Paint {
  Color color = kBlack;  // bitmaps take only its alpha
  PaintStyle style = PaintStyle::Fill;
  float strokeWidth = 0;                     // 0: a hairline, one pixel wide at any scale
  bool antiAlias = false;                    // for shapes; glyphs always are
  Blur blur = {};                            // for shapes and glyphs
  RadialGradient gradient = {};              // for shapes and glyphs, in place of the colour
  const ColorMatrix* colorMatrix = nullptr;  // for bitmaps
  Font font = {};
  TextAlign textAlign = TextAlign::Left;
};

}  // namespace gfx
