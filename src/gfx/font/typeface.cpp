#include "gfx/font/typeface.h"

#include "gfx/font/font_file.h"
#include "gfx/font/glyph_cache.h"

namespace gfx {
namespace {

constinit TypefaceId gLastId = kDefaultTypeface;

}  // namespace

Typeface::Typeface(FontStyle style, bool fixedWidth) : id_(++gLastId), style_(style), fixedWidth_(fixedWidth) {
  PurgeGlyphCache();
}

Typeface::~Typeface() { PurgeGlyphCache(); }

std::unique_ptr<FontFile> Typeface::TakeOpenFile() { return nullptr; }

}  // namespace gfx
