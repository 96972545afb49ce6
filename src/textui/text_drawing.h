// Drawing into ActiveScreen. Everything is clipped to the screen, so positions may lie outside it. No function marks
// rows dirty or flushes.
//
// A text may hold colour escapes, ESC [ intensity ; foreground ; background m with the ANSI codes 0-1, 30-37 and 40-47.
// They take no room, and neither do the codes that switch between wide and narrow glyphs.
#pragma once

#include <string_view>

#include "platform/efi/base.h"

// As the attribute of a text: its cells keep the colours that they have.
inline constexpr uint8_t kKeepAttributes = 0;

enum class TextAlignment : uint8_t { Centre = 0, Left = 1, Right = 2 };

void DrawTextAt(UINTN column, UINTN row, const CHAR16* text, uint8_t attribute);
void DrawTextAt(UINTN column, UINTN row, CHAR16 character, uint8_t attribute);
// For a piece of a terminated text. Gives the column behind it.
UINTN DrawTextAt(UINTN column, UINTN row, std::u16string_view text, uint8_t attribute);
// `right` is exclusive. A centred text that is too long is cut; a right-aligned one is not drawn.
void DrawAlignedText(UINTN left, UINTN right, UINTN row, TextAlignment alignment, const CHAR16* text,
                     uint8_t attribute);
void DrawWrappedText(UINTN column, UINTN row, UINTN width, UINTN maxLines, const CHAR16* text, uint8_t attribute);
// Bright white on black.
void PutScreenCell(CHAR16 character, UINTN cell);

// Blanks a rectangle, but never the screen's last row or last column.
void FillTextArea(UINTN column, UINTN row, UINTN width, UINTN height, uint8_t attribute);
// A single-line frame in the colours that its cells have.
void DrawBoxBorder(UINTN column, UINTN row, UINTN width, UINTN height);
// One row of a frame. With `between` 0, what lies between its ends stays.
void DrawBorderRow(UINTN column, UINTN row, UINTN width, CHAR16 left, CHAR16 between, CHAR16 right);
void DrawWindowBox(UINTN column, UINTN row, UINTN width, UINTN height, uint8_t attribute, bool border, bool shadow);

// Where a box starts when it is centred; 0 for one that is larger than the screen.
UINTN CentredRow(UINTN height);
UINTN CentredColumn(UINTN width);
