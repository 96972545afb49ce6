// Keeps the fonts open, and every glyph that was measured or drawn until a budget is spent.
#pragma once

#include "gfx/paint.h"
#include "gfx/raster/mask.h"

namespace gfx {

// The glyph with its origin at (0, 0); null on failure. It lasts until the next use of any font.
const Mask* GlyphMask(const Font& font, char32_t character, const Blur& blur);
// Turned and scaled glyphs are rare, and are not kept.
Mask TransformedGlyphMask(const Font& font, char32_t character, const Blur& blur, const Matrix& matrix);

// Also closes the fonts.
void PurgeGlyphCache();
// Counts the purges: a text measured before the last one may measure differently now.
uint32_t FontGeneration();

}  // namespace gfx
