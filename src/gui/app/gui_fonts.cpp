#include "gui/app/gui_fonts.h"

#include <string_view>

#include "forms/strings/hii_strings.h"
#include "gui/text/font_provider.h"
#include "lib/firmware_file.h"
#include "lib/status_codes.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

struct FontRecord {
  EFI_GUID file;
  PagedSection data;  // before the face, which reads it until it is destroyed
  Ref<FontFace> face;
};

constinit Global<Vector<FontRecord>> gFonts;
constinit bool gJapaneseFirst = false;

void LoadFont(const EFI_GUID& file) {
  FontRecord font{file, PagedSection::Read(file)};
  if (font.data.Bytes().empty()) return;
  font.face = CreateTypefaceFromStream(MakeRef<gfx::MemoryStream>(font.data.Bytes()));
  if (font.face) LogIfOutOfMemory(gFonts->Append(std::move(font)), u"Keeping a font");
}

const FontRecord* FindFont(const EFI_GUID& file) {
  for (const FontRecord& font : *gFonts) {
    if (font.file == file) return &font;
  }
  return nullptr;
}

void FollowLanguage() {
  const bool japanese = std::string_view(CurrentLanguage) == "ja-JP";
  if (japanese == gJapaneseFirst) return;
  gJapaneseFirst = japanese;
  const FontRecord* font = FindFont(kJapaneseFontFile);
  PreferFallback(japanese && font ? font->face->UniqueId() : gfx::kDefaultTypeface);
}

}  // namespace

void LoadGuiFonts() {
  ReleaseGuiFonts();
  for (const EFI_GUID& file : kGuiFontFiles) LoadFont(file);
  gJapaneseFirst = false;
  FollowLanguage();
}

void ReleaseGuiFonts() { gFonts->Clear(); }

gfx::TypefaceId FindGuiTypeface(const EFI_GUID* file) {
  FollowLanguage();
  if (const FontRecord* font = file ? FindFont(*file) : nullptr) return font->face->UniqueId();
  return gFonts->empty() ? gfx::kDefaultTypeface : gFonts->front().face->UniqueId();
}
