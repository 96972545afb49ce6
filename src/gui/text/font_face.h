// Typefaces, and the families of up to four styles that they form.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "gfx/font/typeface.h"

class FontFace;

// Lives as long as it has a face.
struct FontFamily : PoolObject {
  FontFamily* next = nullptr;
  std::array<FontFace*, 4> faces{};  // by gfx::FontStyle
};

class FontFace : public gfx::Typeface {
 public:
  // Joins the family of `familyMember`, or founds one.
  FontFace(gfx::FontStyle style, bool local, const FontFace* familyMember, bool fixedWidth);

  // Null when there was no memory for it, and the face cannot be found by its id.
  FontFamily* Family() const;
  // Whether the face is one of the built-in table.
  bool IsLocal() const { return local_; }
  // For a face that comes from a file: the name after its last '/', and the whole name. Else null.
  virtual const char* UniqueString() const { return nullptr; }
  virtual const char* FilePath() const { return nullptr; }

  std::unique_ptr<gfx::FontFile> TakeOpenFile() override;
  // The file that the face was made from, for the glyph cache to take: opening and closing a font again costs more
  // than keeping it open.
  void KeepOpenFile(std::unique_ptr<gfx::FontFile> file);

 protected:
  ~FontFace() override;

 private:
  bool local_;
  std::unique_ptr<gfx::FontFile> openFile_;
};

// The normal face, else the italic one, else the first there is.
FontFace* FindBestFace(const FontFamily& family);
FontFace* FindFaceByUniqueId(gfx::TypefaceId id);

// Names are compared without regard to case. One that is taken keeps its family. False without memory.
bool AddFamilyName(std::string_view name, FontFamily& family);
FontFamily* FindFamilyByName(std::string_view name);
void RemoveFaceNames(const FontFamily& family);
