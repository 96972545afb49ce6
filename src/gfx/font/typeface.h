#pragma once

#include "gfx/font/font.h"
#include "gfx/stream.h"

namespace gfx {

class FontFile;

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
  // The file that was opened to make the typeface, if it is still open: the glyph cache takes it, rather than open the
  // font again. Null after the first call.
  virtual std::unique_ptr<FontFile> TakeOpenFile();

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
