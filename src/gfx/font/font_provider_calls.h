// The only calls from gfx/ up into the interface: gui/text/font_provider.cpp answers them.
#pragma once

#include <span>

#include "gfx/font/typeface.h"

namespace gfx::font_host {

// kDefaultTypeface when not even the built-in font could be loaded.
TypefaceId DefaultTypefaceId();
// Null when there is no such typeface.
Typeface* FindTypeface(TypefaceId id);
// Where to look, in this order, for a character that a typeface lacks.
std::span<const TypefaceId> FallbackTypefaces();

}  // namespace gfx::font_host
