/*
 * Keeps a character and an attribute for each cell, row by row, and paints the screen from them.
 * Changes go to the arrays first and then to the display, so the text is kept even when no display
 * is attached. Because a cell can be redrawn from the arrays at any time, the cursor is merely
 * painted over a cell and is removed by drawing that cell again.
 */
#include "virtual-board/console/text_grid.h"

#include <algorithm>

#include "virtual-board/console/glyphs.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// The sixteen console colours, as 0xRRGGBB.
constexpr uint32_t kPalette[] = {0x000000, 0x16325C, 0x2E8B57, 0x1F8A99, 0xA8323A, 0x7D4A9E, 0xA8762A, 0xB4BCC8,
                                 0x4A5260, 0x5A9BF0, 0x5FD68F, 0x5FD4E0, 0xF0666E, 0xC48AF0, 0xF2D15C, 0xFFFFFF};
// Pixel rows 16 and 17 of the 19 in a cell.
constexpr size_t kCursorTop = kCellHeight - 3, kCursorHeight = 2;

// In little-endian memory 0xRRGGBB lies as blue, green, red, zero, which is the field order of a
// Blt pixel.
Pixel Foreground(uint8_t attribute) { return __builtin_bit_cast(Pixel, kPalette[attribute & 0xF]); }
// Bits 4 to 6, so only the first eight colours can be a background: 0x1F is colour 15 on colour 1.
Pixel Background(uint8_t attribute) { return Foreground(attribute >> 4 & 7); }

}  // namespace

// A cell's index depends on the column count, so the old contents no longer line up after this.
void TextGrid::Resize(size_t columns, size_t rows) {
  columns_ = columns;
  rows_ = rows;
  Log(u"text screen %dx%d at 0x%lX", columns, rows, characters_);  // where tools/vm reads the text
}

void TextGrid::Clear(uint8_t attribute) {
  Blank(0, columns_ * rows_, attribute);
  if (display_)
    Fill({}, display_->Mode->Info->HorizontalResolution, display_->Mode->Info->VerticalResolution, attribute);
}

void TextGrid::ScrollUp(uint8_t attribute) {
  const size_t kept = columns_ * (rows_ - 1);
  // The ranges overlap, which a forward copy allows because the target comes first. With 80 x 25,
  // cells 80 to 1999 move to 0 to 1919, and the last 80 are blanked.
  std::copy_n(characters_ + columns_, kept, characters_);
  std::copy_n(attributes_ + columns_, kept, attributes_);
  Blank(kept, columns_, attribute);
  // CellOrigin and Fill read the display without a check of their own.
  if (!display_) return;
  const Point top = CellOrigin(0, 0);
  IgnoreStatus(display_->Blt(display_, nullptr, EfiBltVideoToVideo, top.x, top.y + kCellHeight, top.x, top.y,
                             columns_ * kCellWidth, (rows_ - 1) * kCellHeight, 0),
               "the screen shows what it can");
  Fill(CellOrigin(0, rows_ - 1), columns_ * kCellWidth, kCellHeight, attribute);
}

void TextGrid::Put(size_t column, size_t row, CHAR16 character, uint8_t attribute) {
  const size_t cell = row * columns_ + column;
  // A wide glyph also blanks the cell to its right, but not past the row's end: in column 99 of
  // 100 the count is 1, and the next row keeps its first cell.
  Blank(cell, std::min<size_t>(FindGlyph(character).cells, columns_ - column), attribute);
  characters_[cell] = character;
  Draw(column, row);
}

void TextGrid::Draw(size_t column, size_t row, bool withCursor) {
  if (!display_) return;
  const size_t cell = row * columns_ + column;
  const Glyph& glyph = FindGlyph(characters_[cell]);
  const Pixel colours[] = {Background(attributes_[cell]), Foreground(attributes_[cell])};
  const size_t width = glyph.cells * kCellWidth;
  // Room for a glyph of two cells. The rows are packed at the glyph's real width, since a Blt
  // delta of 0 means that rows follow each other without a gap.
  Pixel pixels[kCellHeight * 2 * kCellWidth];
  for (size_t y = 0; y < kCellHeight; ++y) {
    const bool inCursor = withCursor && y >= kCursorTop && y < kCursorTop + kCursorHeight;
    for (size_t x = 0; x < width; ++x) pixels[y * width + x] = colours[inCursor || (glyph.rows[y] >> x & 1)];
  }
  const Point origin = CellOrigin(column, row);
  IgnoreStatus(display_->Blt(display_, pixels, EfiBltBufferToVideo, 0, 0, origin.x, origin.y, width, kCellHeight, 0),
               "the screen shows what it can");
}

TextGrid::Point TextGrid::CellOrigin(size_t column, size_t row) const {
  // Unsigned subtraction would wrap if the grid were larger than the screen, so the margin is then
  // 0. On 1024 pixels, 100 columns take 800 and leave 112 on the left; column 3 starts at 136.
  const auto margin = [](size_t screen, size_t grid) { return screen > grid ? (screen - grid) / 2 : 0; };
  const auto& screen = *display_->Mode->Info;
  return {margin(screen.HorizontalResolution, columns_ * kCellWidth) + column * kCellWidth,
          margin(screen.VerticalResolution, rows_ * kCellHeight) + row * kCellHeight};
}

void TextGrid::Fill(Point corner, size_t width, size_t height, uint8_t attribute) {
  Pixel colour = Background(attribute);
  IgnoreStatus(display_->Blt(display_, &colour, EfiBltVideoFill, 0, 0, corner.x, corner.y, width, height, 0),
               "the screen shows what it can");
}

// Changes the arrays alone; the callers do the painting.
void TextGrid::Blank(size_t firstCell, size_t count, uint8_t attribute) {
  std::fill_n(characters_ + firstCell, count, u' ');
  std::fill_n(attributes_ + firstCell, count, attribute);
}

}  // namespace vboard
