// The plainest boot menu, which needs nothing of the console but text input and output.
#include <algorithm>

#include "engine/boot/boot_entries.h"
#include "engine/boot/boot_menu.h"
#include "engine/hooks.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "textui/graphics_screen.h"
#include "textui/text_drawing.h"
#include "textui/text_screen.h"

namespace {

constexpr UINTN kLeft = 17;
constexpr UINTN kWidth = 35;
constexpr UINTN kTitleColumn = 30;
constexpr UINTN kNameColumn = 20;
constexpr UINTN kArrowColumn = 50;
constexpr UINTN kTopRow = 7;
constexpr UINTN kFirstEntryRow = 10;
constexpr size_t kMostRows = 8;
constexpr size_t kLongestName = 28;
constexpr std::u16string_view kEllipsis = u"...";

enum class Move { None, Up, Down };

// The menu opens again where it was left.
constinit size_t gHighlighted = 0;
constinit size_t gFirstShown = 0;

size_t ShownRows() { return std::min(BootMenuCount(), kMostRows); }

void Highlight(size_t entry) {
  gHighlighted = entry < BootMenuCount() ? entry : 0;
  if (gHighlighted >= gFirstShown + kMostRows) gFirstShown = gHighlighted + 1 - kMostRows;
  gFirstShown = std::min({gFirstShown, gHighlighted, BootMenuCount() - ShownRows()});
}

void DrawName(size_t entry, UINTN row) {
  const CHAR16* name = (*BootMenuList)[entry];
  const uint8_t attribute = entry == gHighlighted ? EFI_WHITE : kDefaultTextAttribute;
  if (!name || StrLength(name) <= kLongestName) return DrawTextAt(kNameColumn, row, name, attribute);
  const UINTN end = DrawTextAt(kNameColumn, row, {name, kLongestName - kEllipsis.size()}, attribute);
  DrawTextAt(end, row, kEllipsis, attribute);
}

void DrawArrows(Move last) {
  if (BootMenuCount() <= kMostRows) return;
  const bool down = last == Move::Down;
  const bool moreAbove = gHighlighted >= (down ? kMostRows : 1);
  const bool moreBelow = gHighlighted < BootMenuCount() - (down ? 1 : kMostRows);
  if (moreAbove) DrawTextAt(kArrowColumn, kFirstEntryRow, GEOMETRICSHAPE_UP_TRIANGLE, kKeepAttributes);
  if (moreBelow)
    DrawTextAt(kArrowColumn, kFirstEntryRow + kMostRows - 1, GEOMETRICSHAPE_DOWN_TRIANGLE, kKeepAttributes);
}

void DrawMenu(Move last) {
  const UINTN height = kFirstEntryRow - kTopRow + ShownRows() + 1;
  DrawWindowBox(kLeft, kTopRow, kWidth, height, kDefaultTextAttribute, true, false);
  DrawTextAt(kTitleColumn, kTopRow + 1, u"BBS MENU", EFI_WHITE);
  DrawBorderRow(kLeft, kFirstEntryRow - 1, kWidth, BOXDRAW_VERTICAL_RIGHT, BOXDRAW_HORIZONTAL, BOXDRAW_VERTICAL_LEFT);
  for (size_t row = 0; row < ShownRows(); ++row) DrawName(gFirstShown + row, kFirstEntryRow + row);
  DrawArrows(last);
  MarkAllRowsDirty();
  FlushTextScreen();
}

EFI_INPUT_KEY WaitForNewKey(EFI_SIMPLE_TEXT_INPUT_PROTOCOL& input) {
  EFI_INPUT_KEY key{};
  while (!EFI_ERROR(input.ReadKeyStroke(&input, &key))) continue;
  UINTN index = 0;
  do IgnoreStatus(gBS->WaitForEvent(1, &input.WaitForKey, &index), "at worst a key pressed before stays to be read");
  while (EFI_ERROR(input.ReadKeyStroke(&input, &key)));
  return key;
}

}  // namespace

void ShowBbsMenu() {
  if (!gST->ConOut || !gST->ConIn) return;
  IgnoreStatus(SetTextModeForScreen(), "the console shows what it can");
  ClearGopScreen();
  ClearTextScreen();
  LogIfFailed(AllocateTextScreens(), u"AllocateTextScreens");
  Highlight(gHighlighted);
  for (Move last = Move::None;;) {
    DrawMenu(last);
    const EFI_INPUT_KEY key = WaitForNewKey(*gST->ConIn);
    if (key.ScanCode == SCAN_ESC) {
      BootMenuSelection = FindDefaultBootEntry();
      return HookProceedToBoot();
    }
    if (key.UnicodeChar == CHAR_CARRIAGE_RETURN && gHighlighted < BootMenuCount()) {
      BootMenuSelection = gHighlighted;
      return;
    }
    if (key.ScanCode == SCAN_UP && gHighlighted > 0) {
      Highlight(gHighlighted - 1);
      last = Move::Up;
    } else if (key.ScanCode == SCAN_DOWN && gHighlighted + 1 < BootMenuCount()) {
      Highlight(gHighlighted + 1);
      last = Move::Down;
    }
  }
}
