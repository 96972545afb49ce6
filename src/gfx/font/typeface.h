#pragma once

#include "gfx/font/font.h"
#include "gfx/stream.h"

namespace gfx {

// Bit 0 is bold, bit 1 italic.
enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldItalic };

// A TrueType font. The font provider (gui/text/font_provider.h) makes and keeps them.
class Typeface : public RefCounted {
 public:
  TypefaceId UniqueId() const { return id_; }
  FontStyle Style() const { return style_; }
  bool IsFixedWidth() const { return fixedWidth_; }

  // The font's data, rewound; null when there is none.
  virtual Ref<Stream> OpenStream() { return nullptr; }

 protected:
  // A typeface that comes or goes can change what any character falls back to, so both drop the cached glyphs.
  Typeface(FontStyle style, bool fixedWidth);
  ~Typeface() override;

 private:
  TypefaceId id_;
  FontStyle style_;
  bool fixedWidth_;
};

}  // namespace gfx
