#pragma once

#include "gfx/canvas.h"

class CElement;

// One walk of the element tree that puts layers together in one area of a bitmap.
struct Composition {
  gfx::Bitmap& target;
  gfx::Canvas& canvas;  // on the target; takes screen coordinates, and is clipped to the area
  // The element whose cache is being built; null for the screen. Alpha from there upward is applied later.
  const CElement* cacheOwner = nullptr;
  // Until the walk reaches this element it draws nothing, because that element hides it all.
  const CElement* cover = nullptr;
};
