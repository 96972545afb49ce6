#include "textui/text_screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lib/status_codes.h"
#include "platform/efi/console.h"

constinit ScreenBuffer* ActiveScreen = nullptr;
constinit ScreenBuffer* ShadowScreen = nullptr;
constinit UINTN TextColumns = kMaxTextColumns;
constinit UINTN TextRows = kMaxTextRows;
constinit UINTN DirtyRowFirst = kNoDirtyRow;
constinit UINTN DirtyRowLast = kNoDirtyRow;

namespace {

std::optional<TextSize> QueryModeSize(int32_t mode) {
  TextSize size{};
  if (EFI_ERROR(gST->ConOut->QueryMode(gST->ConOut, mode, &size.columns, &size.rows))) return std::nullopt;
  return size;
}

std::optional<int32_t> FindConsoleMode(TextSize size) {
  for (int32_t mode = 0; mode < gST->ConOut->Mode->MaxMode; ++mode) {
    if (QueryModeSize(mode) == size) return mode;
  }
  return std::nullopt;
}

}  // namespace

void ScreenBuffer::CopyCells(UINTN to, const ScreenBuffer& source, UINTN from, UINTN count) {
  memmove(attributes.data() + to, source.attributes.data() + from, count);
  memmove(characters.data() + to, source.characters.data() + from, count * sizeof(CHAR16));
}

void ScreenBuffer::BlankCells(UINTN first, UINTN count, uint8_t attribute) {
  std::fill_n(attributes.begin() + first, count, attribute);
  std::fill_n(characters.begin() + first, count, u' ');
}

void MarkRowsDirty(UINTN first, UINTN last) {
  DirtyRowFirst = std::min(DirtyRowFirst, first);
  DirtyRowLast = DirtyRowLast == kNoDirtyRow ? last : std::max(DirtyRowLast, last);
}

void MarkAllRowsDirty() { MarkRowsDirty(0, TextRows - 1); }

[[nodiscard]] EFI_STATUS AllocateTextScreens() {
  FreeTextScreens();
  ShadowScreen = new ScreenBuffer();
  ActiveScreen = new ScreenBuffer();
  if (!ShadowScreen || !ActiveScreen) {
    FreeTextScreens();
    return EFI_OUT_OF_RESOURCES;
  }
  ResetTextScreen();
  return EFI_SUCCESS;
}

void FreeTextScreens() {
  delete std::exchange(ShadowScreen, nullptr);
  delete std::exchange(ActiveScreen, nullptr);
}

void ResetTextScreen() {
  if (!ActiveScreen) return;
  ActiveScreen->signature = ScreenBuffer::Signature::Active;
  ActiveScreen->BlankCells(0, ScreenBuffer::kCells);
}

void ClearConsole() {
  auto* console = gST->ConOut;
  if (!console) return;
  IgnoreStatus(console->EnableCursor(console, false), "the console shows what it can");
  IgnoreStatus(console->SetAttribute(console, kDefaultTextAttribute), "the console shows what it can");
  IgnoreStatus(console->ClearScreen(console), "the console shows what it can");
  BlankShadowScreen();
}

void ResetConsole() {
  auto* console = gST->ConOut;
  if (!console) return;
  // Most consoles fall back to mode 0, where the text screen would no longer fit.
  const int32_t mode = console->Mode->Mode;
  IgnoreStatus(console->Reset(console, false), "at worst a key pressed before stays to be read");
  if (console->Mode->Mode != mode) LogIfFailed(console->SetMode(console, mode), u"SetMode");
  ClearConsole();
}

void ClearTextScreen() {
  ResetTextScreen();
  ResetConsole();
  MarkAllRowsDirty();
}

void ForgetShadowScreen() {
  if (!ShadowScreen) return;
  ShadowScreen->attributes.fill(0);
  ShadowScreen->characters.fill(0);
}

void BlankShadowScreen() {
  if (ShadowScreen) ShadowScreen->BlankCells(0, ScreenBuffer::kCells);
}

SavedScreen SaveTextScreen() {
  if (!ActiveScreen) return nullptr;
  SavedScreen saved{new ScreenBuffer(*ActiveScreen)};
  if (saved) saved->signature = ScreenBuffer::Signature::Saved;
  return saved;
}

void RestoreTextScreen(SavedScreen saved) {
  if (!ActiveScreen || !saved || saved->signature != ScreenBuffer::Signature::Saved) return;
  ActiveScreen->CopyCells(0, *saved, 0, ScreenBuffer::kCells);
  ForgetShadowScreen();
  MarkAllRowsDirty();
  FlushTextScreen();
}

std::optional<TextSize> QueryConsoleSize() {
  return gST->ConOut ? QueryModeSize(gST->ConOut->Mode->Mode) : std::nullopt;
}

bool ConsoleHasMode(TextSize size) { return gST->ConOut && FindConsoleMode(size); }

void SetTextSize(TextSize size) {
  TextColumns = std::clamp<UINTN>(size.columns, 1, kMaxTextColumns);
  TextRows = std::clamp<UINTN>(size.rows, 1, kMaxTextRows);
}

[[nodiscard]] EFI_STATUS SetTextModeForScreen() {
  auto* console = gST->ConOut;
  if (!console) return EFI_NOT_READY;
  IgnoreStatus(console->Reset(console, false), "at worst a key pressed before stays to be read");
  ForgetShadowScreen();
  const auto mode = FindConsoleMode({TextColumns, TextRows});
  if (mode && !EFI_ERROR(console->SetMode(console, *mode))) return EFI_SUCCESS;
  SetTextSize(kFallbackTextSize);
  return console->SetMode(console, 0);
}
