#include "gui/text/font_provider.h"

#include <algorithm>

#include "gfx/font/font_file.h"
#include "gfx/font/font_provider_calls.h"
#include "gfx/font/glyph_cache.h"
#include "gui/files/file_stream.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

using Names = std::span<const std::string_view>;

constexpr std::string_view kSansNames[] = {"sans-serif", "arial", "helvetica", "tahoma", "verdana"};
constexpr std::string_view kSerifNames[] = {"serif",       "times", "times new roman", "palatino", "georgia",
                                            "baskerville", "goudy", "fantasy",         "cursive",  "ITC Stone Serif"};
constexpr std::string_view kMonoNames[] = {"monospace", "courier", "courier new", "monaco"};

struct BuiltInFont {
  const char* file;
  Names names;  // none: the face joins the family of the row before
};

// A file that the driver was built without is passed over.
constexpr BuiltInFont kBuiltInFonts[] = {
    {"DroidSans.ttf", kSansNames}, {"DroidSans-Bold.ttf", {}},    {"DroidSerif-Regular.ttf", kSerifNames},
    {"DroidSerif-Bold.ttf", {}},   {"DroidSerif-Italic.ttf", {}}, {"DroidSansMono.ttf", kMonoNames},
};

constinit Global<Vector<Ref<FontFace>>> gBuiltInFaces;
constinit const FontFace* gDefaultFace = nullptr;
constinit Global<Vector<gfx::TypefaceId>> gFallbacks;  // the stream faces, oldest first

class FileFontFace final : public FontFace {
 public:
  FileFontFace(const gfx::FontFile& font, const FontFace* familyMember, const char* path)
      : FontFace(font.Style(), true, familyMember, font.IsFixedWidth()), path_(path) {}

  Ref<gfx::Stream> OpenStream() override { return FileStream::Open(path_); }
  const char* FilePath() const override { return path_; }
  const char* UniqueString() const override {
    const size_t slash = std::string_view(path_).rfind('/');
    return slash == std::string_view::npos ? nullptr : path_ + slash + 1;
  }

 private:
  const char* path_;
};

class StreamFontFace final : public FontFace {
 public:
  StreamFontFace(const gfx::FontFile& font, const Ref<gfx::Stream>& stream)
      : FontFace(font.Style(), false, nullptr, font.IsFixedWidth()), stream_(stream) {}

  Ref<gfx::Stream> OpenStream() override { return stream_->Rewind() ? stream_ : nullptr; }

 private:
  ~StreamFontFace() override {
    gFallbacks->Remove(UniqueId());
    if (gFallbacks->empty()) gFallbacks->Clear();
  }

  Ref<gfx::Stream> stream_;
};

// Null when the row gives no face.
const FontFace* LoadBuiltInFont(const BuiltInFont& row, const FontFace* previous) {
  std::unique_ptr<gfx::FontFile> font = gfx::FontFile::Open(FileStream::Open(row.file));
  if (!font) return nullptr;
  const auto face = Ref<FontFace>::Adopt(new FileFontFace(*font, row.names.empty() ? previous : nullptr, row.file));
  if (!face || !face->Family()) return nullptr;
  face->KeepOpenFile(std::move(font));
  for (const std::string_view name : row.names)
    if (!AddFamilyName(name, *face->Family())) return nullptr;
  return gBuiltInFaces->Append(face) ? face.get() : nullptr;
}

}  // namespace

void LoadBuiltInFonts() {
  if (gDefaultFace) return;
  gBuiltInFaces->Clear();  // what an attempt without enough memory left
  const FontFace* previous = nullptr;
  for (const BuiltInFont& row : kBuiltInFonts) previous = LoadBuiltInFont(row, previous);
  if (const FontFamily* family = FindFamilyByName(kSansNames[0])) gDefaultFace = FindBestFace(*family);
}

Ref<FontFace> CreateTypefaceFromStream(const Ref<gfx::Stream>& stream) {
  std::unique_ptr<gfx::FontFile> font = gfx::FontFile::Open(stream);
  if (!font || !font->HasFamilyName()) return nullptr;
  const auto face = Ref<FontFace>::Adopt(new StreamFontFace(*font, stream));
  if (!face || !face->Family() || !gFallbacks->Append(face->UniqueId())) return nullptr;
  face->KeepOpenFile(std::move(font));
  return face;
}

void PreferFallback(gfx::TypefaceId first) {
  Vector<gfx::TypefaceId>& fallbacks = *gFallbacks;
  std::sort(fallbacks.begin(), fallbacks.end());  // ids grow with each face
  if (gfx::TypefaceId* found = std::find(fallbacks.begin(), fallbacks.end(), first); found != fallbacks.end())
    std::rotate(fallbacks.begin(), found, found + 1);
  gfx::PurgeGlyphCache();
}

namespace gfx::font_host {

TypefaceId DefaultTypefaceId() {
  LoadBuiltInFonts();
  return gDefaultFace ? gDefaultFace->UniqueId() : kDefaultTypeface;
}

Typeface* FindTypeface(TypefaceId id) { return FindFaceByUniqueId(id); }

std::span<const TypefaceId> FallbackTypefaces() { return *gFallbacks; }

}  // namespace gfx::font_host
