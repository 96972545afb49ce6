/*
 * Simulates a text screen as a grid of cells, so that tests can read back what was printed. The
 * constructor ties the protocol's function pointers to the On... methods and makes the object the
 * system's console output. OnOutput feeds characters through Put and LineFeed, which keep the
 * cursor inside the grid, while Row, Text and Find turn cells back into strings. The grid's own
 * size is the screen size, so a mode must be set before anything else uses it.
 */
#include "tests/host/uefi/text_console.h"

#include "tests/host/uefi/implement.h"

namespace host {
namespace {

// The foreground takes the low four bits and the background those above, which makes this 0x7F.
constexpr UINTN kLargestAttribute = EFI_TEXT_ATTR(EFI_WHITE, EFI_LIGHTGRAY);

}  // namespace

TextConsole::TextConsole(UINTN mode) : EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL{} {
  Implement<&TextConsole::OnReset>(Reset);
  Implement<&TextConsole::OnOutput>(OutputString);
  Implement(TestString, [](auto...) { return EFI_SUCCESS; });
  Implement<&TextConsole::OnQueryMode>(QueryMode);
  Implement<&TextConsole::OnSetMode>(SetMode);
  Implement<&TextConsole::OnSetAttribute>(SetAttribute);
  Implement<&TextConsole::OnClear>(ClearScreen);
  Implement<&TextConsole::OnSetCursor>(SetCursorPosition);
  Implement<&TextConsole::OnEnableCursor>(EnableCursor);
  Mode = &mode_;
  // Builds the grid, which is empty until now; Columns() reads its first row.
  IgnoreStatus(OnSetMode(mode), "the stand-in has no one to tell");

  // Whoever is notified of the protocol finds the system table up to date.
  const EFI_TPL level = gBS->RaiseTPL(TPL_NOTIFY);
  // At TPL_NOTIFY, notifications wait for RestoreTPL, by which time ConsoleOutHandle is set as
  // well.
  gST->ConOut = this;
  device_.Install(gST->ConOut);
  gST->ConsoleOutHandle = Handle();
  gBS->RestoreTPL(level);
}

TextConsole::~TextConsole() {
  gST->ConOut = nullptr;
  gST->ConsoleOutHandle = nullptr;
}

std::string TextConsole::Row(size_t row) const {
  std::u16string text;
  for (const Cell& cell : cells_.at(row)) {
    if (cell.character != 0) text += cell.character;
  }
  // For a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the row comes out
  // empty.
  return ToUtf8(text.substr(0, text.find_last_not_of(u' ') + 1));
}

std::string TextConsole::Text() const {
  std::string text;
  for (size_t row = 0; row < Rows(); ++row) text += Row(row) + '\n';
  // Drops every line end after the last text, and the return puts one back: "ab" above 24 blank
  // rows gives "ab\n", and a blank screen gives "".
  text.erase(text.find_last_not_of('\n') + 1);
  return text.empty() ? text : text + '\n';
}

std::optional<TextConsole::Position> TextConsole::Find(std::u16string_view text) const {
  for (size_t row = 0; row < Rows(); ++row) {
    std::u16string characters;
    // The column of each collected character. After a wide one at column 0, the next has index 1
    // but column 2.
    std::vector<size_t> columns;
    for (size_t column = 0; column < Columns(); ++column) {
      if (At(column, row).character == 0) continue;
      characters += At(column, row).character;
      columns.push_back(column);
    }
    // A failed search gives npos, which is never below the size. Text that runs on into the next
    // row is not found.
    if (const size_t index = characters.find(text); index < columns.size()) return Position{columns[index], row};
  }
  return std::nullopt;
}

std::vector<TextConsole::Cell> TextConsole::BlankRow(size_t columns) const {
  return std::vector(columns, Cell{u' ', static_cast<uint8_t>(mode_.Attribute)});
}

// Writing into the last cell of the screen scrolls it, as it does on a real console.
void TextConsole::Put(CHAR16 character) {
  cells_[mode_.CursorRow][mode_.CursorColumn] = {character, static_cast<uint8_t>(mode_.Attribute)};
  if (static_cast<size_t>(++mode_.CursorColumn) < Columns()) return;
  mode_.CursorColumn = 0;
  LineFeed();
}

void TextConsole::LineFeed() {
  // Keeps the column, as a line feed alone does not return the carriage. On the last row the
  // cursor stays and the top row is dropped, so the number of rows never changes.
  if (static_cast<size_t>(++mode_.CursorRow) < Rows()) return;
  --mode_.CursorRow;
  cells_.push_back(BlankRow(Columns()));
  cells_.erase(cells_.begin());
}

EFI_STATUS TextConsole::OnReset(BOOLEAN) {
  // Comes before OnSetMode, whose blank cells take the current attribute.
  mode_.Attribute = EFI_LIGHTGRAY;
  return OnSetMode(kMode80x25);
}

EFI_STATUS TextConsole::OnOutput(const CHAR16* text) {
  // Control characters count as written too.
  for (; *text != 0; ++text, ++written_) {
    switch (*text) {
      case CHAR_CARRIAGE_RETURN: mode_.CursorColumn = 0; break;
      case CHAR_LINEFEED: LineFeed(); break;
      // Subtracts 0 at column 0, so the cursor does not go back to the row above.
      case CHAR_BACKSPACE: mode_.CursorColumn -= mode_.CursorColumn > 0; break;
      case WIDE_CHAR:
      // Holds for later calls as well, until NARROW_CHAR or a new attribute ends it.
      case NARROW_CHAR: wide_ = *text == WIDE_CHAR; break;
      default:
        Put(*text);
        if (wide_ || *text >= kFirstWideCharacter) Put(0);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::OnQueryMode(UINTN mode, UINTN* columns, UINTN* rows) {
  if (mode != kMode80x25 && mode != kMode100x31) return EFI_UNSUPPORTED;
  *columns = mode == kMode80x25 ? 80 : 100;
  *rows = mode == kMode80x25 ? 25 : 31;
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::OnSetMode(UINTN mode) {
  UINTN columns = 0, rows = 0;
  if (EFI_ERROR(OnQueryMode(mode, &columns, &rows))) return EFI_UNSUPPORTED;
  mode_.Mode = mode;
  cells_.assign(rows, BlankRow(columns));
  // Comes last because OnSetCursor checks against the new grid. OnClear relies on this whole
  // method to blank the screen and send the cursor home.
  return OnSetCursor(0, 0);
}

EFI_STATUS TextConsole::OnSetAttribute(UINTN attribute) {
  if (attribute > kLargestAttribute) return EFI_UNSUPPORTED;
  mode_.Attribute = attribute;
  wide_ = false;
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::OnSetCursor(UINTN column, UINTN row) {
  if (column >= Columns() || row >= Rows()) return EFI_UNSUPPORTED;
  mode_.CursorColumn = column;
  mode_.CursorRow = row;
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::OnEnableCursor(BOOLEAN visible) {
  mode_.CursorVisible = visible;
  return EFI_SUCCESS;
}

}  // namespace host
