// TrueType fonts, read by FreeType.
#pragma once

#include <memory>

#include "gfx/font/typeface.h"
#include "gfx/raster/mask.h"

namespace gfx {

using GlyphId = uint32_t;
inline constexpr GlyphId kMissingGlyph = 0;

// Reads all of `buffer` from `offset` on and answers its size, or answers 0.
size_t ReadFontStream(Stream& stream, size_t offset, std::span<uint8_t> buffer);

// Sizes are pixels per em. Outlines are never hinted.
class FontFile : public PoolObject {
 public:
  // Null without memory, or when the stream holds no scalable font. It is read under the library guard, so it must not
  // need the firmware's services.
  static std::unique_ptr<FontFile> Open(Ref<Stream> stream);
  ~FontFile();

  bool HasFamilyName() const;
  FontStyle Style() const;
  bool IsFixedWidth() const;
  FontMetrics Metrics(float size) const;

  GlyphId GlyphFor(char32_t character) const;
  // In whole pixels; nothing on failure.
  std::optional<int> Advance(GlyphId glyph, float size);
  // The glyph with its origin at (0, 0), then transformed. A blank one gives an empty mask.
  [[nodiscard]] bool Render(GlyphId glyph, float size, const Matrix& matrix, Mask& mask);

 private:
  struct Engine;

  explicit FontFile(std::unique_ptr<Engine>&& engine);

  std::unique_ptr<Engine> engine_;
};

}  // namespace gfx
