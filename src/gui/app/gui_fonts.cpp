#include "gui/app/gui_fonts.h"

#include "gui/text/font_provider.h"
#include "lib/firmware_file.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

struct FontRecord {
  EFI_GUID file;
  FirmwareSection data;  // before the face, which reads it until it is destroyed
  Ref<FontFace> face;
};

constinit Global<Vector<FontRecord>> gFonts;

void LoadFont(const EFI_GUID& file) {
  FontRecord font{file, ReadFvRawSection(file)};
  if (font.data.Bytes().empty()) return;
  font.face = CreateTypefaceFromStream(MakeRef<gfx::MemoryStream>(font.data.Bytes()));
  if (font.face) (void)gFonts->Append(std::move(font));
}

}  // namespace

void LoadGuiFonts() {
  ReleaseGuiFonts();
  for (const EFI_GUID& file : kGuiFontFiles) LoadFont(file);
}

void ReleaseGuiFonts() { gFonts->Clear(); }

gfx::TypefaceId FindGuiTypeface(const EFI_GUID* file) {
  for (const FontRecord& font : *gFonts) {
    if (file && font.file == *file) return font.face->UniqueId();
  }
  return gFonts->empty() ? gfx::kDefaultTypeface : gFonts->front().face->UniqueId();
}
