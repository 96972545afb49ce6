#include "gui/text/font_face.h"

#include "gfx/font/font_file.h"
#include "gui/files/path_text.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

struct FamilyName {
  Vector<char> name;  // in lower case
  FontFamily* family;

  std::string_view View() const { return {name.data(), name.size()}; }
};

constinit FontFamily* gFamilies = nullptr;    // newest first
constinit Global<Vector<FamilyName>> gNames;  // sorted

FontFace*& SlotOf(FontFamily& family, gfx::FontStyle style) { return family.faces[static_cast<size_t>(style)]; }

FontFamily* FoundFamily() {
  auto* family = new FontFamily;
  if (family) family->next = std::exchange(gFamilies, family);
  return family;
}

void DissolveFamily(FontFamily* family) {
  RemoveFaceNames(*family);
  FontFamily** link = &gFamilies;
  while (*link != family) link = &(*link)->next;
  *link = family->next;
  delete family;
}

bool SortsBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerCase(x) < LowerCase(y); });
}

FamilyName* PlaceOfName(std::string_view name) {
  return std::partition_point(gNames->begin(), gNames->end(),
                              [name](const FamilyName& row) { return SortsBefore(row.View(), name); });
}

}  // namespace

FontFace::FontFace(gfx::FontStyle style, bool local, const FontFace* familyMember, bool fixedWidth)
    : Typeface(style, fixedWidth), local_(local) {
  FontFamily* family = familyMember ? familyMember->Family() : FoundFamily();
  if (family) SlotOf(*family, style) = this;
}

FontFace::~FontFace() {
  FontFamily* family = Family();
  if (!family) return;
  SlotOf(*family, Style()) = nullptr;
  if (!FindBestFace(*family)) DissolveFamily(family);
}

std::unique_ptr<gfx::FontFile> FontFace::TakeOpenFile() { return std::move(openFile_); }

void FontFace::KeepOpenFile(std::unique_ptr<gfx::FontFile> file) { openFile_ = std::move(file); }

FontFamily* FontFace::Family() const {
  FontFamily* family = gFamilies;
  while (family && SlotOf(*family, Style()) != this) family = family->next;
  return family;
}

FontFace* FindBestFace(const FontFamily& family) {
  using gfx::FontStyle;
  constexpr FontStyle kByPreference[] = {FontStyle::Normal, FontStyle::Italic, FontStyle::Bold, FontStyle::BoldItalic};
  for (const gfx::FontStyle style : kByPreference)
    if (FontFace* face = family.faces[static_cast<size_t>(style)]) return face;
  return nullptr;
}

FontFace* FindFaceByUniqueId(gfx::TypefaceId id) {
  for (const FontFamily* family = gFamilies; family; family = family->next)
    for (FontFace* face : family->faces)
      if (face && face->UniqueId() == id) return face;
  return nullptr;
}

bool AddFamilyName(std::string_view name, FontFamily& family) {
  if (FindFamilyByName(name)) return true;
  FamilyName row{{}, &family};
  if (!row.name.Assign(name)) return false;
  std::transform(row.name.begin(), row.name.end(), row.name.begin(), LowerCase);
  return gNames->Insert(PlaceOfName(name) - gNames->begin(), std::move(row));
}

FontFamily* FindFamilyByName(std::string_view name) {
  const FamilyName* row = PlaceOfName(name);
  return row != gNames->end() && !SortsBefore(name, row->View()) ? row->family : nullptr;
}

void RemoveFaceNames(const FontFamily& family) {
  gNames->RemoveIf([&family](const FamilyName& row) { return row.family == &family; });
}
