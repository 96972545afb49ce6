// Character cells, and their picture in the middle of the screen.
#pragma once

#include "platform/efi/graphics.h"

namespace vboard {

class TextGrid {
 public:
  static constexpr size_t kMostColumns = 128, kMostRows = 40;

  void Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* display) { display_ = display; }
  // Clear must follow.
  void Resize(size_t columns, size_t rows);

  size_t Columns() const { return columns_; }
  size_t Rows() const { return rows_; }

  // The margins around the grid too.
  void Clear(uint8_t attribute);
  void ScrollUp(uint8_t attribute);
  void Put(size_t column, size_t row, CHAR16 character, uint8_t attribute);
  void Draw(size_t column, size_t row, bool withCursor = false);

 private:
  struct Point {
    size_t x, y;
  };

  Point CellOrigin(size_t column, size_t row) const;
  void Fill(Point corner, size_t width, size_t height, uint8_t attribute);
  void Blank(size_t firstCell, size_t count, uint8_t attribute);

  EFI_GRAPHICS_OUTPUT_PROTOCOL* display_ = nullptr;
  size_t columns_ = 0, rows_ = 0;
  CHAR16 characters_[kMostColumns * kMostRows] = {};
  uint8_t attributes_[kMostColumns * kMostRows] = {};
};

}  // namespace vboard
