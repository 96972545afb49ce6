/*
 * Opens TrueType fonts with FreeType and gives their metrics, advances and glyph masks. A FontFile
 * works through its Engine, which holds the stream, the FreeType library and the face. Rendering
 * is two steps around one shared glyph slot: Place leaves the transformed outline there and
 * answers its bounds, and RenderPlaced draws that outline into a mask allocated with them. Loading
 * another glyph in between would replace the outline.
 */
#include "gfx/font/font_file.h"

#include <brotli/decode.h>
#include <freetype/freetype.h>
#include <freetype/ftmodapi.h>
#include <freetype/ftoutln.h>

#include <cstdlib>

#include "platform/library_call.h"

// Only these modules are linked: FT_Init_FreeType would bring in every font format.
extern "C" const FT_Module_Class tt_driver_class, sfnt_module_class, ft_smooth_renderer_class;

// The sfnt module calls the Brotli decoder only to unpack WOFF2 fonts. Ours are TrueType files of the board's volume,
// so the decoder and its dictionary, a twelfth of the image, would never run. The module gets this refusal instead,
// and reports a WOFF2 font as one that it cannot read.
extern "C" BrotliDecoderResult BrotliDecoderDecompress(size_t, const uint8_t*, size_t*, uint8_t*) {
  return BROTLI_DECODER_RESULT_ERROR;
}

namespace gfx {
namespace {

constexpr int kSubpixelBits = 6;  // FreeType's positions are 26.6 fixed point
constexpr int kSubpixels = 1 << kSubpixelBits;
constexpr float kFixedOne = 1 << 16;  // and its factors 16.16
constexpr int kMaxGlyphSide = 2048;

// The library keeps a pointer to this record, so it must outlive every Engine.
constinit FT_MemoryRec_ gMemory{
    .user = nullptr,
    .alloc = [](FT_Memory, long size) { return malloc(size); },
    .free = [](FT_Memory, void* block) { free(block); },
    .realloc = [](FT_Memory, long, long size, void* block) { return realloc(block, size); },
};

// A count of 0 is a seek, and 0 its success.
unsigned long ReadForFreeType(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  return ReadFontStream(*static_cast<Stream*>(stream->descriptor.pointer), offset, {buffer, count});
}

// Halves go up: 95 becomes 1 and 96 becomes 2, while -96 becomes -1.
int RoundToPixels(FT_Pos position) { return (position + kSubpixels / 2) >> kSubpixelBits; }

// FreeType's y grows upward.
void Transform(FT_Outline& outline, const Matrix& matrix) {
  // Turning the y axis round changes the sign of the two mixed factors and of the vertical shift;
  // xx and yy keep theirs.
  const FT_Matrix linear{Round(matrix.xx * kFixedOne), Round(-matrix.xy * kFixedOne), Round(-matrix.yx * kFixedOne),
                         Round(matrix.yy * kFixedOne)};
  FT_Outline_Transform(&outline, &linear);
  FT_Outline_Translate(&outline, Round(matrix.dx * kSubpixels), Round(-matrix.dy * kSubpixels));
}

std::optional<IntRect> PixelBounds(const FT_Outline& outline) {
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  // Checked before the edges are narrowed to int, and it also limits the size of the mask.
  for (const FT_Pos edge : {box.xMin, box.yMin, box.xMax, box.yMax})
    if (std::abs(edge) > kMaxGlyphSide * kSubpixels) return std::nullopt;
  const auto floor = [](FT_Pos position) { return static_cast<int>(position >> kSubpixelBits); };
  // Rounds outward, a ceiling being the negated floor of the negated value, and swaps top and
  // bottom for a y that grows downward. A box of x from -10 to 70 and y from -5 to 100 gives left
  // -1, top -2, right 2 and bottom 1.
  return IntRect{floor(box.xMin), floor(-box.yMax), -floor(-box.xMax), -floor(box.yMin)};
}

}  // namespace

// Each read starts again from the beginning of the stream, so it does not depend on where the last
// one ended. A partial read counts as a failure.
size_t ReadFontStream(Stream& stream, size_t offset, std::span<uint8_t> buffer) {
  if (buffer.empty() || !stream.Rewind() || stream.Skip(offset) != offset) return 0;
  return stream.Read(buffer) == buffer.size() ? buffer.size() : 0;
}

struct FontFile::Engine : PoolObject {
  Ref<Stream> stream;
  FT_StreamRec source{};
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int subpixelSize = 0;

  ~Engine() {
    const LibraryCall guard;
    // Closes the face as well. The stream and its record are members, so they are still alive
    // while this runs.
    if (library) FT_Done_Library(library);
  }

  bool Open() {
    const ByteView memory = stream->Memory();
    source.base = const_cast<uint8_t*>(memory.data());
    source.size = stream->Length();
    source.descriptor.pointer = stream.get();
    // Without a read function FreeType takes `base` as the whole file in memory.
    if (memory.empty()) source.read = ReadForFreeType;
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = &source;

    const LibraryCall guard;
    if (FT_New_Library(&gMemory, &library) != FT_Err_Ok) return false;
    for (const FT_Module_Class* module : {&tt_driver_class, &sfnt_module_class, &ft_smooth_renderer_class})
      if (FT_Add_Module(library, module) != FT_Err_Ok) return false;
    // Metrics divides by the units per em, so a font with 0 is refused here.
    return FT_Open_Face(library, &arguments, 0, &face) == FT_Err_Ok && FT_IS_SCALABLE(face) && face->units_per_EM != 0;
  }

