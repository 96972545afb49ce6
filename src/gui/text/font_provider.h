// Keeps the typefaces: the built-in ones, and those made from font data, which also serve as each other's fallback.
#pragma once

#include "gui/text/font_face.h"

// Loads the fonts embedded in the driver, once. Drawing or measuring in the default typeface does so by itself.
void LoadBuiltInFonts();

// The typeface of a TrueType font, appended to the fallback list for as long as it lives; null when the stream holds no
// font. Draw with it through `paint.font.typeface = face->UniqueId()`. The stream's bytes must outlive the face.
Ref<FontFace> CreateTypefaceFromStream(const Ref<gfx::Stream>& stream);

// Asks that face first for a character that the drawing typeface lacks, ahead of the other fallbacks, which keep their
// order; kDefaultTypeface puts them all back in the order in which they were made. Drawn glyphs are forgotten.
void PreferFallback(gfx::TypefaceId first);
