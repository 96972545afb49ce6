#include "engine/post/post_messages.h"

#include <algorithm>

#include "platform/efi/console.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"

namespace {

// The text screen may have become smaller since the area was set up.
UINTN BottomRow() { return std::min(PostMessages.bottom, TextRows - 1); }
UINTN RightLimit() { return std::min(PostMessages.right, TextColumns); }
UINTN AreaWidth() { return RightLimit() - std::min(PostMessages.left, RightLimit()); }
UINTN FirstCellOf(UINTN row) { return row * TextColumns + PostMessages.left; }

void ScrollCursorIntoArea() {
  if (PostMessages.cursorRow <= BottomRow()) return;
  ScrollPostMessageArea();
  PostMessages.cursorRow = BottomRow();
}

// A text that a driver has put below the area goes on downward there.
void GoToNextRow() {
  PostMessages.cursorColumn = 0;
  if (PostMessages.cursorRow++ == BottomRow()) ScrollCursorIntoArea();
}

// What does not fit before column `limit` continues on the next row.
void WriteLine(std::u16string_view line, UINTN limit) {
  UINTN& column = PostMessages.cursorColumn;
  while (!line.empty()) {
    const UINTN fitting = GetCharsFittingColumns(line.data(), limit - std::min(column, limit));
    const UINTN length = std::clamp<UINTN>(fitting, column == 0 ? 1 : 0, line.size());
    column = DrawTextAt(column, PostMessages.cursorRow, {line.data(), length}, PostMessages.attribute);
    line.remove_prefix(length);
    if (!line.empty()) GoToNextRow();
  }
}

void WriteLines(const CHAR16* text, UINTN limit) {
  while (*text) {
    const std::u16string_view line = FirstLineOf(text);
    WriteLine(line, limit);
    text += line.size();
    if (*text == CHAR_LINEFEED) GoToNextRow();
    if (*text == CHAR_CARRIAGE_RETURN) PostMessages.cursorColumn = 0;
    if (*text) ++text;
  }
}

void ShowRowsUpTo(UINTN row) {
  if (!PostMessages.placed) return;
  MarkRowsDirty(std::min(PostMessages.top, row), row);
  FlushTextScreen();
}

void MoveAreaDown(UINTN rows) {
  const UINTN lastUsed = std::min(PostMessages.cursorRow, BottomRow());
  rows = std::min(rows, BottomRow() - lastUsed);
  if (rows == 0 || !ActiveScreen) return;
  for (UINTN end = lastUsed + 1; end > PostMessages.top; --end) {
    ActiveScreen->CopyCells(FirstCellOf(end - 1 + rows), *ActiveScreen, FirstCellOf(end - 1), AreaWidth());
    ActiveScreen->BlankCells(FirstCellOf(end - 1), AreaWidth());
  }
  PostMessages.top += rows;
  PostMessages.cursorRow += rows;
}

}  // namespace

[[nodiscard]] EFI_STATUS WritePostMessage(const CHAR16* text, bool newLine) {
  if (newLine && PostMessages.cursorRow > BottomRow()) {
    ScrollCursorIntoArea();
    PostMessages.cursorColumn = PostMessages.left;
  }
  if (text) WriteLines(text, newLine ? RightLimit() : TextColumns);
  const UINTN lastRow = PostMessages.cursorRow;
  if (newLine) {
    PostMessages.cursorColumn = PostMessages.left;
    PostMessages.cursorRow = std::min(lastRow + 1, TextRows);
  } else {
    ScrollCursorIntoArea();
  }
  ShowRowsUpTo(lastRow);
  return EFI_SUCCESS;
}

void ScrollPostMessageArea() {
  if (PostMessages.top >= BottomRow() || !ActiveScreen) return;
  for (UINTN row = PostMessages.top; row < BottomRow(); ++row) {
    ActiveScreen->CopyCells(FirstCellOf(row), *ActiveScreen, FirstCellOf(row + 1), AreaWidth());
  }
  std::fill_n(ActiveScreen->characters.begin() + FirstCellOf(BottomRow()), AreaWidth(), u' ');
}

void InitPostMessageArea(UINTN top) {
  if (!PostMessages.placed) {
    PostMessages.bottom = BottomRow();
    PostMessages.right = RightLimit();
    if (top > PostMessages.top) MoveAreaDown(top - PostMessages.top);
    PostMessages.placed = true;
  }
  ShowRowsUpTo(PostMessages.cursorRow);
}

void CompactTextScreen(UINTN columns) {
  if (columns >= TextColumns || !ActiveScreen) return;
  const UINTN rows = std::min(PostMessages.cursorRow + 1, TextRows);
  for (UINTN row = 0; row < rows; ++row) {
    ActiveScreen->CopyCells(row * columns, *ActiveScreen, row * TextColumns, columns);
  }
  ActiveScreen->BlankCells(rows * columns, ScreenBuffer::kCells - rows * columns);
}
