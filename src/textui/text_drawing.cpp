#include "textui/text_drawing.h"

#include <algorithm>

#include "platform/efi/console.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

constexpr uint8_t kShadowAttribute = EFI_TEXT_ATTR(EFI_BLACK, EFI_BLACK);

// False when the glyph does not fit on the screen.
bool PutGlyph(UINTN column, UINTN row, CHAR16 character, uint8_t attribute) {
  const UINTN width = GetGlyphColumns(character);
  if (!ActiveScreen || row >= TextRows || column >= TextColumns || width > TextColumns - column) return false;
  const UINTN cell = row * TextColumns + column;
  if (width == 0) return true;
  // Half a glyph cannot stay, and what a wide one covers must not come back when that is overwritten.
  if (column > 0 && IsWideGlyph(ActiveScreen->characters[cell - 1])) ActiveScreen->characters[cell - 1] = u' ';
  ActiveScreen->characters[cell + width - 1] = u' ';
  ActiveScreen->characters[cell] = character;
  if (attribute != kKeepAttributes) std::fill_n(ActiveScreen->attributes.begin() + cell, width, attribute);
  return true;
}

// How much of `length` from `start` on lies before `limit`.
UINTN ClipLength(UINTN start, UINTN length, UINTN limit) { return start < limit ? std::min(length, limit - start) : 0; }

}  // namespace

UINTN DrawTextAt(UINTN column, UINTN row, std::u16string_view text, uint8_t attribute) {
  uint8_t current = attribute;
  for (size_t index = 0; index < text.size(); ++index) {
    ColorEscape escape;
    if (const UINTN last = ParseColorEscape(&text[index], escape)) {
      current = escape.ApplyTo(attribute);
      index += last;
      continue;
    }
    if (!PutGlyph(column, row, text[index], current == kKeepAttributes ? attribute : current)) break;
    column += GetGlyphColumns(text[index]);
  }
  return column;
}

void DrawTextAt(UINTN column, UINTN row, const CHAR16* text, uint8_t attribute) {
  if (text) DrawTextAt(column, row, std::u16string_view(text), attribute);
}

void DrawTextAt(UINTN column, UINTN row, CHAR16 character, uint8_t attribute) {
  PutGlyph(column, row, character, attribute);
}

void DrawAlignedText(UINTN left, UINTN right, UINTN row, TextAlignment alignment, const CHAR16* text,
                     uint8_t attribute) {
  const UINTN width = GetTextColumns(text);
  const UINTN room = right > left ? right - left : 0;
  if (alignment == TextAlignment::Left) {
    DrawTextAt(left, row, text, attribute);
  } else if (alignment == TextAlignment::Right) {
    if (width < right && width <= room) DrawTextAt(right - width, row, text, attribute);
  } else if (width < room) {
    DrawTextAt(left + (room - width) / 2, row, text, attribute);
  } else {
    DrawTextAt(left, row, {text, GetCharsFittingColumns(text, room)}, attribute);
  }
}

void DrawWrappedText(UINTN column, UINTN row, UINTN width, UINTN maxLines, const CHAR16* text, uint8_t attribute) {
  uint16_t lineCount = 0;
  const auto wrapped = WrapTextToWidth(text, width, lineCount);
  const CHAR16* next = wrapped.get();
  for (UINTN index = 0; index < std::min<UINTN>(lineCount, maxLines); ++index) {
    const std::u16string_view line = FirstLineOf(next);
    DrawTextAt(column, row + index, line, attribute);
    next = SkipLineEnd(next + line.size());
  }
}

void PutScreenCell(CHAR16 character, UINTN cell) {
  PutGlyph(cell % TextColumns, cell / TextColumns, character, EFI_WHITE);
}

void FillTextArea(UINTN column, UINTN row, UINTN width, UINTN height, uint8_t attribute) {
  width = ClipLength(column, width, TextColumns - 1);
  height = ClipLength(row, height, TextRows - 1);
  if (!ActiveScreen || width == 0) return;
  for (UINTN line = row; line < row + height; ++line) {
    const UINTN cell = line * TextColumns + column;
    if (column > 0 && IsWideGlyph(ShadowScreen->characters[cell - 1])) ActiveScreen->characters[cell - 1] = u' ';
    ActiveScreen->BlankCells(cell, width, attribute);
  }
}

void DrawBorderRow(UINTN column, UINTN row, UINTN width, CHAR16 left, CHAR16 between, CHAR16 right) {
  PutGlyph(column, row, left, kKeepAttributes);
  for (UINTN offset = 1; between && offset + 1 < width; ++offset) {
    if (!PutGlyph(column + offset, row, between, kKeepAttributes)) break;
  }
  PutGlyph(column + width - 1, row, right, kKeepAttributes);
}

void DrawBoxBorder(UINTN column, UINTN row, UINTN width, UINTN height) {
  if (width == 0 || height == 0) return;
  DrawBorderRow(column, row, width, BOXDRAW_DOWN_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_DOWN_LEFT);
  for (UINTN offset = 1; offset < ClipLength(row, height - 1, TextRows); ++offset) {
    DrawBorderRow(column, row + offset, width, BOXDRAW_VERTICAL, CHAR_NULL, BOXDRAW_VERTICAL);
  }
  DrawBorderRow(column, row + height - 1, width, BOXDRAW_UP_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_UP_LEFT);
}

void DrawWindowBox(UINTN column, UINTN row, UINTN width, UINTN height, uint8_t attribute, bool border, bool shadow) {
  if (shadow) FillTextArea(column + 2, row + 1, width, height, kShadowAttribute);
  FillTextArea(column, row, width, height, attribute);
  if (border) DrawBoxBorder(column, row, width, height);
}

UINTN CentredRow(UINTN height) { return height < TextRows ? (TextRows - height) / 2 : 0; }

UINTN CentredColumn(UINTN width) { return width < TextColumns ? (TextColumns - width) / 2 : 0; }