  // Needs the guard.
  FT_GlyphSlot Load(GlyphId glyph, float size) {
    // 12 pixels are 768. Text at FreeType's default of 72 dots per inch has one pixel to the
    // point, so this passes as a character size below.
    const int wanted = Round(size * kSubpixels);
    if (wanted <= 0 || wanted > kMaxGlyphSide * kSubpixels) return nullptr;
    // The face keeps its size between glyphs, so it is set only on a change. A failure is
    // remembered as 0, which no wanted size equals, and the next call tries again.
    if (wanted != subpixelSize) subpixelSize = FT_Set_Char_Size(face, 0, wanted, 0, 0) == FT_Err_Ok ? wanted : 0;
    if (subpixelSize == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != FT_Err_Ok)
      return nullptr;
    return face->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? face->glyph : nullptr;
  }

  // Leaves the outline in the face's glyph slot, and answers the pixels that it touches.
  std::optional<IntRect> Place(GlyphId glyph, float size, const Matrix& matrix) {
    const LibraryCall guard;
    const FT_GlyphSlot slot = Load(glyph, size);
    if (!slot) return std::nullopt;
    // What rounding the advance adds or takes is shared between both sides, which keeps the spacing even.
    FT_Outline_Translate(&slot->outline, (RoundToPixels(slot->advance.x) * kSubpixels - slot->advance.x) / 2, 0);
    Transform(slot->outline, matrix);
    return PixelBounds(slot->outline);
  }

  bool RenderPlaced(Mask& mask) {
    const IntRect& bounds = mask.Bounds();
    FT_Bitmap target{};
    target.rows = bounds.Height();
    // A positive pitch puts the top row first in the buffer.
    target.width = target.pitch = bounds.Width();
    target.buffer = mask.At(bounds.left, bounds.top);
    target.pixel_mode = FT_PIXEL_MODE_GRAY;

    const LibraryCall guard;
    // Brings the lower left corner of the bounds to the origin, where FreeType's bitmap begins.
    // With left -1 and bottom 1 the outline moves 64 to the right and 64 up.
    FT_Outline_Translate(&face->glyph->outline, -bounds.left * kSubpixels, bounds.bottom * kSubpixels);
    return FT_Outline_Get_Bitmap(library, &face->glyph->outline, &target) == FT_Err_Ok;
  }
};

FontFile::FontFile(std::unique_ptr<Engine>&& engine) : engine_(std::move(engine)) {}

FontFile::~FontFile() = default;

std::unique_ptr<FontFile> FontFile::Open(Ref<Stream> stream) {
  if (!stream || stream->Length() == 0) return nullptr;
  std::unique_ptr<Engine> engine{new Engine};
  if (!engine) return nullptr;
  engine->stream = std::move(stream);
  return std::unique_ptr<FontFile>{engine->Open() ? new FontFile(std::move(engine)) : nullptr};
}

bool FontFile::HasFamilyName() const { return engine_->face->family_name != nullptr; }

FontStyle FontFile::Style() const {
  const bool italic = engine_->face->style_flags & FT_STYLE_FLAG_ITALIC;
  if (engine_->face->style_flags & FT_STYLE_FLAG_BOLD) return italic ? FontStyle::BoldItalic : FontStyle::Bold;
  return italic ? FontStyle::Italic : FontStyle::Normal;
}

bool FontFile::IsFixedWidth() const { return FT_IS_FIXED_WIDTH(engine_->face); }

FontMetrics FontFile::Metrics(float size) const {
  const FT_FaceRec& face = *engine_->face;
  const float scale = size / face.units_per_EM;
  // The descender is negative in the file. Of 1000 units per em, with an ascender of 800, a
  // descender of -200 and a height of 1100, 100 are left as leading; at size 20 that makes -16, 4
  // and 2 pixels.
  const int leading = std::max(face.height - face.ascender + face.descender, 0);
  return {-face.ascender * scale, -face.descender * scale, leading * scale};
}

GlyphId FontFile::GlyphFor(char32_t character) const {
  const LibraryCall guard;
  return FT_Get_Char_Index(engine_->face, character);
}

std::optional<int> FontFile::Advance(GlyphId glyph, float size) {
  const LibraryCall guard;
  const FT_GlyphSlot slot = engine_->Load(glyph, size);
  if (!slot) return std::nullopt;
  return std::clamp(RoundToPixels(slot->advance.x), 0, kMaxGlyphSide);
}

bool FontFile::Render(GlyphId glyph, float size, const Matrix& matrix, Mask& mask) {
  // Emptied first, so a failure in Place or a blank glyph leaves no earlier picture behind; the
  // result tells the two apart.
  mask = {};
  const std::optional<IntRect> bounds = engine_->Place(glyph, size, matrix);
  return bounds && (bounds->IsEmpty() || (mask.Allocate(*bounds) && engine_->RenderPlaced(mask)));
}

}  // namespace gfx
