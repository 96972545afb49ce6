// The text screen. Mode 0 is 80x25 and mode 2 is 100x31; like most machines, it lacks mode 1.
#pragma once

#include <optional>

#include "platform/efi/console.h"
#include "tests/host/uefi/handles.h"

namespace host {

class TextConsole : EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
 public:
  static constexpr UINTN kMode80x25 = 0;
  static constexpr UINTN kMode100x31 = 2;

  struct Cell {
    CHAR16 character;  // 0 in the right half of a wide one
    uint8_t attribute;
  };
  struct Position {
    size_t column, row;

    bool operator==(const Position&) const = default;
  };

  // Becomes gST->ConOut.
  explicit TextConsole(UINTN mode = kMode80x25);
  ~TextConsole();

  size_t Columns() const { return cells_.front().size(); }
  size_t Rows() const { return cells_.size(); }
  const Cell& At(size_t column, size_t row) const { return cells_.at(row).at(column); }
  const EFI_SIMPLE_TEXT_OUTPUT_MODE& State() const { return mode_; }

  // In UTF-8, without the blanks at the end of a row. Text() ends each row with '\n' and leaves out empty last rows.
  std::string Row(size_t row) const;
  std::string Text() const;
  std::optional<Position> Find(std::u16string_view text) const;
  bool Shows(std::u16string_view text) const { return Find(text).has_value(); }

  // Characters given to OutputString so far.
  size_t CharactersWritten() const { return written_; }
  EFI_HANDLE Handle() const { return device_.Handle(); }

 private:
  std::vector<Cell> BlankRow(size_t columns) const;
  void Put(CHAR16 character);
  void LineFeed();

  EFI_STATUS OnReset(BOOLEAN);
  EFI_STATUS OnOutput(const CHAR16* text);
  EFI_STATUS OnQueryMode(UINTN mode, UINTN* columns, UINTN* rows);
  EFI_STATUS OnSetMode(UINTN mode);
  EFI_STATUS OnSetAttribute(UINTN attribute);
  EFI_STATUS OnClear() { return OnSetMode(mode_.Mode); }
  EFI_STATUS OnSetCursor(UINTN column, UINTN row);
  EFI_STATUS OnEnableCursor(BOOLEAN visible);

  EFI_SIMPLE_TEXT_OUTPUT_MODE mode_{kMode100x31 + 1, 0, EFI_LIGHTGRAY, 0, 0, true};
  std::vector<std::vector<Cell>> cells_;
  bool wide_ = false;
  size_t written_ = 0;
  Device device_;
};

}  // namespace host
