#include "engine/passwords/prompt_box.h"

#include <algorithm>

#include "base/keyboard.h"
#include "engine/hooks.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_screen.h"
#include "forms/strings/hii_strings.h"
#include "lib/status_codes.h"
#include "platform/protocol.h"
#include "textui/graphics_screen.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

constexpr uint8_t kBoxAttribute = EFI_TEXT_ATTR(EFI_WHITE, EFI_BLUE);
constexpr uint8_t kFieldAttribute = EFI_TEXT_ATTR(EFI_BLUE, EFI_LIGHTGRAY);
constexpr UINTN kRowsBelowTitle = 4;

void EnterTextMode() {
  if (auto* control = LocateProtocol<ConsoleControlProtocol>())
    LogIfFailed(control->SetMode(control, ConsoleScreenMode::Text), u"SetMode");
  const auto console = QueryConsoleSize();
  if (!console) SetTextSize(kFallbackTextSize);
  if (console && *console != TextSize{TextColumns, TextRows})
    IgnoreStatus(SetTextModeForScreen(), "the console shows what it can");
  ClearGopScreen();
  ForgetShadowScreen();
}

void FlushRow(UINTN row) {
  MarkRowsDirty(row, row);
  FlushTextScreen();
}

void WaitForEnter() {
  EFI_INPUT_KEY key{};
  while (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key)) || key.UnicodeChar != CHAR_CARRIAGE_RETURN) continue;
}

KeyCodeData WaitForKey() {
  for (;;) {
    KeyCodeData key;
    KeyCodeProtocol* keyboard = FindKeyCodeProtocol();
    if (keyboard && !EFI_ERROR(ReadKeyCode(*keyboard, key))) return key;
  }
}

void DrawField(PromptPosition field, UINTN width, UINTN typed) {
  FillTextArea(field.column, field.row, width, 1, kFieldAttribute);
  for (UINTN index = 0; index < typed; ++index) DrawTextAt(field.column + index, field.row, u'*', kFieldAttribute);
  FlushRow(field.row);
  auto* console = gST->ConOut;
  if (!console) return;
  IgnoreStatus(console->SetAttribute(console, kFieldAttribute),
               "the console shows what it can");  // the cursor has the current colours
  IgnoreStatus(console->SetCursorPosition(console, field.column + std::min(typed, width - 1), field.row),
               "the console shows what it can");
  IgnoreStatus(console->EnableCursor(console, true), "the console shows what it can");
}

}  // namespace

PromptPosition DrawTitledBox(EFI_STRING_ID title, UINTN width) {
  if (DisplayOverride) {
    PromptPosition position;
    DisplayOverride->DrawTitledBox(title, width, &position.column, &position.row);
    return position;
  }
  EnterTextMode();
  const auto text = title == kNoString ? nullptr : GetHiiString(kEngineStrings, title);
  const UINTN wanted = std::max(width + 4, text ? GetTextColumns(text.get()) + 6 : 0);
  width = std::min(wanted, TextColumns - 2);
  const UINTN titleLines = (wanted + width - 1) / width;
  const UINTN top = CentredRow(1 + kRowsBelowTitle);
  const UINTN left = CentredColumn(width + 2);
  DrawWindowBox(left, top, width, titleLines + kRowsBelowTitle, kBoxAttribute, true, false);
  DrawWrappedText(left + 2, top, width - 3, titleLines, text.get(), kBoxAttribute);
  MarkRowsDirty(top, top + titleLines + kRowsBelowTitle - 1);
  FlushTextScreen();
  return {left + 2, top + titleLines + 1};
}

void ShowPromptLine(UINTN width, EFI_STRING_ID string, PromptPosition position, bool waitForEnter) {
  const auto [column, row] = position;
  if (DisplayOverride) return DisplayOverride->ShowPromptLine(width, string, column, row, waitForEnter);
  const auto text = GetHiiString(kEngineStrings, string);
  FillTextArea(column, row, width, 1, kBoxAttribute);
  DrawTextAt(column, row, text.get(), kBoxAttribute);
  FlushRow(row);
  if (!waitForEnter) return;
  WaitForEnter();
  FillTextArea(column, row, GetTextColumns(text.get()), 1, kBoxAttribute);
}

[[nodiscard]] EFI_STATUS ReadMaskedLine(CHAR16* buffer, UINTN maxChars, PromptPosition position) {
  if (DisplayOverride) return DisplayOverride->ReadMaskedLine(buffer, maxChars, position.column, position.row);
  std::fill_n(buffer, maxChars + 1, CHAR_NULL);
  for (UINTN length = 0;;) {
    DrawField(position, maxChars, length);
    const KeyCodeData key = WaitForKey();
    const CHAR16 character = key.unicodeChar;
    if (key.scanCode == SCAN_ESC || character == CHAR_CARRIAGE_RETURN) {
      IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
      if (key.scanCode != SCAN_ESC) return EFI_SUCCESS;
      std::fill_n(buffer, length, CHAR_NULL);
      return EFI_ABORTED;
    }
    if (character == CHAR_BACKSPACE && length > 0) buffer[--length] = CHAR_NULL;
    if (character >= u' ' && character <= u'~' && length < maxChars) buffer[length++] = character;
    if (!character && !key.scanCode) HookKeyRejected();
  }
}
