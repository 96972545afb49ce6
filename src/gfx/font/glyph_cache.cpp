#include "gfx/font/glyph_cache.h"

#include <array>
#include <bit>

#include "gfx/font/font_file.h"
#include "gfx/font/font_provider_calls.h"
#include "gfx/raster/rasterizer.h"
#include "platform/hash_table.h"

namespace gfx {
namespace {

constexpr size_t kBudget = 2 << 20;
constexpr size_t kBookkeepingPerGlyph = 256;

struct GlyphKey {
  TypefaceId typeface;
  float size;
  char32_t character;
  uint16_t blurRadius;
  uint16_t blurStyle;
};
static_assert(sizeof(GlyphKey) == 16, "padding would take part in the comparison");

struct Glyph : PoolObject {
  FontFile* file = nullptr;
  GlyphId id = kMissingGlyph;
  int advance = 0;
  std::optional<Mask> mask;  // made when it is first drawn
};

constinit HashTable<FontFile> gFiles;
constinit HashTable<Glyph> gGlyphs;
constinit size_t gSpent = 0;
constinit uint32_t gFontGeneration = 0;

// Text is measured and drawn a glyph at a time, over and over from the same few dozen characters: a glyph that was
// looked up lately is found here before the table is asked.
struct RecentGlyph {
  GlyphKey key;
  Glyph* glyph;
};
constexpr size_t kRecentGlyphs = 64;
constinit std::array<RecentGlyph, kRecentGlyphs> gRecent{};

using KeyWords = std::array<uint64_t, sizeof(GlyphKey) / sizeof(uint64_t)>;

// The same character in another face or blur lands on another slot.
constexpr uint32_t kTypefaceSpread = 7, kBlurSpread = 13;

RecentGlyph& RecentSlot(const GlyphKey& key) {
  return gRecent[(key.character ^ key.typeface * kTypefaceSpread ^ key.blurRadius * kBlurSpread) % kRecentGlyphs];
}

bool SameKey(const GlyphKey& a, const GlyphKey& b) { return std::bit_cast<KeyWords>(a) == std::bit_cast<KeyWords>(b); }

void DropGlyphs() {
  gRecent.fill({});
  gGlyphs.Clear();
  gSpent = 0;
}

FontFile* OpenFile(TypefaceId id) {
  if (FontFile* file = gFiles.Find(BytesOf(id))) return file;
  Typeface* typeface = font_host::FindTypeface(id);
  if (!typeface) return nullptr;
  std::unique_ptr<FontFile> file = typeface->TakeOpenFile();
  return gFiles.Put(BytesOf(id), file ? std::move(file) : FontFile::Open(typeface->OpenStream()));
}

// Asking for the default can load it, which purges the cache: so this comes before anything is taken from there.
TypefaceId Resolve(TypefaceId id) {
  const TypefaceId standard = font_host::DefaultTypefaceId();
  return font_host::FindTypeface(id) ? id : standard;
}

// The typeface itself, the fallback list, the default; and then the typeface's own missing-glyph box.
// False when a font could not be opened, so that a moment without memory leaves no box in the cache.
bool ChooseFile(TypefaceId own, char32_t character, Glyph& glyph) {
  const auto settles = [&](TypefaceId id) {
    glyph.file = OpenFile(id);
    return !glyph.file || (glyph.id = glyph.file->GlyphFor(character)) != kMissingGlyph;
  };
  const std::span<const TypefaceId> fallbacks = font_host::FallbackTypefaces();
  if (!settles(own) && std::none_of(fallbacks.begin(), fallbacks.end(), settles) && !settles(Resolve(kDefaultTypeface)))
    settles(own);
  return glyph.file != nullptr;
}

std::unique_ptr<Glyph> LoadGlyph(const Font& font, char32_t character) {
  std::unique_ptr<Glyph> glyph{new Glyph};
  if (!glyph || !ChooseFile(Resolve(font.typeface), character, *glyph)) return nullptr;
  const std::optional<int> advance = glyph->file->Advance(glyph->id, font.size);
  if (!advance) return nullptr;
  glyph->advance = *advance;
  return glyph;
}

// HII strings may hold these switches between narrow, wide and unbreakable text. They take no room.
bool IsDirective(char32_t character) { return character >= U'\uFFF0' && character <= U'\uFFF2'; }

Glyph* FindGlyph(const Font& font, char32_t character, const Blur& blur = {}) {
  if (IsDirective(character)) return nullptr;
  character = std::max(character, U' ');  // control characters are blanks, not boxes
  const GlyphKey key{font.typeface, font.size, character, static_cast<uint16_t>(BlurMargin(blur)),
                     static_cast<uint16_t>(blur.style)};
  RecentGlyph& recent = RecentSlot(key);
  if (recent.glyph && SameKey(recent.key, key)) return recent.glyph;
  Glyph* glyph = gGlyphs.Find(BytesOf(key));
  if (!glyph) {
    if (gSpent > kBudget) DropGlyphs();
    gSpent += kBookkeepingPerGlyph;
    glyph = gGlyphs.Put(BytesOf(key), LoadGlyph(font, character));
  }
  if (glyph) recent = {key, glyph};
  return glyph;
}

std::optional<Mask> Render(const Glyph& glyph, float size, const Blur& blur, const Matrix& matrix) {
  Mask sharp;
  if (!glyph.file->Render(glyph.id, size, matrix, sharp)) return std::nullopt;
  if (blur.radius <= 0 || sharp.Size() == 0) return sharp;
  Mask soft = Blurred(sharp, blur);
  if (soft.Size() == 0) return std::nullopt;
  return soft;
}

}  // namespace

FontMetrics Font::Metrics() const {
  const FontFile* file = OpenFile(Resolve(typeface));
  return file ? file->Metrics(size) : FontMetrics{};
}

int Font::Advance(char32_t character) const {
  const Glyph* glyph = FindGlyph(*this, character);
  return glyph ? glyph->advance : 0;
}

bool Font::HasGlyph(char32_t character) const {
  const Glyph* glyph = FindGlyph(*this, character);
  return glyph ? glyph->id != kMissingGlyph : IsDirective(character);
}

const Mask* GlyphMask(const Font& font, char32_t character, const Blur& blur) {
  Glyph* glyph = FindGlyph(font, character, blur);
  if (!glyph) return nullptr;
  if (!glyph->mask) {
    glyph->mask = Render(*glyph, font.size, blur, {});
    if (!glyph->mask) return nullptr;
    gSpent += glyph->mask->Size();
  }
  return &*glyph->mask;
}

Mask TransformedGlyphMask(const Font& font, char32_t character, const Blur& blur, const Matrix& matrix) {
  const Glyph* glyph = FindGlyph(font, character);
  return glyph ? Render(*glyph, font.size, blur, matrix).value_or(Mask{}) : Mask{};
}

void PurgeGlyphCache() {
  DropGlyphs();
  gFiles.Clear();
  ++gFontGeneration;
}

uint32_t FontGeneration() { return gFontGeneration; }

}  // namespace gfx
