/*
 * Implements the simple text output protocol on one TextGrid. gMode, which callers can read
 * through the protocol, holds the cursor and the attribute that the functions here work from,
 * while the grid holds the text. The cursor is not part of the text, so functions that move it or
 * write at it lift it first and let it return at the end. InstallTextOutput attaches the display
 * and sets a mode, which gives the grid its size, before the protocol is published.
 */
#include <string_view>

#include "lib/status_codes.h"
#include "platform/protocol.h"
#include "virtual-board/console/console.h"
#include "virtual-board/console/glyphs.h"
#include "virtual-board/console/text_grid.h"

namespace vboard {
namespace {

using Output = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

struct GridSize {
  UINTN columns, rows;
};

// The standard reserves mode 1 for 80 x 50, which the screen is too low for.
constexpr GridSize kModes[] = {{80, 25}, {}, {100, 31}, {TextGrid::kMostColumns, TextGrid::kMostRows}};
// 100 x 31 cells of 8 x 19 pixels take 800 x 589.
constexpr UINTN kStartMode = 2;
// This is 0x7F, so an accepted attribute fits the grid's eight bits and leaves bit 7 clear.
constexpr UINTN kLargestAttribute = EFI_TEXT_ATTR(EFI_WHITE, EFI_LIGHTGRAY);

constinit TextGrid gGrid;
EFI_SIMPLE_TEXT_OUTPUT_MODE gMode{std::size(kModes), 0, EFI_LIGHTGRAY, 0, 0, false};

// Takes the cursor off the screen for the rest of the scope, and puts it back wherever it is then.
class [[nodiscard]] CursorLifted {
 public:
  CursorLifted() { Draw(false); }
  ~CursorLifted() { Draw(true); }

 private:
  static void Draw(bool shown) {
    // Visibility and position are read afresh on both calls, so the cursor may move, appear or
    // vanish in between.
    if (gMode.CursorVisible) gGrid.Draw(gMode.CursorColumn, gMode.CursorRow, shown);
  }
};

void FeedLine() {
  // On the last row the cursor stays and the text moves up instead. The column is kept: a line
  // feed alone does not return to the left edge.
  if (gMode.CursorRow + 1u < gGrid.Rows()) {
    ++gMode.CursorRow;
  } else {
    gGrid.ScrollUp(gMode.Attribute);
  }
}

void PutGlyph(CHAR16 character) {
  gGrid.Put(gMode.CursorColumn, gMode.CursorRow, character, gMode.Attribute);
  gMode.CursorColumn += FindGlyph(character).cells;
  // Wraps as soon as the row is full, not at the next character, so the column is always inside
  // the grid when Put is called. Of 100 columns, a glyph in column 99 leaves the cursor at column
  // 0 of the next row.
  if (static_cast<size_t>(gMode.CursorColumn) < gGrid.Columns()) return;
  gMode.CursorColumn = 0;
  FeedLine();
}

// False for a character that is to be drawn.
bool ObeyControl(CHAR16 character) {
  if (character == CHAR_LINEFEED) {
    FeedLine();
  } else if (character == CHAR_CARRIAGE_RETURN) {
    gMode.CursorColumn = 0;
  } else if (character == CHAR_BACKSPACE) {
    // Moves without erasing, and stops at the left edge instead of going back a row.
    if (gMode.CursorColumn > 0) --gMode.CursorColumn;
  } else {
    return character == WIDE_CHAR || character == NARROW_CHAR;  // a glyph knows its own width
  }
  return true;
}

EFIAPI EFI_STATUS OutputString(Output*, const CHAR16* text) {
  // Lifted once for the whole string, not for each character.
  const CursorLifted cursor;
  EFI_STATUS status = EFI_SUCCESS;
  for (const CHAR16 character : std::u16string_view(text)) {
    if (ObeyControl(character)) continue;
    // Only a warning: the replacement is drawn and the rest of the string still follows.
    if (!FindGlyph(character).known) status = EFI_WARN_UNKNOWN_GLYPH;
    PutGlyph(character);
  }
  return status;
}

EFIAPI EFI_STATUS TestString(Output*, const CHAR16* text) {
  for (const CHAR16 character : std::u16string_view(text))
    if (character >= u' ' && !FindGlyph(character).known) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS ClearScreen(Output*) {
  // Clearing paints over the cursor, so it is not lifted. Lifting could even draw outside the
  // grid, since after SetMode the old position may lie beyond a smaller size.
  gGrid.Clear(gMode.Attribute);
  gMode.CursorColumn = gMode.CursorRow = 0;
  if (gMode.CursorVisible) gGrid.Draw(0, 0, true);
  return EFI_SUCCESS;
}

// The mode stays: the setup engine resets the console and goes on drawing in the size it had.
EFIAPI EFI_STATUS Reset(Output* self, BOOLEAN) {
  // Must come first, as ClearScreen fills with the current attribute.
  gMode.Attribute = EFI_LIGHTGRAY;
  return ClearScreen(self);
}

EFIAPI EFI_STATUS QueryMode(Output*, UINTN mode, UINTN* columns, UINTN* rows) {
  // The empty entry for mode 1 has zero columns and is refused like a number past the end.
  if (mode >= std::size(kModes) || kModes[mode].columns == 0) return EFI_UNSUPPORTED;
  *columns = kModes[mode].columns;
  *rows = kModes[mode].rows;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetMode(Output* self, UINTN mode) {
  GridSize size;
  // Nothing has changed yet when a mode is refused.
  if (EFI_ERROR(QueryMode(self, mode, &size.columns, &size.rows))) return EFI_UNSUPPORTED;
  gMode.Mode = static_cast<int32_t>(mode);
  gGrid.Resize(size.columns, size.rows);
  return ClearScreen(self);
}

EFIAPI EFI_STATUS SetAttribute(Output*, UINTN attribute) {
  if (attribute > kLargestAttribute) return EFI_UNSUPPORTED;
  gMode.Attribute = static_cast<int32_t>(attribute);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetCursorPosition(Output*, UINTN column, UINTN row) {
  // Compared at full width, before the values are narrowed to 32 bits.
  if (column >= gGrid.Columns() || row >= gGrid.Rows()) return EFI_UNSUPPORTED;
  const CursorLifted cursor;
  gMode.CursorColumn = static_cast<int32_t>(column);
  gMode.CursorRow = static_cast<int32_t>(row);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS EnableCursor(Output*, BOOLEAN visible) {
  // When the cursor is switched on, only the destructor draws; when it is switched off, only the
  // constructor does, and that wipes it.
  const CursorLifted cursor;
  gMode.CursorVisible = visible;
  return EFI_SUCCESS;
}

Output gOutput{Reset,        OutputString, TestString,        QueryMode,    SetMode,
               SetAttribute, ClearScreen,  SetCursorPosition, EnableCursor, &gMode};

}  // namespace

[[nodiscard]] EFI_STATUS InstallTextOutput(EFI_HANDLE& console, EFI_GRAPHICS_OUTPUT_PROTOCOL* display) {
  // Comes before SetMode, whose clearing paints the whole screen.
  gGrid.Attach(display);
  LogIfFailed(SetMode(&gOutput, kStartMode), u"SetMode");
  return InstallProtocol(console, &gOutput);
}

}  // namespace vboard
